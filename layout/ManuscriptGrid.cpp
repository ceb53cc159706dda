/*
 * Fits a line's characters to the cells in two passes: MeasureGridAdvances gives the nodes nominal
 * widths, then PlaceGridNodes turns those widths into start positions, widening some to close a
 * half-used cell. The other functions judge how a paragraph opens or ends and what the form
 * requires. Nothing is kept between calls.
 */
#include "layout/ManuscriptGrid.h"

#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVLine.h"
#include "platform/base/CString.h"
#include "platform/base/MulDiv.h"

namespace {

constexpr UINT kFirstQuoteParticle = 21793;
constexpr UINT kLastQuoteParticle = 21802;
constexpr WORD kTab = 9;
constexpr WORD kLineFeed = 10;
constexpr WORD kSpace = 32;

bool IsNarrow(WORD c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'\''; }
bool IsDigit(WORD c) { return c >= u'0' && c <= u'9'; }
bool IsCapital(WORD c) { return c >= u'A' && c <= u'Z'; }
bool IsPeriodOrComma(WORD c) { return c == u'.' || c == u','; }

// The first count nodes of the line as text, one character per node.
std::u16string HeadText(const KVLine* line, int count)
{
    std::u16string text;
    for (int i = 0; i < line->GetNodeCount() && i < count; ++i) {
        const KVCharNode& node = *line->GetNode(i);
        // A node without text still takes a position, so a digit and a period with an anchor
        // between them do not read as adjacent.
        text.push_back(node.IsTextCarrying() ? static_cast<char16_t>(node.Code()) : u'\xFFFC');
    }
    return text;
}

}  // namespace

bool IsClosingQuoteChar(WORD code) { return code == 0x2019 || code == 0x201D || code == 0x300D || code == 0x300F; }

BOOL LineEndsWithClosingQuote(const KVLine* line)
{
    if (!line || line->GetNodeCount() < 2)
        return FALSE;
    const KVCharNode& node = *line->GetNode(line->GetNodeCount() - 2);
    return node.kind == node_kind::kText && IsClosingQuoteChar(node.Code());
}

BOOL StartsWithNumberPeriod(const KVLine* line)
{
    if (!line || line->GetNodeCount() < 3)
        return FALSE;
    // Four characters leave room for three digits and the period: "123." matches, "1234." does
    // not.
    const std::u16string text = HeadText(line, 4);
    size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits]))
        ++digits;
    return digits > 0 && digits < text.size() && text[digits] == u'.';
}

BOOL StartsWithQuoteParticle(const KVLine* line)
{
    if (!line || line->GetNodeCount() < 3)
        return FALSE;
    const std::u16string text = HeadText(line, 3);
    // The particle may sit anywhere in the three characters. An id that fails to load or loads
    // empty is skipped, since a search for an empty string would always succeed.
    for (UINT id = kFirstQuoteParticle; id <= kLastQuoteParticle; ++id) {
        CString particle;
        if (particle.LoadString(id) && particle.GetLength() > 0 &&
            text.find(std::u16string(static_cast<LPCTSTR>(particle), static_cast<size_t>(particle.GetLength()))) !=
                std::u16string::npos)
            return TRUE;
    }
    return FALSE;
}

BOOL GetsFirstCellIndent(const KVLine* line, const KVLine* previous)
{
    // A line whose predecessor does not end a paragraph is a continuation and gets no indent;
    // without a predecessor it counts as a paragraph start.
    if (!line || (previous && !previous->IsParagraphEnd()))
        return FALSE;
    if (StartsWithNumberPeriod(line))
        return FALSE;
    return !(previous && LineEndsWithClosingQuote(previous) && StartsWithQuoteParticle(line));
}

bool IsOnPaperForm(const CKivDoc* doc)
{
    return doc && (doc->m_flags & kivdoc_flags::kFormMode) && doc->m_formInfo;
}

int GetPaperFormCharSize(LONG cellHeight)
{
    // A cell of 400 gives 300, then 240; a cell of 320 gives 240, then 200.
    int size = MulDiv(cellHeight, 3, 4);
    if (size > 299)
        size -= 60;
    else if (size > 239)
        size -= 40;
    return size;
}

std::vector<LONG> MeasureGridAdvances(const std::vector<GridNode>& nodes, LONG cell, LONG available)
{
    const LONG half = cell / 2;
    std::vector<LONG> advances(nodes.size(), 0);
    LONG sum = 0;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const GridNode& n = nodes[i];
        // The order of the tests matters: an object's width wins even when it is 0, and note marks
        // come before the text test, which would give them nothing.
        LONG a = 0;
        if (n.objectWidth >= 0)
            a = n.objectWidth;
        else if (n.noteMark)
            a = cell;
        else if (!n.text || n.zeroWidth || n.code == kLineFeed)
            a = 0;
        else if (n.code >= 256)
            a = cell;
        else if (IsNarrow(n.code))
            a = n.raised && i > 0 && IsCapital(nodes[i - 1].code) ? 0 : half;
        else if (IsPeriodOrComma(n.code) || n.code == kSpace)
            a = half;
        else if (n.code == kTab)
            a = 2 * cell;
        else
            a = cell;
        sum += a;
        // The first node that overflows ends the measuring, so later nodes keep 0 even if they are
        // narrower.
        if (sum > available)
            break;
        advances[i] = a;
    }
    return advances;
}

std::vector<LONG> PlaceGridNodes(const std::vector<GridNode>& nodes, const std::vector<LONG>& advances, LONG cell)
{
    const LONG half = cell / 2;
    std::vector<LONG> at(nodes.size() + 1, 0);
    LONG x = 0;
    // True while half a cell is open before x. With a cell of 20, "ab" puts b at 10 and ends at
    // 20, while a wide character after a single "a" skips the open half, starts at 20 and ends at
    // 40.
    bool pending = false;
    auto codeAt = [&](size_t i) -> WORD { return i < nodes.size() && nodes[i].text ? nodes[i].code : 0; };
    for (size_t i = 0; i < nodes.size(); ++i) {
        const WORD c = nodes[i].text ? nodes[i].code : 0;
        const LONG a = i < advances.size() ? advances[i] : 0;
        const WORD before = i > 0 ? codeAt(i - 1) : 0;
        if (nodes[i].text && IsNarrow(c) && a != 0) {
            at[i] = x;
            x += a;
            pending = !pending;
        } else if (nodes[i].text && IsPeriodOrComma(c) && a != 0) {
            const WORD after = codeAt(i + 1);
            if (pending) {
                pending = false;
                if (IsNarrow(before)) {
                    at[i] = x;
                    x += half;
                } else {
                    at[i] = x + half;
                    x = at[i] + cell;
                }
            } else if (IsDigit(before) && (IsDigit(after) || after == kSpace || after == kLineFeed)) {
                // In "12.5" with a cell of 20 the period sits at 20 and opens a half cell that the
                // 5 fills at 30, so the number ends at 40.
                pending = true;
                at[i] = x;
                x += half;
            } else {
                at[i] = x;
                x += cell;
            }
        } else if (nodes[i].text && c == kSpace && a != 0) {
            if (!pending) {
                at[i] = x;
                x += cell;
            } else if (IsPeriodOrComma(before)) {
                at[i] = x;
                x += half;
            } else {
                // After an unpaired letter the space skips the open half and takes the whole next
                // cell: in "a b" with a cell of 20 it sits at 20 and b at 40.
                at[i] = x + half;
                x = at[i] + cell;
            }
            pending = false;
        } else if (pending && a != 0) {
            at[i] = x + half;
            x = at[i] + a;
            pending = false;
        } else {
            // Nodes without an advance land here and leave an open half cell open.
            at[i] = x;
            x += a;
        }
    }
    at[nodes.size()] = x;
    return at;
}
