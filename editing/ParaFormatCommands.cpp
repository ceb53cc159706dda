// The paragraph commands and the queries that check their menu items: alignment, line and
// paragraph spacing, letter spacing, the vertical alignment and writing direction of frames, and
// paragraph borders.
#include <algorithm>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "editing/BlockWalk.h"
#include "editing/ParaAttChanges.h"
#include "platform/ui/Controls.h"
#include "tables/CellSelectionTargets.h"
#include "undo/KVUndoTextRecords.h"

namespace {
// The spacing queries also return this when a frame or block gives no lines to read, so it means
// "no single value" rather than strictly "values differ".
constexpr int kMixed = -100;

// A true result also proves the caret is non-null, which callers rely on when they dereference
// m_caret straight afterwards.
bool TextMode(const KVCaret* caret)
{
    return caret && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock);
}

// The selected objects (those of the selected cells when cells are selected).
std::vector<KVFrame*> SelectedObjects(const KVKivOp& op)
{
    std::vector<KVFrame*> objects;
    std::vector<KVSelectionSet*> sets = HasCellSelection(op.m_document) ? SelectedCellSets(op.m_document)
                                                                        : std::vector<KVSelectionSet*>{op.Selection()};
    // Without selected cells the one set may be null and then contributes nothing. Nodes without
    // an object are skipped, so callers can use each entry without a null check.
    for (KVSelectionSet* set : sets)
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n))
            if (n->m_object)
                objects.push_back(n->m_object);
    return objects;
}

// Null doubles as the answer "no selected object holds text", which sends the queries below on to
// the caret.
KVFrame* FirstTextObject(const KVKivOp& op)
{
    for (KVFrame* object : SelectedObjects(op))
        if (object->HoldsLines())
            return object;
    return nullptr;
}

// Body text in paper-form mode whose form is not plain paper.
bool FormBodyText(const KVKivOp& op)
{
    const CKivDoc* doc = op.m_document;
    KVFrame* frame = op.m_caret ? op.m_caret->GetFrame() : nullptr;
    return doc && (doc->m_flags & kivdoc_flags::kFormMode) && frame && frame->m_kind == frame_kind::kBodyText &&
           doc->m_formInfo && doc->m_formInfo->m_style > 1;
}

// The value every line from first to last shares, kMixed when two differ.
template <typename Value>
int CommonOverLines(KVLine* first, KVLine* last, Value value)
{
    // The started flag keeps the first value from being compared with the initial kMixed. The walk
    // includes last; with a null last it runs to the end of the flow, and a null first gives
    // kMixed.
    int result = kMixed;
    bool started = false;
    for (KVLine* l = first; l; l = GetNextLineInFlow(l)) {
        const int v = value(l);
        if (started && v != result)
            return kMixed;
        result = v;
        started = true;
        if (l == last)
            break;
    }
    return result;
}

// The height comes from the line's first character alone. A line without one falls back to
// character attribute 0, and a missing attribute table to 200.
int TextHeightOf(const KVKivOp& op, const KVLine* line)
{
    const KVCharNode* node = line ? line->GetNode(0) : nullptr;
    return op.TextAtts() ? op.TextAtts()->GetAttOrDefault(node ? node->attIndex : 0).sizeWide : 200;
}

void ReflowFrameText(CKivDoc* doc, KVFrame* frame)
{
    if (GetObjectFirstLine(frame))
        doc->ReflowFrame(frame);
}

int VerticalAlignOf(const KVFrame* frame) { return (frame->m_flags[0] >> 2) & 3; }

void SetVerticalAlignOf(KVFrame* frame, int value)
{
    // Bits 2 and 3 are replaced and the rest of the byte is kept: with value 2, 0x15 becomes 0x19.
    frame->m_flags[0] = static_cast<BYTE>((frame->m_flags[0] & ~0x0C) | ((value & 3) << 2));
}
}  // namespace

// The record is filled with the whole current attribute, but the mask names the alignment alone,
// so the other fields are just carried along. Alignment takes the low four bits of options; the
// upper four are preserved.
int KVKivOp::SetHorizontalAlign(int alignment)
{
    KVParaAttChange change;
    GetCurrentParaAttr(change, false);
    change.att.options = static_cast<BYTE>((change.att.options & ~0x0F) | (alignment & 0x0F));
    change.mask = para_mask::kAlignment;
    return ApplyParaAttr(&change, 0);
}

// With step 0, value and kind are absolute and both mask bits are sent. With another step both
// arguments are ignored: the step goes on to ApplyParaAttr with the value's bit alone, which
// leaves the kind out of the change.
int KVKivOp::ApplyLineSpacing(int value, int kind, int step)
{
    KVParaAttChange change;
    GetCurrentParaAttr(change, false);
    if (step == 0) {
        change.att.lineSpacing = static_cast<SHORT>(value);
        change.att.spacingKind = static_cast<BYTE>((change.att.spacingKind & ~0x03) | (kind & 0x03));
        change.mask = para_mask::kLineSpacing | 0x4000;
        return ApplyParaAttr(&change, 0);
    }
    change.mask = para_mask::kLineSpacing;
    return ApplyParaAttr(&change, step);
}

int KVKivOp::SetParaSpacing(int value, int step)
{
    KVParaAttChange change;
    GetCurrentParaAttr(change, false);
    change.att.spaceAfter = static_cast<WORD>(value);
    change.mask = para_mask::kSpaceAfter;
    return ApplyParaAttr(&change, step);
}

int KVKivOp::SetLetterSpacing(int value, int step)
{
    KVParaAttChange change;
    GetCurrentParaAttr(change, false);
    // One value feeds both spacings, but the fields differ in sign: -2 stays -2 as letter spacing
    // and becomes 65534 in the unsigned word spacing, the same 16 bits.
    change.letterSpacing = static_cast<SHORT>(value);
    change.wordSpacing = static_cast<WORD>(value);
    change.mask = para_mask::kLetterSpacing | para_mask::kWordSpacing;
    return ApplyParaAttr(&change, step);
}

// Sources are tried in a fixed order: selected cells or objects, form body text, a block, the
// caret's line, and last paragraph attribute 0. Differing alignments give -1, and so does a
// selection in which no object holds lines.
int KVKivOp::GetHorizontalAlign()
{
    if (!ParaAtts())
        return -1;
    const bool cells = HasCellSelection(m_document);
    if (cells || (Selection() && !Selection()->IsEmpty())) {
        int result = -1;
        bool started = false;
        for (KVFrame* object : SelectedObjects(*this)) {
            if (!object->HoldsLines())
                continue;
            object->PrepareContent();
            KVLineList* list = object->GetLineList();
            for (KVLine* l = list ? list->GetHead() : nullptr; l; l = list->GetNext(l)) {
                const int a = ParaAtts()->GetAttOrDefault(l->m_paraAtt).GetAlignment();
                // Since result and started live outside both loops, the comparison also runs from
                // one object to the next, not just within one.
                if (started && a != result)
                    return -1;
                result = a;
                started = true;
            }
        }
        return result;
    }
    if (FormBodyText(*this))
        return 0;
    if (m_caret && m_caret->m_mode == caret_mode::kBlock) {
        KVLine* a = nullptr;
        KVLine* b = nullptr;
        int ao = 0;
        int bo = 0;
        if (!OrderedBlockEnds(*m_caret, a, ao, b, bo))
            return -1;
        // Callers of this query expect -1 for a mixed block, so the shared kMixed must not leak
        // out.
        const int common = CommonOverLines(a, b, [&](KVLine* l) { return ParaAtts()->GetAttOrDefault(l->m_paraAtt).GetAlignment(); });
        return common == kMixed ? -1 : common;
    }
    if (m_caret && m_caret->m_mode == caret_mode::kCaret && m_caret->m_line)
        return ParaAtts()->GetAttOrDefault(m_caret->m_line->m_paraAtt).GetAlignment();
    return ParaAtts()->GetAttOrDefault(0).GetAlignment();
}

// Lines have to agree on the stored value and kind. The conversion then uses the first line's
// height alone, so later lines with other character sizes do not affect the answer.
int KVKivOp::GetObjectLineSpacing(KVFrame* frame, int wantedKind)
{
    if (!frame || !ParaAtts())
        return kMixed;
    frame->PrepareContent();
    KVLine* first = GetObjectFirstLine(frame);
    if (!first)
        return kMixed;
    const KVParaAtt& att = ParaAtts()->GetAttOrDefault(first->m_paraAtt);
    const int common = CommonOverLines(first, GetObjectLastLine(frame), [&](KVLine* l) {
        const KVParaAtt& p = ParaAtts()->GetAttOrDefault(l->m_paraAtt);
        // Packs value and kind into one number so that a difference in either shows: 160 percent
        // gives 641, 160 twips of extra space gives 640.
        return p.lineSpacing * 4 + p.GetSpacingKind();
    });
    if (common == kMixed)
        return kMixed;
    // This four-argument overload takes the wanted kind before the stored one, the reverse of the
    // three-argument overload's from and to. Both are plain ints, so the compiler will not notice
    // a swap.
    return ConvertLineSpacing(att.lineSpacing, TextHeightOf(*this, first), wantedKind, att.GetSpacingKind());
}

int KVKivOp::GetBlockLineSpacing(int wantedKind)
{
    if (!m_caret || !m_caret->m_line || !ParaAtts())
        return 0;
    if (FormBodyText(*this))
        return 0;
    // A block is measured by the first character of its first line, while the plain caret further
    // down uses the size in the caret's own character attribute.
    if (m_caret->m_mode == caret_mode::kBlock) {
        KVLine* a = nullptr;
        KVLine* b = nullptr;
        int ao = 0;
        int bo = 0;
        if (!OrderedBlockEnds(*m_caret, a, ao, b, bo))
            return kMixed;
        const int common = CommonOverLines(a, b, [&](KVLine* l) {
            const KVParaAtt& p = ParaAtts()->GetAttOrDefault(l->m_paraAtt);
            return p.lineSpacing * 4 + p.GetSpacingKind();
        });
        if (common == kMixed)
            return kMixed;
        const KVParaAtt& att = ParaAtts()->GetAttOrDefault(a->m_paraAtt);
        return ConvertLineSpacing(att.lineSpacing, TextHeightOf(*this, a), wantedKind, att.GetSpacingKind());
    }
    const KVParaAtt& att = ParaAtts()->GetAttOrDefault(m_caret->m_line->m_paraAtt);
    return ConvertLineSpacing(att.lineSpacing, m_caret->GetCharAttr().sizeWide, wantedKind, att.GetSpacingKind());
}

// A selected text object outranks the caret, and only the first one is asked, so differences
// between several selected objects are not reported as mixed.
int KVKivOp::GetCurrentLineSpacing(int wantedKind)
{
    if (!ParaAtts() || !TextAtts())
        return 0;
    if (KVFrame* object = FirstTextObject(*this))
        return GetObjectLineSpacing(object, wantedKind);
    if (TextMode(m_caret))
        return GetBlockLineSpacing(wantedKind);
    const KVParaAtt& att = ParaAtts()->GetAttOrDefault(0);
    return ConvertLineSpacing(att.lineSpacing, TextAtts()->GetAttOrDefault(0).sizeWide, wantedKind, att.GetSpacingKind());
}

int KVKivOp::GetCurrentParaSpacing()
{
    if (!ParaAtts())
        return 0;
    auto spaceAfter = [&](KVLine* l) { return static_cast<int>(ParaAtts()->GetAttOrDefault(l->m_paraAtt).spaceAfter); };
    // An object without lines gives kMixed here instead of falling through to the caret or to
    // attribute 0.
    if (KVFrame* object = FirstTextObject(*this)) {
        object->PrepareContent();
        KVLine* first = GetObjectFirstLine(object);
        return first ? CommonOverLines(first, GetObjectLastLine(object), spaceAfter) : kMixed;
    }
    if (m_caret && m_caret->m_mode == caret_mode::kBlock) {
        KVLine* a = nullptr;
        KVLine* b = nullptr;
        int ao = 0;
        int bo = 0;
        return OrderedBlockEnds(*m_caret, a, ao, b, bo) ? CommonOverLines(a, b, spaceAfter) : kMixed;
    }
    if (m_caret && m_caret->m_mode == caret_mode::kCaret && m_caret->m_line)
        return spaceAfter(m_caret->m_line);
    return ParaAtts()->GetAttOrDefault(0).spaceAfter;
}

int KVKivOp::GetCurrentLetterSpacing()
{
    if (!TextAtts())
        return 0;
    const int fallback = TextAtts()->GetAttOrDefault(0).letterSpacing;
    if (HasCellSelection(m_document) || (Selection() && !Selection()->IsEmpty())) {
        for (KVFrame* object : SelectedObjects(*this)) {
            if (object->m_kind != frame_kind::kTextFrame && object->m_kind != frame_kind::kCellText)
                continue;
            object->PrepareContent();
            KVLine* first = GetObjectFirstLine(object);
            const KVCharNode* node = first ? first->GetNode(0) : nullptr;
            // Returning inside the loop lets the first text frame or cell decide, through the
            // first character of its first line. If it has none, the fallback is used and later
            // objects are not tried.
            return node ? TextAtts()->GetAttOrDefault(node->attIndex).letterSpacing : fallback;
        }
        return fallback;
    }
    if (!TextMode(m_caret))
        return fallback;
    if (FormBodyText(*this))
        return 0;
    if (m_caret->m_mode == caret_mode::kCaret)
        return m_caret->GetCharAttr().letterSpacing;
    int result = kMixed;
    bool started = false;
    // A return inside the lambda goes back to ForEachBlockSpan, not out of this query, so the
    // mismatch has to be remembered in a variable of its own.
    bool mixed = false;
    ForEachBlockSpan(*m_caret, [&](KVLine* line, int from, int to) {
        for (int i = from; i < to; ++i) {
            const KVCharNode& node = *line->GetNode(i);
            // Nodes that carry no text are left out, so their attributes cannot make an otherwise
            // uniform block look mixed.
            if (!node.IsTextCarrying())
                continue;
            const int v = TextAtts()->GetAttOrDefault(node.attIndex).letterSpacing;
            if (started && v != result) {
                mixed = true;
                return false;
            }
            result = v;
            started = true;
        }
        return true;
    });
    // A block in which no text node was found leaves started false and takes the caret's spacing
    // instead.
    return mixed ? kMixed : (started ? result : m_caret->GetCharAttr().letterSpacing);
}

// The result 1 means there was a document to work on, not that a frame changed.
int KVKivOp::SetVerticalAlign(UINT command)
{
    CKivDoc* doc = m_document;
    if (!doc)
        return 0;
    // Commands are consecutive: 4324 gives 0 and 4325 gives 1. The frame stores two bits, so the
    // command has to lie between 4324 and 4327.
    const int v = static_cast<int>(command) - 4324;
    auto align = [&](KVFrame* frame) {
        // Frames already at the wanted alignment, or without lines, are skipped and so are not
        // reflowed.
        if (!frame || VerticalAlignOf(frame) == v || !GetObjectFirstLine(frame))
            return;
        SetVerticalAlignOf(frame, v);
        ReflowFrameText(doc, frame);
    };
    if (HasCellSelection(doc)) {
        for (KVFrame* object : SelectedObjects(*this))
            if (object->m_kind == frame_kind::kCellText)
                align(object);
    } else if (Selection() && !Selection()->IsEmpty()) {
        // The selection is invalidated on both sides of the loop because the reflow in between can
        // change what the objects show.
        doc->InvalidateSelectionSet(Selection());
        for (KVFrame* object : SelectedObjects(*this))
            if (object->HoldsLines())
                align(object);
        doc->InvalidateSelectionSet(Selection());
    } else if (TextMode(m_caret) && m_caret->m_line) {
        KVFrame* frame = m_caret->GetFrame();
        // Body text is excluded. Testing the alignment here as well as in the lambda means the
        // caret is not hidden and updated when the frame already has the value.
        if (frame && frame->HoldsLines() && frame->m_kind != frame_kind::kBodyText && VerticalAlignOf(frame) != v) {
            m_caret->Hide();
            align(frame);
            m_caret->Update();
        }
    }
    doc->SetModifiedFlag(TRUE);
    return 1;
}

// Cell text is looked for first, then other selected text objects, then the caret's frame. The
// enabled pointer is optional and is cleared in one case only: the caret stands in body text.
// Without a frame the result is 0 and enabled stays TRUE.
int KVKivOp::GetVerticalAlign(BOOL* enabled)
{
    if (enabled)
        *enabled = TRUE;
    for (KVFrame* object : SelectedObjects(*this))
        if (object->m_kind == frame_kind::kCellText)
            return VerticalAlignOf(object);
    if (KVFrame* object = FirstTextObject(*this))
        return GetObjectFirstLine(object) ? VerticalAlignOf(object) : 0;
    KVFrame* frame = TextMode(m_caret) ? m_caret->GetFrame() : nullptr;
    if (!frame)
        return 0;
    if (frame->m_kind == frame_kind::kBodyText && enabled)
        *enabled = FALSE;
    return VerticalAlignOf(frame);
}

// Returns the stored direction value, not a plain yes or no. A selected cell text without lines is
// passed over in the first loop.
int KVKivOp::IsVerticalWriting()
{
    for (KVFrame* object : SelectedObjects(*this))
        if (object->m_kind == frame_kind::kCellText && GetObjectFirstLine(object))
            return object->m_direction;
    if (KVFrame* object = FirstTextObject(*this))
        return object->m_direction;
    if (KVFrame* frame = TextMode(m_caret) ? m_caret->GetFrame() : nullptr)
        return frame->m_direction;
    // The document's own direction sits in bits 14 and 15 of its flags, so 0x4000 reads as 1.
    // ToggleVerticalWriting writes the same two bits.
    return m_document ? static_cast<int>((m_document->m_flags >> 14) & 3) : 0;
}

// Sets the given direction rather than flipping the present one. The target follows the selection:
// cells, then objects, then the text at the caret, and with none of these the document's flags.
int KVKivOp::ToggleVerticalWriting(int direction)
{
    CKivDoc* doc = m_document;
    if (!doc)
        return 0;
    const BYTE d = static_cast<BYTE>(direction);
    if (HasCellSelection(doc)) {
        for (KVFrame* object : SelectedObjects(*this)) {
            if (object->m_kind != frame_kind::kCellText || !GetObjectFirstLine(object))
                continue;
            object->m_direction = d;
            ReflowFrameText(doc, object);
            // Cells are only collected here; the single RelayoutTouchedCells call after the loop
            // handles them together, once each text has been reflowed in its new direction.
            if (object->m_pCell)
                doc->m_tableEditor.AddCellToRelayoutList(object->m_pCell);
        }
        doc->m_tableEditor.RelayoutTouchedCells(1);
    } else if (Selection() && !Selection()->IsEmpty()) {
        doc->InvalidateSelectionSet(Selection());
        for (KVFrame* object : SelectedObjects(*this)) {
            if (!object->HoldsLines())
                continue;
            object->m_direction = d;
            ReflowFrameText(doc, object);
        }
        doc->InvalidateSelectionSet(Selection());
    } else if (TextMode(m_caret)) {
        SetWritingDirection(direction);
    } else {
        // Two bits are kept here, so direction 2 is stored as 0x8000, and the other document flags
        // survive.
        doc->m_flags = (doc->m_flags & ~(3u << 14)) | (static_cast<DWORD>(direction & 3) << 14);
    }
    doc->SetModifiedFlag(TRUE);
    return 1;
}

// The border buffer must have room for 24 bytes. On FALSE neither output is written. With a block
// selected, only the line at the caret is read, so differences inside the block do not show in the
// mask.
BOOL KVKivOp::GetCaretParaBorder(BYTE* border, DWORD* validMask)
{
    if (!TextMode(m_caret) || !m_caret->m_line || !ParaAtts() || ParaAtts()->GetSize() < 1 || !border)
        return FALSE;
    if (validMask)
        *validMask = 0x1FF;
    const KVParaAtt& att = ParaAtts()->GetAttOrDefault(m_caret->m_line->m_paraAtt);
    std::copy_n(reinterpret_cast<const BYTE*>(&att) + kParaBorderOffset, kParaBorderSize, border);
    return TRUE;
}

// Borders belong to whole paragraphs, so the range is widened to paragraph limits before anything
// is changed. All early returns come before the caret is hidden, which keeps Hide and Update
// paired.
int KVKivOp::ApplyParaBorder(const BYTE* border)
{
    CKivDoc* doc = m_document;
    KVCaret* caret = m_caret;
    if (!doc || !border || !TextMode(caret) || !caret->m_line || !ParaAtts())
        return 0;
    KVLine* startLine = caret->m_mode == caret_mode::kBlock && caret->m_anchorLine ? caret->m_anchorLine : caret->m_line;
    KVLine* endLine = caret->m_line;
    // The anchor may lie after the caret, and the walks below need the earlier line first.
    OrderLines(startLine, endLine);
    KVLine* first = startLine;
    // Testing for a previous line before stepping keeps first from becoming null when the flow
    // begins without a paragraph start. The forward walk for last does the same.
    while (first && !first->IsParagraphStart() && GetPrevLineInFlow(first))
        first = GetPrevLineInFlow(first);
    KVLine* last = endLine;
    while (last && !last->IsParagraphEnd() && GetNextLineInFlow(last))
        last = GetNextLineInFlow(last);
    if (!first || !last)
        return 0;
    caret->Hide();
    doc->InvalidateLines(first, last, 0, m_view);
    // The record has to be made before the loop below overwrites the lines' attribute indexes. If
    // it cannot be created or pushed, it is deleted here and the undo history is cleared, so no
    // older step is replayed over an unrecorded change.
    if (KVUndoManager* undo = doc->GetUndoManager(); undo && !g_undoSuspended) {
        // A last line without nodes would give an end position of -1; the maximum holds it at 0.
        KVUndoAttrChange* record = CreateParaAttrUndo(undo, doc, first, last, 0, std::max(0, last->GetNodeCount() - 1));
        if (!record || !undo->Push(undo_code::kParaAttr, record)) {
            delete record;
            undo->Clear();
        }
    }
    // No WORD index equals -1, so the first line always computes its new attribute.
    int lastOld = -1;
    WORD current = 0;
    for (KVLine* l = first; l; l = GetNextLineInFlow(l)) {
        // Runs of lines with the same old index share one lookup: for indexes 5, 5, 7 FindOrAdd is
        // called twice. The comparison uses the old index, so it must come before the line is
        // overwritten.
        if (lastOld != l->m_paraAtt) {
            lastOld = l->m_paraAtt;
            // Works on a copy because other lines may refer to the same table entry. FindOrAdd
            // then supplies the index for the altered attribute.
            KVParaAtt att = ParaAtts()->GetAttOrDefault(l->m_paraAtt);
            // Writes bytes 68 to 91 of the structure directly, so a change to the layout of
            // KVParaAtt must be matched in kParaBorderOffset and kParaBorderSize.
            std::copy_n(border, kParaBorderSize, reinterpret_cast<BYTE*>(&att) + kParaBorderOffset);
            current = static_cast<WORD>(ParaAtts()->FindOrAdd(att));
        }
        l->m_paraAtt = current;
        if (l == last)
            break;
    }
    doc->RedrawLines(first, last, 2, m_view);
    caret->Update();
    return 1;
}

BOOL KVKivOp::IsBlockSelected() { return m_caret && m_caret->m_mode == caret_mode::kBlock; }

// Accepts the same two sources that GetCurrentLineSpacing tries before it falls back to attribute
// 0.
BOOL KVKivOp::CanStepLineSpacing() { return TextMode(m_caret) || FirstTextObject(*this) != nullptr; }
