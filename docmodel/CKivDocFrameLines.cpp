// A holder's first line, a new text frame, and the walk over the frames of a frame list and of
// the text, tables and groups inside them.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVCoordinateMapping.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"

namespace {

constexpr WORD kLineFeed = 10;
constexpr LONG kSmallestCellLine = 20;
// Frames nest inside groups, tables and text at most this deep.
constexpr int kMaxNesting = KVFrameList::kMaxGroupDepth;

// The paragraph attribute of a new cell's first line: the default one with the settings' cell
// alignment, its line spacing raised where the default size would give a line under 20 twips.
KVParaAtt CellParaAtt(const KVParaAtt& base, WORD size)
{
    KVParaAtt att = base;
    if (KVAppEnv* env = GetAppEnv())
        att.options = static_cast<BYTE>((att.options & 0xF0) | (env->cellDefaults.alignment & 0x0F));
    if (size == 0)
        return att;
    if (att.GetSpacingKind() == 1) {
        if (LONG{size} * att.lineSpacing / 100 < kSmallestCellLine)
            att.lineSpacing = static_cast<SHORT>(2000 / size);
    } else if (LONG{size} + att.lineSpacing < kSmallestCellLine) {
        att.lineSpacing = kSmallestCellLine;
    }
    return att;
}

void ForEachFrame(CKivDoc& doc, KVFrame* frame, void (*callback)(KVFrame*), int depth);

void ForEachAnchoredInLines(CKivDoc& doc, KVFrame* holder, void (*callback)(KVFrame*), int depth)
{
    KVLineList* lines = holder->GetLineList();
    for (KVLine* line = lines ? lines->GetHead() : nullptr; line; line = lines->GetNext(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (line->GetNode(i)->IsObjectAnchor())
                if (KVFrame* object = doc.FindFrameById(line->GetNode(i)->value, holder); object && object != holder)
                    ForEachFrame(doc, object, callback, depth + 1);
}

void ForEachFrame(CKivDoc& doc, KVFrame* frame, void (*callback)(KVFrame*), int depth)
{
    if (!frame || depth > kMaxNesting)
        return;
    if (frame->m_kind == 11 || frame->m_kind == 13 || frame->IsImageFrame()) {
        callback(frame);
    } else if (frame->m_kind == frame_kind::kTable) {
        if (const KVCellContainer* table = CellContainerOf(frame))
            table->VisitCells([&](CTableCell*, KVFrame* cellFrame) {
                if (cellFrame)
                    ForEachAnchoredInLines(doc, cellFrame, callback, depth + 1);
            });
    } else if (frame->HoldsLines()) {
        ForEachAnchoredInLines(doc, frame, callback, depth);
    } else if (KVFrameList* members = frame->GetMemberList()) {
        for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
            ForEachFrame(doc, m, callback, depth + 1);
    }
}

}  // namespace

int CKivDoc::InitFrameLines(KVFrame* frame, BOOL pageBreak)
{
    if (!frame)
        return 0;
    frame->PrepareContent();
    if (!frame->HoldsLines())
        return 0;
    if (!frame->m_pContent)
        frame->m_pContent = KVFrame::CreateContent(frame, frame->m_kind);
    KVLineList* lines = frame->GetLineList();
    if (!lines)
        return 0;
    lines->m_pOwnerFrame = frame;
    if (lines->IsEmpty()) {
        auto* line = new KVLine;
        line->m_position = KVLine::kUnplaced;
        lines->AddTail(line);
    }
    KVLine* line = lines->GetHead();
    if (line->m_pNodes)
        return 1;
    const KVTextAtt& text = GetDefaultTextAtt();
    const WORD textIndex = static_cast<WORD>(m_textAtts->FindOrAdd(text));
    const BYTE breakFlag = pageBreak && frame->m_kind == frame_kind::kBodyText ? node_flag::kPageBreak : 0;
    line->EnsureNodes().Add(MakeCharNode(kLineFeed, textIndex, node_kind::kText, breakFlag));
    const WORD size = std::max(text.sizeWide, text.sizeLatin);
    const KVParaAtt para = frame->m_kind == frame_kind::kCellText ? CellParaAtt(GetDefaultParaAtt(), size)
                                                                  : GetDefaultParaAtt();
    line->m_paraAtt = static_cast<WORD>(m_paraAtts->FindOrAdd(para));
    line->m_flags[2] |= line_flag::kNeedsLayout;
    line->m_flags[0] |= line_flag::kParaStart | line_flag::kParaEnd;
    line->m_height = size;
    line->m_extra = 0;
    return 1;
}

KVFrame* CKivDoc::CreateTextFrame(KVPage* page, const RECT& rect)
{
    if (!page)
        return nullptr;
    auto* frame = new KVFrame;
    frame->m_kind = frame_kind::kTextFrame;
    frame->m_frameNumber = NextFrameNumber();
    frame->SetPage(page, 0);
    frame->m_direction = static_cast<BYTE>((m_flags >> 14) & 3);
    frame->SetWrapMode(static_cast<int>((m_flags >> 4) & 3));
    frame->m_textMargins = m_defaultInnerMargins;
    POINT topLeft{std::min(rect.left, rect.right), std::min(rect.top, rect.bottom)};
    POINT bottomRight{std::max(rect.left, rect.right), std::max(rect.top, rect.bottom)};
    ClampPointToPage(page, topLeft, bottomRight);
    const KVTextAtt& text = GetDefaultTextAtt();
    const LONG smallest = static_cast<LONG>(std::max(text.sizeWide, text.sizeLatin) * 1.2 + 1.0);
    RECT box{topLeft.x, topLeft.y, std::max(bottomRight.x, topLeft.x + smallest),
             std::max(bottomRight.y, topLeft.y + smallest)};
    frame->SetRect(box, TRUE);
    // A new frame's corners are its rectangle. Mapped there from the placeholder corners they
    // come out a unit inside its edges for most sizes and places, and every later move maps
    // them onto the rectangle again: the undo of a move that only carried the frame along with
    // its text then saved other corners than the frame had.
    const POINT corners[4] = {
        {box.left, box.top}, {box.right, box.top}, {box.right, box.bottom}, {box.left, box.bottom}};
    frame->SetCorners(corners);
    InitFrameLines(frame, FALSE);
    return frame;
}

void CKivDoc::ForEachFrameInList(KVFrameList* frames, void (*callback)(KVFrame* frame))
{
    if (!frames || !callback)
        return;
    for (KVFrame* frame = frames->GetHead(); frame; frame = frames->GetNext(frame))
        ForEachFrame(*this, frame, callback, 0);
}
