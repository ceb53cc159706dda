/*
 * Turns a stretch of character nodes into GDI text outputs and draws the marks of paragraph ends
 * and line breaks. PaintCharGroups walks the nodes; where a Latin letter or Thai character can
 * start a group, CountEqualAttrChars measures it and ComputeCharOffsets supplies the pixel
 * advances for one ExtTextOutW. Codes below 32 draw nothing there, so codes 10 and 11 take a
 * separate path through PaintRunMarker.
 */
#include "layout/TextRunPainting.h"

#include <cmath>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVDrawContext.h"

namespace {
bool IsThaiCode(WORD code)
{
    return code >= 0x0E00 && code <= 0x0E7F;
}

// LineTo leaves out its end point: a stroke from x + 2 to x + 8 paints the six pixels x + 2 to x +
// 7.
void Stroke(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}
}  // namespace

// Decides only whether a group may start here. Digits can follow but not start one, so in "3rd"
// the 3 goes out alone and "rd" together.
BOOL IsLatinOrThaiNode(const KVCharNode& node)
{
    const WORD code = node.Code();
    if (node.kind == 7)
        return FALSE;
    return (code >= 0x41 && code <= 0x5A) || (code >= 0x61 && code <= 0x7A) || IsThaiCode(code);
}

BOOL IsTabNode(const KVCharNode& node)
{
    if (node.Code() != 9)
        return FALSE;
    return node.kind == 0 || (node.kind == 4 && (node.flags & 0x04) && !(node.flags & 0x20));
}

BOOL IsHanjaNode(const KVCharNode& node)
{
    const WORD code = node.Code();
    return (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FAF) ||
           (code >= 0xF900 && code <= 0xFAFF);
}

// Here count is an exclusive end index into nodes, not a length from index.
int CountEqualAttrChars(const KVCharNodeArray& nodes, int index, int count)
{
    const int end = std::min(count, nodes.Count());
    if (index < 0 || index >= end)
        return 0;
    const WORD att = nodes[index].attIndex;
    int n = 0;
    for (int g = index; g < end && n < kMaxRunChars; ++g, ++n) {
        const KVCharNode& node = nodes[g];
        if (!IsTextCharNode(node))
            break;
        const WORD code = node.Code();
        // The n > 0 test keeps the look back inside the group. Since att stays that of the first
        // node, a Latin node after such a Thai node is still compared with the first.
        const bool thaiAfterThai = n > 0 && IsThaiCode(code) && IsThaiCode(nodes[g - 1].Code());
        if (thaiAfterThai)
            continue;
        if (node.attIndex != att || !((code >= 33 && code <= 127) || IsThaiCode(code)))
            break;
    }
    return n;
}

void ComputeCharOffsets(const KVDrawContext& context, int index, int n, const LONG* positions,
                        INT* advances)
{
    if (n <= 0)
        return;
    n = std::min(n, kMaxRunChars + 1);
    // Single precision on purpose: the rounding of the offsets is part of where glyphs land.
    const float f = static_cast<float>(context.m_zoom * context.m_dpiX) * (1.0f / 144000.0f);
    // Entry n is filled too, so n = 255 is the most that fits. f is pixels per twip: at 96 dpi and
    // 100 % zoom, 15 twips make one pixel.
    float o[256];
    for (int i = 0; i <= n; ++i)
        o[i] = static_cast<float>(positions[index + i] - positions[index]) * f;
    int s = 0;
    for (int j = 0; j < n; ++j) {
        const int a = static_cast<int>(static_cast<double>(o[j + 1] - o[j]) + 0.5);
        // The whole pixels still missing after the rounded width a. Three widths of 1.4 end at
        // 1.4, 2.8 and 4.2 and get advances 1, 1 and 2: the third has a = 1 and e = 1.
        const int e = static_cast<int>(o[j + 1] - static_cast<float>(s + a));
        advances[j] = a + e;
        s += a + e;
    }
}

// COLORREF keeps blue in its high byte, so 0xFF0000 is blue. The whole byte is compared: flags of
// 3 give grey.
COLORREF RunMarkColour(BYTE nodeFlags)
{
    if (nodeFlags == 1)
        return 0xFF0000;
    if (nodeFlags == 2)
        return 0x0000FF;
    return 0x808080;
}

void DrawRunMarker(HDC dc, WORD code, int x, int y, BOOL vertical, COLORREF colour)
{
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(dc, pen);
    const int b = x, c = y;
    if (code == 10 && !vertical) {
        Stroke(dc, b + 2, c - 5, b + 8, c - 5);
        Stroke(dc, b + 3, c - 6, b + 3, c - 3);
        Stroke(dc, b + 4, c - 7, b + 4, c - 2);
        Stroke(dc, b + 8, c - 9, b + 8, c - 5);
    } else if (code == 10) {
        Stroke(dc, b + 4, c + 2, b + 4, c + 8);
        Stroke(dc, b + 3, c + 3, b + 6, c + 3);
        Stroke(dc, b + 2, c + 4, b + 7, c + 4);
        Stroke(dc, b + 5, c + 8, b + 9, c + 8);
    } else if (!vertical) {
        Stroke(dc, b + 6, c - 3, b + 6, c - 10);
        Stroke(dc, b + 5, c - 4, b + 8, c - 4);
        Stroke(dc, b + 4, c - 5, b + 9, c - 5);
    } else {
        Stroke(dc, b + 2, c + 5, b + 9, c + 5);
        Stroke(dc, b + 3, c + 4, b + 3, c + 7);
        Stroke(dc, b + 4, c + 3, b + 4, c + 8);
    }
    // The pen must leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(pen);
}

BOOL PaintRunMarker(HDC dc, const KVDrawContext& context, const KVCharNode& node, int x, int y,
                    BOOL vertical)
{
    const WORD code = node.Code();
    if ((code != 10 && code != 11) || context.m_zoom <= 50)
        return FALSE;
    DrawRunMarker(dc, code, x, y, vertical, RunMarkColour(node.flags));
    return TRUE;
}

int PaintCharGroups(HDC dc, const KVDrawContext& context, int x, int y,
                    const KVCharNodeArray& nodes, int index, int count, const LONG* positions)
{
    const int end = std::min(index + count, nodes.Count());
    int outputs = 0;
    WCHAR text[kMaxRunChars];
    INT advances[kMaxRunChars];
    for (int g = index; g < end;) {
        // Each output starts from its own mapped position, so rounding inside one group does not
        // shift the next.
        const int at = x + context.TwipsToDeviceX(positions[g - index]);
        int n = IsLatinOrThaiNode(nodes[g]) ? CountEqualAttrChars(nodes, g, end) : 0;
        if (n >= 2) {
            for (int i = 0; i < n; ++i)
                text[i] = static_cast<WCHAR>(nodes[g + i].Code());
            ComputeCharOffsets(context, g - index, n, positions, advances);
            ExtTextOutW(dc, at, y, 0, nullptr, text, static_cast<UINT>(n), advances);
        } else {
            n = 1;
            // Hidden field markers and control codes advance g without counting as an output.
            if (IsTextCharNode(nodes[g]) && nodes[g].Code() >= 32) {
                text[0] = static_cast<WCHAR>(nodes[g].Code());
                ExtTextOutW(dc, at, y, 0, nullptr, text, 1, nullptr);
            } else {
                g += n;
                continue;
            }
        }
        ++outputs;
        g += n;
    }
    return outputs;
}
