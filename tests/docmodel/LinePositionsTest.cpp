// A line's positions read back exactly as they were set, whether they are kept in 16 bits from
// their smallest or, when they spread wider than that reaches, in 32: also when an edit or a
// move takes one of them out of the range the others are kept in, or back into it.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "docmodel/LinePositions.h"

namespace {
struct PositionsCase {
    std::string name;
    std::vector<LONG> start;
    std::function<void(LinePositions&)> change;
    std::vector<LONG> expected;
    bool wide;
};

void NoChange(LinePositions&) {}
}  // namespace

TEST(LinePositions, ReadBackAsSet)
{
    const std::vector<PositionsCase> cases = {
        {"empty", {}, NoChange, {}, false},
        {"a line from the frame's edge", {0, 200, 400, 400, 11000}, NoChange, {0, 200, 400, 400, 11000}, false},
        {"a hanging indent before the edge", {-1200, -1000, 300}, NoChange, {-1200, -1000, 300}, false},
        {"spread the most 16 bits reach", {-5, 65530, 0}, NoChange, {-5, 65530, 0}, false},
        {"spread one more", {-6, 65530, 0}, NoChange, {-6, 65530, 0}, true},
        {"the ends of the range", {INT32_MIN, 0, INT32_MAX}, NoChange, {INT32_MIN, 0, INT32_MAX}, true},
        {"far from the origin", {INT32_MAX - 100, INT32_MAX}, NoChange, {INT32_MAX - 100, INT32_MAX}, false},
        {"set inside the range", {100, 200, 300}, [](LinePositions& p) { p.Set(1, 150); }, {100, 150, 300}, false},
        {"set below the smallest", {100, 200, 300}, [](LinePositions& p) { p.Set(0, -900); }, {-900, 200, 300}, false},
        {"set beyond 16 bits", {100, 200, 300}, [](LinePositions& p) { p.Set(2, 70000); }, {100, 200, 70000}, true},
        {"set back into 16 bits stays exact", {0, 70000},
         [](LinePositions& p) { p.Set(1, 500); }, {0, 500}, true},
        {"insert a copy (a mark)", {0, 100, 200}, [](LinePositions& p) { p.insert(p.begin() + 1, p[1]); },
         {0, 100, 100, 200}, false},
        {"insert beyond 16 bits", {0, 100}, [](LinePositions& p) { p.insert(p.begin(), -70000); },
         {-70000, 0, 100}, true},
        {"erase the outlier", {0, 100, 90000}, [](LinePositions& p) { p.erase(p.begin() + 2); }, {0, 100}, false},
        {"erase a range", {0, 1, 2, 3, 4}, [](LinePositions& p) { p.erase(p.begin() + 1, p.begin() + 3); },
         {0, 3, 4}, false},
        {"erase nothing", {7, 8}, [](LinePositions& p) { p.erase(p.begin() + 1, p.begin() + 1); }, {7, 8}, false},
        {"push back", {}, [](LinePositions& p) { for (LONG x : {300, 100, 65635}) p.push_back(x); },
         {300, 100, 65635}, false},
        {"fill", {5}, [](LinePositions& p) { p.assign(3, -40000); }, {-40000, -40000, -40000}, false},
        {"clear", {0, 90000}, [](LinePositions& p) { p.clear(); }, {}, false},
        {"copied", {-3, 80000}, [](LinePositions& p) { const LinePositions c(p); p = {}; p = c; },
         {-3, 80000}, true},
        {"moved", {10, 20}, [](LinePositions& p) { LinePositions m(std::move(p)); p = std::move(m); }, {10, 20}, false},
    };
    for (const PositionsCase& c : cases) {
        LinePositions p;
        p = c.start;
        c.change(p);
        EXPECT_EQ(p, c.expected) << c.name;
        EXPECT_EQ(p.IsWide(), c.wide) << c.name;
        ASSERT_EQ(p.size(), c.expected.size()) << c.name;
        if (!p.empty()) {
            EXPECT_EQ(p.front(), c.expected.front()) << c.name;
            EXPECT_EQ(p.back(), c.expected.back()) << c.name;
        }
    }
}
