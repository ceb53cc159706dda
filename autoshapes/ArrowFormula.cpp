// Reads the block arrows' formula tables once and runs them for every build.
//
// The notation. An outline is a list of steps separated by ';':
//   M p, L p, C p, Z p   a point of that kind: a handle point `Hn`, or `(x, y)`;
//   arc+ [...], arc- [...]   the interior samples of an arc, counter-clockwise or clockwise:
//                        `[(cx, cy) | r, fx, fy | a0 -> a1]`, r a dimension, each factor `1` or
//                        the quotient of two dimensions (in doubles), the angles in degrees
//                        (0, 90, 180, 270 or 360).
// A coordinate adds up terms, each after `+` or `-` (the first may go without): `Hn.x`, `Hn.y`,
// or a dimension (Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry), which may be halved or
// quartered (`Sx/2`, `Sy/4`, truncating toward zero). The text box is `(left, top, right, bottom)`.
#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {
namespace {

enum class Dim : uint8_t { Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry };

constexpr std::array<std::string_view, 14> kDimNames = {
    "Lx", "Ly", "Wx", "Wy", "Sx", "Sy", "Bw", "Bh", "Vw", "Vh", "Ex", "Ey", "Rx", "Ry"};

V DimValue(const Dims& d, Dim dim)
{
    const V values[] = {d.Lx, d.Ly, d.Wx, d.Wy, d.Sx, d.Sy, d.Bw,
                        d.Bh, d.Vw, d.Vh, d.Ex, d.Ey, d.Rx, d.Ry};
    return values[static_cast<int>(dim)];
}

constexpr int kMaxHandles = 8;
constexpr int kMaxTerms = 4;

// One term of a coordinate: a handle point's x or y, or a dimension divided by 1, 2 or 4.
struct Term {
    int sign = 1;
    int handle = -1;  // -1: a dimension
    bool y = false;
    Dim dim = Dim::Lx;
    int divisor = 1;
};

struct Sum {
    std::array<Term, kMaxTerms> terms{};
    int count = 0;
};

struct Factor {
    bool one = true;
    Dim num = Dim::Lx, den = Dim::Lx;
};

struct Step {
    enum class Op { Point, ArcCcw, ArcCw } op = Op::Point;
    char kind = 'L';
    Sum x, y;
    Dim radius = Dim::Lx;
    Factor fx, fy;
    double a0 = 0, a1 = 0;
};

struct Program {
    std::vector<Step> steps;
    std::array<Sum, 4> box;
    int handleCount = 0;
};

// A table entry that does not read as the notation is a fault of the table, met the first
// time any block arrow is built (every code is built by the tests).
class FormulaReader {
public:
    FormulaReader(LONG code, std::string_view text, Program& program)
        : m_code(code), m_text(text), m_program(program)
    {
    }

    void ReadOutline()
    {
        do {
            m_program.steps.push_back(ReadStep());
        } while (Accept(';'));
        ExpectEnd();
    }

    void ReadTextBox()
    {
        Expect('(');
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                Expect(',');
            m_program.box[i] = ReadSum();
        }
        Expect(')');
        ExpectEnd();
    }

private:
    Step ReadStep()
    {
        Step step;
        SkipSpace();
        if (AcceptWord("arc+") || AcceptWord("arc-")) {
            step.op = m_text[m_pos - 1] == '+' ? Step::Op::ArcCcw : Step::Op::ArcCw;
            Expect('[');
            ReadPoint(step);
            Expect('|');
            step.radius = ReadDim();
            Expect(',');
            step.fx = ReadFactor();
            Expect(',');
            step.fy = ReadFactor();
            Expect('|');
            step.a0 = ReadAngle();
            Expect('-');
            Expect('>');
            step.a1 = ReadAngle();
            Expect(']');
            return step;
        }
        const char kind = Next();
        if (kind != 'M' && kind != 'L' && kind != 'C' && kind != 'Z')
            Fail("a step starts with M, L, C, Z, arc+ or arc-");
        step.kind = kind;
        ReadPoint(step);
        return step;
    }

    void ReadPoint(Step& step)
    {
        SkipSpace();
        if (Peek() == 'H') {
            const int h = ReadHandle();
            step.x.terms[0] = Term{1, h, false};
            step.y.terms[0] = Term{1, h, true};
            step.x.count = step.y.count = 1;
            return;
        }
        Expect('(');
        step.x = ReadSum();
        Expect(',');
        step.y = ReadSum();
        Expect(')');
    }

    Sum ReadSum()
    {
        Sum sum;
        SkipSpace();
        int sign = Accept('-') ? -1 : 1;
        for (;;) {
            if (sum.count == kMaxTerms)
                Fail("too many terms");
            sum.terms[sum.count++] = ReadTerm(sign);
            if (Accept('+'))
                sign = 1;
            else if (Accept('-'))
                sign = -1;
            else
                return sum;
        }
    }

    Term ReadTerm(int sign)
    {
        SkipSpace();
        Term term;
        term.sign = sign;
        if (Peek() == 'H') {
            term.handle = ReadHandle();
            Expect('.');
            const char axis = Next();
            if (axis != 'x' && axis != 'y')
                Fail("a handle coordinate is .x or .y");
            term.y = axis == 'y';
            return term;
        }
        term.dim = ReadDim();
        if (Accept('/')) {
            term.divisor = Next() - '0';
            if (term.divisor != 2 && term.divisor != 4)
                Fail("a dimension is divided by 2 or 4");
        }
        return term;
    }

    Factor ReadFactor()
    {
        SkipSpace();
        Factor f;
        if (Accept('1'))
            return f;
        f.one = false;
        f.num = ReadDim();
        Expect('/');
        f.den = ReadDim();
        return f;
    }

    double ReadAngle()
    {
        SkipSpace();
        int degrees = 0;
        bool any = false;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            degrees = degrees * 10 + (m_text[m_pos++] - '0');
            any = true;
        }
        switch (any ? degrees : -1) {
        case 0: return k0;
        case 90: return k90;
        case 180: return k180;
        case 270: return k270;
        case 360: return k360;
        default: Fail("an angle is 0, 90, 180, 270 or 360");
        }
    }

    int ReadHandle()
    {
        Expect('H');
        const int h = Next() - '0';
        if (h < 0 || h >= kMaxHandles)
            Fail("a handle is H0 to H7");
        m_program.handleCount = std::max(m_program.handleCount, h + 1);
        return h;
    }

    Dim ReadDim()
    {
        SkipSpace();
        const std::string_view name = m_text.substr(m_pos, 2);
        for (std::size_t i = 0; i < kDimNames.size(); ++i) {
            if (name == kDimNames[i]) {
                m_pos += 2;
                return static_cast<Dim>(i);
            }
        }
        Fail("not a dimension");
    }

    bool AcceptWord(std::string_view word)
    {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    bool Accept(char c)
    {
        SkipSpace();
        if (Peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    void Expect(char c)
    {
        if (!Accept(c))
            Fail(std::string("expected '") + c + "'");
    }

    void ExpectEnd()
    {
        SkipSpace();
        if (m_pos != m_text.size())
            Fail("text after the end");
    }

    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }

    char Next()
    {
        SkipSpace();
        return m_pos < m_text.size() ? m_text[m_pos++] : '\0';
    }

    void SkipSpace()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == ' ')
            ++m_pos;
    }

    [[noreturn]] void Fail(const std::string& what) const
    {
        throw std::logic_error("block arrow " + std::to_string(m_code) + ": " + what + " at \"" +
                               std::string(m_text.substr(m_pos)) + "\"");
    }

    LONG m_code;
    std::string_view m_text;
    std::size_t m_pos = 0;
    Program& m_program;
};

constexpr LONG kFirstCode = 500;
constexpr LONG kLastCode = 621;

struct Programs {
    std::array<Program, kLastCode - kFirstCode + 1> byCode;
    std::array<bool, kLastCode - kFirstCode + 1> present{};
};

const Programs& AllPrograms()
{
    static const Programs programs = [] {
        Programs p;
        const std::pair<const ArrowFormula*, std::size_t> tables[] = {
            {kStraightArrows, kStraightArrowsCount},
            {kLTurnArrows, kLTurnArrowsCount},
            {kStepAndUTurnArrows, kStepAndUTurnArrowsCount},
            {kArrowCallouts, kArrowCalloutsCount},
            {kMultiHeadArrows, kMultiHeadArrowsCount}};
        for (const auto& [table, count] : tables) {
            for (std::size_t i = 0; i < count; ++i) {
                const ArrowFormula& f = table[i];
                if (f.code < kFirstCode || f.code > kLastCode || p.present[f.code - kFirstCode])
                    throw std::logic_error("block arrow " + std::to_string(f.code) +
                                           ": not a block-arrow code, or in two tables");
                Program& program = p.byCode[f.code - kFirstCode];
                FormulaReader(f.code, f.outline, program).ReadOutline();
                FormulaReader(f.code, f.textBox, program).ReadTextBox();
                p.present[f.code - kFirstCode] = true;
            }
        }
        return p;
    }();
    return programs;
}

struct Values {
    const Dims& dims;
    std::array<Pt, kMaxHandles> handles{};

    V Of(const Sum& sum) const
    {
        V v = 0;
        for (int i = 0; i < sum.count; ++i) {
            const Term& t = sum.terms[i];
            const V term = t.handle >= 0 ? (t.y ? handles[t.handle].y : handles[t.handle].x)
                                         : DimValue(dims, t.dim) / t.divisor;
            v += t.sign * term;
        }
        return v;
    }

    double Of(const Factor& f) const
    {
        return f.one ? 1.0 : D(DimValue(dims, f.num)) / D(DimValue(dims, f.den));
    }
};

}  // namespace

bool BuildFormulaArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box)
{
    const Programs& programs = AllPrograms();
    if (code < kFirstCode || code > kLastCode || !programs.present[code - kFirstCode])
        return false;
    const Program& program = programs.byCode[code - kFirstCode];
    Values values{in.dims};
    for (int i = 0; i < program.handleCount; ++i)
        values.handles[i] = in.Hd(i);
    for (const Step& step : program.steps) {
        const V x = values.Of(step.x), y = values.Of(step.y);
        switch (step.op) {
        case Step::Op::ArcCcw:
            o.ArcCcw(x, y, D(DimValue(in.dims, step.radius)), values.Of(step.fx),
                     values.Of(step.fy), step.a0, step.a1);
            break;
        case Step::Op::ArcCw:
            o.ArcCw(x, y, D(DimValue(in.dims, step.radius)), values.Of(step.fx),
                    values.Of(step.fy), step.a0, step.a1);
            break;
        case Step::Op::Point:
            switch (step.kind) {
            case 'M': o.M(x, y); break;
            case 'L': o.L(x, y); break;
            case 'C': o.C(x, y); break;
            default: o.Z(x, y); break;
            }
            break;
        }
    }
    box = {values.Of(program.box[0]), values.Of(program.box[1]), values.Of(program.box[2]),
           values.Of(program.box[3])};
    return true;
}

}  // namespace blockarrow
