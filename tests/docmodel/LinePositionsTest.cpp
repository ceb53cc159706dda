// A line's positions read back exactly as they were set, whichever way they are kept (a byte per
// step, 16-bit distances from the smallest, or 32 bits), also when an edit or a move takes one of
// them out of what the way they are kept reaches, or back into it.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "docmodel/LinePositions.h"

namespace {
using Form = LinePositions::Form;

// One row of the table: start is assigned to a fresh LinePositions, change edits it, and the
// result must equal expected and be kept as form. The name is printed with every failure, since
// all rows run inside one test.
struct PositionsCase {
    std::string name;
    std::vector<LONG> start;
    std::function<void(LinePositions&)> change;
    std::vector<LONG> expected;
    // The form after change, which depends on the edit as well as on the values: {0, 70000} set to
    // {0, 500} stays kWide, while erasing 90000 from {0, 100, 90000} brings kSteps back.
    Form form;
};

// For rows that only check which form the assignment itself picks.
void NoChange(LinePositions&) {}

// count positions from start, the i-th step being step(i).
std::vector<LONG> Walk(LONG start, int count, const std::function<LONG(int)>& step)
{
    std::vector<LONG> out;
    // step is first called with 1, because position 0 is start itself; a count of 0 gives an empty
    // vector.
    for (int i = 0; i < count; ++i)
        out.push_back(i == 0 ? start : out.back() + step(i));
    return out;
}

// The modulo keeps each step within a byte: the steps run 37, 74, 111, 148, 185, 222, and then 7 *
// 37 = 259 gives 3. 70 positions make the line long enough to have a step at index 50 to alter.
const std::vector<LONG> kLongLine = Walk(-300, 70, [](int i) { return (i * 37) % 256; });
// Takes the vector by value, so kLongLine itself stays as it is for the other rows. at must be at
// least 1, because the position before it is read.
std::vector<LONG> WithStep(std::vector<LONG> v, size_t at, LONG step)
{
    for (size_t i = at; i < v.size(); ++i)
        v[i] += step - (v[at] - v[at - 1]);
    return v;
}
}  // namespace

TEST(LinePositions, ReadBackAsSet)
{
    // The limits, in numbers: a step must lie in 0 to 255 for kSteps, so 200 to 4000 (3800) and
    // 200 to 150 (-50) both need kNarrow. kNarrow reaches a spread of 65535: -5 to 65530 fits, -6
    // to 65530 is 65536 and needs kWide. Only differences count, so two positions near INT32_MAX
    // still fit kSteps. Shift stops at the ends of the range: INT32_MAX - 100 moved by 250 becomes
    // INT32_MAX, while INT32_MAX - 300 becomes INT32_MAX - 50, which shrinks the step from 200 to
    // 50.
    const std::vector<PositionsCase> cases = {
        {"empty", {}, NoChange, {}, Form::kSteps},
        {"body text", {0, 200, 400, 400, 500}, NoChange, {0, 200, 400, 400, 500}, Form::kSteps},
        {"a long line of steps up to 255", kLongLine, NoChange, kLongLine, Form::kSteps},
        {"a step of 256 in the fourth group", WithStep(kLongLine, 50, 256), NoChange, WithStep(kLongLine, 50, 256),
         Form::kNarrow},
        {"a tab", {0, 200, 4000, 4200}, NoChange, {0, 200, 4000, 4200}, Form::kNarrow},
        {"a position going back", {0, 200, 150, 300}, NoChange, {0, 200, 150, 300}, Form::kNarrow},
        {"a hanging indent before the edge", {-1200, -1000, 300}, NoChange, {-1200, -1000, 300}, Form::kNarrow},
        {"spread the most 16 bits reach", {-5, 65530, 0}, NoChange, {-5, 65530, 0}, Form::kNarrow},
        {"spread one more", {-6, 65530, 0}, NoChange, {-6, 65530, 0}, Form::kWide},
        {"the ends of the range", {INT32_MIN, 0, INT32_MAX}, NoChange, {INT32_MIN, 0, INT32_MAX}, Form::kWide},
        {"far from the origin", {INT32_MAX - 100, INT32_MAX}, NoChange, {INT32_MAX - 100, INT32_MAX}, Form::kSteps},
        {"set a step", {100, 200, 300}, [](LinePositions& p) { p.Set(1, 150); }, {100, 150, 300}, Form::kSteps},
        {"set inside the distances", {100, 2000, 3000}, [](LinePositions& p) { p.Set(1, 1500); }, {100, 1500, 3000},
         Form::kNarrow},
        {"set below the smallest", {100, 200, 300}, [](LinePositions& p) { p.Set(0, -900); }, {-900, 200, 300},
         Form::kNarrow},
        {"set beyond 16 bits", {100, 200, 300}, [](LinePositions& p) { p.Set(2, 70000); }, {100, 200, 70000},
         Form::kWide},
        {"set back into 16 bits stays exact", {0, 70000}, [](LinePositions& p) { p.Set(1, 500); }, {0, 500},
         Form::kWide},
        {"insert a copy (a mark)", {0, 100, 200}, [](LinePositions& p) { p.insert(p.begin() + 1, p[1]); },
         {0, 100, 100, 200}, Form::kSteps},
        {"insert beyond 16 bits", {0, 100}, [](LinePositions& p) { p.insert(p.begin(), -70000); },
         {-70000, 0, 100}, Form::kWide},
        {"erase the outlier", {0, 100, 90000}, [](LinePositions& p) { p.erase(p.begin() + 2); }, {0, 100},
         Form::kSteps},
        {"erase a range", {0, 1, 2, 3, 4}, [](LinePositions& p) { p.erase(p.begin() + 1, p.begin() + 3); },
         {0, 3, 4}, Form::kSteps},
        {"erase nothing", {7, 8}, [](LinePositions& p) { p.erase(p.begin() + 1, p.begin() + 1); }, {7, 8},
         Form::kSteps},
        {"push back", {}, [](LinePositions& p) { for (LONG x : {300, 100, 65635}) p.push_back(x); },
         {300, 100, 65635}, Form::kNarrow},
        {"fill", {5}, [](LinePositions& p) { p.assign(3, -40000); }, {-40000, -40000, -40000}, Form::kSteps},
        {"clear", {0, 90000}, [](LinePositions& p) { p.clear(); }, {}, Form::kSteps},
        {"shift steps", {0, 100, 200}, [](LinePositions& p) { p.Shift(-5000); }, {-5000, -4900, -4800},
         Form::kSteps},
        {"shift 32 bits", {0, 90000}, [](LinePositions& p) { p.Shift(10); }, {10, 90010}, Form::kWide},
        {"shift against the top", {INT32_MAX - 300, INT32_MAX - 100}, [](LinePositions& p) { p.Shift(200); },
         {INT32_MAX - 100, INT32_MAX}, Form::kSteps},
        {"shift beyond the top", {INT32_MAX - 300, INT32_MAX - 100}, [](LinePositions& p) { p.Shift(250); },
         {INT32_MAX - 50, INT32_MAX}, Form::kSteps},
        {"shift beyond the bottom", {INT32_MIN + 10, INT32_MIN + 5000}, [](LinePositions& p) { p.Shift(-20); },
         {INT32_MIN, INT32_MIN + 4980}, Form::kNarrow},
        {"copied", {-3, 80000}, [](LinePositions& p) { const LinePositions c(p); p = {}; p = c; }, {-3, 80000},
         Form::kWide},
        {"copied steps", kLongLine, [](LinePositions& p) { const LinePositions c(p); p = {}; p = c; }, kLongLine,
         Form::kSteps},
        {"moved", {10, 20}, [](LinePositions& p) { LinePositions m(std::move(p)); p = std::move(m); }, {10, 20},
         Form::kSteps},
    };
    for (const PositionsCase& c : cases) {
        LinePositions p;
        // Assigning the vector chooses the form from the values, so change starts from whichever
        // form suits start.
        p = c.start;
        // The copied rows reset p before assigning the copy back, so the values checked below can
        // only have come through the copy.
        c.change(p);
        EXPECT_EQ(p, c.expected) << c.name;
        EXPECT_EQ(p.GetForm(), c.form) << c.name;
        // An assertion, because the loop below indexes p by the size of expected and would read
        // past the end of a shorter p. A failure here ends the whole test, so later rows do not
        // run.
        ASSERT_EQ(p.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_EQ(p[i], c.expected[i]) << c.name << " " << i;
        // front and back need at least one position; the sizes are known to be equal here, so
        // expected is not empty either.
        if (!p.empty()) {
            EXPECT_EQ(p.front(), c.expected.front()) << c.name;
            EXPECT_EQ(p.back(), c.expected.back()) << c.name;
        }
    }
}
