// Reads the block arrows' formula tables once and runs them for every build.
//
// The notation. An outline is a list of steps separated by ';':
//   M p, L p, C p, Z p   a point of that kind: a handle point `Hn`, or `(x, y)`;
//   arc+ [...], arc- [...]   the interior samples of an arc, counter-clockwise or clockwise:
//                        `[(cx, cy) | r, fx, fy | a0 -> a1]`, r a dimension, each factor `1`,
//                        the quotient of two dimensions `n/d` or the reciprocal of one times
//                        another `(1/d)*n` (in doubles; the two round differently), the angles
//                        in degrees (0, 90, 180, 270 or 360), or a curved arrow's ellipse angle
//                        `ts` or `th` alone, plus one of those (`ts + 180`) or taken from one
//                        (`360 - th`);
//   ?(a0 < a1) [...], ?(a0 > a1) [...]   the steps in brackets, only where the two angles
//                        compare so.
// A coordinate adds up terms, each after `+` or `-` (the first may go without): `Hn.x`, `Hn.y`,
// `0`, or a dimension (Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry; W and H of the
// rectangle; a, c, e, f of a curved arrow's band), which may be halved or quartered (`Sx/2`,
// `Sy/4`, truncating toward zero). The text box is `(left, top, right, bottom)`.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "autoshapes/BlockArrowOutlines.h"

namespace blockarrow {
namespace {

enum class Dim : uint8_t { Lx, Ly, Wx, Wy, Sx, Sy, Bw, Bh, Vw, Vh, Ex, Ey, Rx, Ry, W, H, a, c, e, f };

// The two-letter names come first, so that `Wx` is not read as `W`.
constexpr std::array<std::string_view, 20> kDimNames = {
    "Lx", "Ly", "Wx", "Wy", "Sx", "Sy", "Bw", "Bh", "Vw", "Vh", "Ex", "Ey", "Rx", "Ry",
    "W",  "H",  "a",  "c",  "e",  "f"};

bool IsCurvedValue(Dim dim)
{
    return dim >= Dim::a;
}

constexpr int kMaxHandles = 8;
constexpr int kMaxTerms = 4;

// One term of a coordinate: a handle point's x or y, zero, or a dimension divided by 1, 2 or 4.
struct Term {
    int sign = 1;
    int handle = -1;  // -1: a dimension
    bool y = false;
    Dim dim = Dim::Lx;
    int divisor = 1;
    bool zero = false;
};

struct Sum {
    std::array<Term, kMaxTerms> terms{};
    int count = 0;
};

struct Factor {
    enum class Kind { One, Quotient, ReciprocalTimes } kind = Kind::One;
    Dim num = Dim::Lx, den = Dim::Lx;
};

// An angle: a constant, a curved arrow's ellipse angle, or the constant plus or minus the angle.
struct Angle {
    enum class Var { None, Ts, Th } var = Var::None;
    bool hasConstant = true;
    bool minus = false;
    double constant = 0;
};

struct Step {
    enum class Op { Point, ArcCcw, ArcCw, Guard } op = Op::Point;
    char kind = 'L';
    Sum x, y;
    Dim radius = Dim::Lx;
    Factor fx, fy;
    Angle a0, a1;           // an arc's ends, or the two sides of a guard
    bool less = false;      // a guard: a0 < a1 (else a0 > a1)
    std::size_t skip = 0;   // a guard: the steps it holds, skipped where it fails
};

struct Program {
    std::vector<Step> steps;
    std::array<Sum, 4> box;
    int handleCount = 0;
    bool curved = false;  // reads a curved arrow's band values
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
        ReadSteps();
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
    void ReadSteps()
    {
        do {
            ReadGuardOrStep();
        } while (Accept(';'));
    }

    void ReadGuardOrStep()
    {
        if (!Accept('?')) {
            m_program.steps.push_back(ReadStep());
            return;
        }
        Step guard;
        guard.op = Step::Op::Guard;
        Expect('(');
        guard.a0 = ReadAngle();
        const char comparison = Next();
        if (comparison != '<' && comparison != '>')
            Fail("a guard compares with < or >");
        guard.less = comparison == '<';
        guard.a1 = ReadAngle();
        Expect(')');
        Expect('[');
        const std::size_t at = m_program.steps.size();
        m_program.steps.push_back(guard);
        ReadSteps();
        Expect(']');
        m_program.steps[at].skip = m_program.steps.size() - at - 1;
    }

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
        if (AtHandle()) {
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
        if (Accept('0')) {
            term.zero = true;
            return term;
        }
        if (AtHandle()) {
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
        Factor f;
        if (Accept('(')) {
            f.kind = Factor::Kind::ReciprocalTimes;
            Expect('1');
            Expect('/');
            f.den = ReadDim();
            Expect(')');
            Expect('*');
            f.num = ReadDim();
            return f;
        }
        if (Accept('1'))
            return f;
        f.kind = Factor::Kind::Quotient;
        f.num = ReadDim();
        Expect('/');
        f.den = ReadDim();
        return f;
    }

    Angle ReadAngle()
    {
        Angle angle;
        if (ReadAngleVar(angle)) {
            angle.hasConstant = false;
            if (Accept('+')) {
                angle.hasConstant = true;
                angle.constant = ReadDegrees();
            }
            return angle;
        }
        angle.constant = ReadDegrees();
        SkipSpace();
        const bool minus = Peek() == '-' && m_text.substr(m_pos, 2) != "->";
        if (minus || Accept('+')) {
            if (minus)
                ++m_pos;
            angle.minus = minus;
            if (!ReadAngleVar(angle))
                Fail("an angle adds or takes away ts or th");
        }
        return angle;
    }

    bool ReadAngleVar(Angle& angle)
    {
        SkipSpace();
        const std::string_view name = m_text.substr(m_pos, 2);
        if (name != "ts" && name != "th")
            return false;
        angle.var = name == "ts" ? Angle::Var::Ts : Angle::Var::Th;
        m_program.curved = true;
        m_pos += 2;
        return true;
    }

    double ReadDegrees()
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

    bool AtHandle() const
    {
        return Peek() == 'H' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] >= '0' &&
               m_text[m_pos + 1] <= '9';
    }

    Dim ReadDim()
    {
        SkipSpace();
        for (std::size_t i = 0; i < kDimNames.size(); ++i) {
            if (m_text.substr(m_pos, kDimNames[i].size()) == kDimNames[i]) {
                m_pos += kDimNames[i].size();
                const Dim dim = static_cast<Dim>(i);
                if (IsCurvedValue(dim))
                    m_program.curved = true;
                return dim;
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
constexpr std::size_t kCodeCount = kLastCode - kFirstCode + 1;

struct CurvedProgram {
    Program outline, backFace, fill;
};

struct Programs {
    std::array<Program, kCodeCount> byCode;
    std::array<bool, kCodeCount> present{};
    std::array<CurvedProgram, kCodeCount> curvedByCode;
    std::array<bool, kCodeCount> curvedPresent{};

    const Program* Formula(LONG code) const
    {
        return InRange(code) && present[code - kFirstCode] ? &byCode[code - kFirstCode] : nullptr;
    }
    const CurvedProgram* Curved(LONG code) const
    {
        return InRange(code) && curvedPresent[code - kFirstCode] ? &curvedByCode[code - kFirstCode]
                                                                 : nullptr;
    }
    static bool InRange(LONG code) { return code >= kFirstCode && code <= kLastCode; }
};

void CheckNewCode(const Programs& p, LONG code)
{
    if (!Programs::InRange(code) || p.present[code - kFirstCode] ||
        p.curvedPresent[code - kFirstCode])
        throw std::logic_error("block arrow " + std::to_string(code) +
                               ": not a block-arrow code, or in two tables");
}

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
                CheckNewCode(p, f.code);
                Program& program = p.byCode[f.code - kFirstCode];
                FormulaReader(f.code, f.outline, program).ReadOutline();
                FormulaReader(f.code, f.textBox, program).ReadTextBox();
                p.present[f.code - kFirstCode] = true;
            }
        }
        for (std::size_t i = 0; i < kCurvedArrowsCount; ++i) {
            const CurvedArrowFormula& f = kCurvedArrows[i];
            CheckNewCode(p, f.code);
            CurvedProgram& program = p.curvedByCode[f.code - kFirstCode];
            FormulaReader(f.code, f.outline, program.outline).ReadOutline();
            FormulaReader(f.code, f.textBox, program.outline).ReadTextBox();
            FormulaReader(f.code, f.backFace, program.backFace).ReadOutline();
            FormulaReader(f.code, f.fillOutline, program.fill).ReadOutline();
            p.curvedPresent[f.code - kFirstCode] = true;
        }
        return p;
    }();
    return programs;
}

struct Values {
    const Dims& dims;
    std::array<Pt, kMaxHandles> handles{};
    CurvedValues band{};

    // Reads the handle points the programs use (a list too short throws before anything is
    // built) and, where they read them, the band values of a curved code.
    Values(LONG code, const OutlineInput& in, std::initializer_list<const Program*> programs)
        : dims(in.dims)
    {
        int handleCount = 0;
        bool curved = false;
        for (const Program* program : programs) {
            handleCount = std::max(handleCount, program->handleCount);
            curved = curved || program->curved;
        }
        for (int i = 0; i < handleCount; ++i)
            handles[i] = in.Hd(i);
        if (curved)
            band = in.Curved(code);
    }

    V Of(Dim dim) const
    {
        const V values[] = {dims.Lx, dims.Ly, dims.Wx, dims.Wy, dims.Sx, dims.Sy, dims.Bw,
                            dims.Bh, dims.Vw, dims.Vh, dims.Ex, dims.Ey, dims.Rx, dims.Ry,
                            dims.W,  dims.H,  band.a,  band.c,  band.e,  band.f};
        return values[static_cast<int>(dim)];
    }

    V Of(const Sum& sum) const
    {
        V v = 0;
        for (int i = 0; i < sum.count; ++i) {
            const Term& t = sum.terms[i];
            if (t.zero)
                continue;
            const V term = t.handle >= 0 ? (t.y ? handles[t.handle].y : handles[t.handle].x)
                                         : Of(t.dim) / t.divisor;
            v += t.sign * term;
        }
        return v;
    }

    double Of(const Factor& f) const
    {
        switch (f.kind) {
        case Factor::Kind::Quotient: return D(Of(f.num)) / D(Of(f.den));
        case Factor::Kind::ReciprocalTimes: return (1.0 / D(Of(f.den))) * D(Of(f.num));
        default: return 1.0;
        }
    }

    double Of(const Angle& angle) const
    {
        if (angle.var == Angle::Var::None)
            return angle.constant;
        const double v = angle.var == Angle::Var::Ts ? band.ts : band.th;
        if (!angle.hasConstant)
            return v;
        return angle.minus ? angle.constant - v : angle.constant + v;
    }

    TextBox Box(const Program& program) const
    {
        return {Of(program.box[0]), Of(program.box[1]), Of(program.box[2]), Of(program.box[3])};
    }
};

void Run(const Program& program, const Values& values, Path& o)
{
    for (std::size_t i = 0; i < program.steps.size(); ++i) {
        const Step& step = program.steps[i];
        if (step.op == Step::Op::Guard) {
            const double a0 = values.Of(step.a0), a1 = values.Of(step.a1);
            if (!(step.less ? a0 < a1 : a0 > a1))
                i += step.skip;
            continue;
        }
        const V x = values.Of(step.x), y = values.Of(step.y);
        switch (step.op) {
        case Step::Op::ArcCcw:
            o.ArcCcw(x, y, D(values.Of(step.radius)), values.Of(step.fx), values.Of(step.fy),
                     values.Of(step.a0), values.Of(step.a1));
            break;
        case Step::Op::ArcCw:
            o.ArcCw(x, y, D(values.Of(step.radius)), values.Of(step.fx), values.Of(step.fy),
                    values.Of(step.a0), values.Of(step.a1));
            break;
        default:
            switch (step.kind) {
            case 'M': o.M(x, y); break;
            case 'L': o.L(x, y); break;
            case 'C': o.C(x, y); break;
            default: o.Z(x, y); break;
            }
            break;
        }
    }
}

}  // namespace

bool BuildFormulaArrow(LONG code, const OutlineInput& in, Path& o, TextBox& box)
{
    const Program* program = AllPrograms().Formula(code);
    if (!program)
        return false;
    const Values values(code, in, {program});
    Run(*program, values, o);
    box = values.Box(*program);
    return true;
}

bool BuildCurvedArrow(LONG code, const OutlineInput& in, Path& o, Path& o3, TextBox& box)
{
    const CurvedProgram* program = AllPrograms().Curved(code);
    if (!program)
        return false;
    const Values values(code, in, {&program->outline, &program->backFace});
    Run(program->outline, values, o);
    Run(program->backFace, values, o3);
    box = values.Box(program->outline);
    return true;
}

bool BuildCurvedFillOutline(LONG code, const OutlineInput& in, Path& o)
{
    const CurvedProgram* program = AllPrograms().Curved(code);
    if (!program)
        return false;
    const Values values(code, in, {&program->fill});
    Run(program->fill, values, o);
    return true;
}

}  // namespace blockarrow
