// Applying a style to a range: the style's number marks the range's characters or paragraphs,
// then every marked paragraph takes the attributes its style gives, one undo step in all.
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/FlowWalkGuard.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVTextRange.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineHolder.h"
#include "docmodel/ProcessFlags.h"
#include "docmodel/TextFlow.h"
#include "editing/CharAttrChange.h"
#include "editing/OutlineNumbering.h"
#include "editing/StyleBullets.h"
#include "docmodel/KVTableEditor.h"
#include "undo/KVUndoTextRecords.h"

namespace {
struct ParagraphSpan {
    KVTextPos first;
    KVTextPos last;
};

// The paragraph holding a position, from its first character to its paragraph mark.
ParagraphSpan ParagraphAround(const KVTextPos& at)
{
    KVTextRange range;
    range.m_start = at;
    range.m_end = at;
    range.ExtendToParagraphs();
    return {range.m_start, range.m_end};
}

// Notes a position by its place in the holder instead of by line pointer, so that it can be found
// again after a reflow has rebuilt the lines.
KVTextPosInfo Remember(CKivDoc* doc, const KVTextPos& at)
{
    KVTextPosInfo info;
    info.Set(doc, LineHolder(at.m_line), at.m_line, at.m_offset);
    return info;
}

// ApplyCharAttr, ApplyParaAttr and the numbering commands are given no range; the caret's block
// set here tells them which text to change.
void SelectSpan(KVCaret& caret, const KVTextPos& from, const KVTextPos& to)
{
    caret.SetAnchor(from.m_line, from.m_offset);
    caret.SetPos(to.m_line, to.m_offset, caret_mode::kBlock, TRUE, TRUE);
}

// The record that takes back what the change itself does not record: the style marks written
// into lines and characters before the attributes follow them.
void PushMarksRecord(CKivDoc* doc, const ParagraphSpan& from, const ParagraphSpan& to, bool characters)
{
    // Must run before the marks are written, while the lines and characters still hold what undo
    // has to bring back.
    KVUndoManager* undo = doc->GetUndoManager();
    if (!undo || g_undoSuspended)
        return;
    KVUndoAttrChange* record =
        characters ? CreateAttrChangeUndo(undo, doc, from.first.m_line, to.last.m_line, from.first.m_offset,
                                          to.last.m_offset)
                   : CreateParaAttrUndo(undo, doc, from.first.m_line, to.last.m_line, from.first.m_offset,
                                        to.last.m_offset);
    // A record that was not pushed still belongs to this function. The whole history goes with it,
    // since older steps would otherwise be undone across a change they know nothing about.
    if (!record || !undo->Push(characters ? undo_code::kCharAttr : undo_code::kParaAttr, record)) {
        delete record;
        undo->Clear();
    }
}

// What a style gives its characters or paragraphs along its based-on chain.
KVCharAttrChange EffectiveCharChange(const KVStyleAttArray& styles, const KVStyleAtt& style)
{
    KVCharAttrChange change;
    styles.GetEffectiveTextAtt(style, change.att, change.mask);
    return change;
}

KVParaChangeRequest EffectiveParaChange(const KVStyleAttArray& styles, const KVStyleAtt& style)
{
    KVParaChangeRequest change;
    styles.GetEffectiveParaAtt(style, change.att, change.mask);
    return change;
}

// Hides the selected objects and cells from the format commands while the style changes only
// the text, and gives them back afterwards.
class SelectionSetAside {
public:
    // The objects are listed before RemoveAll empties the set. They are held as plain pointers, so
    // the frames have to outlive this object.
    explicit SelectionSetAside(KVKivOp& op) : m_op(op)
    {
        KVSelectionSet* set = op.Selection();
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n))
            m_objects.push_back(n->m_object);
        if (set)
            set->RemoveAll(FALSE);
        if (CKivDoc* doc = op.m_document) {
            m_cellState = doc->m_tableEditor.m_selectionState;
            doc->m_tableEditor.m_selectionState = 0;
        }
    }
    // The cell state comes back even when there is no selection set. A frame gets its selected
    // mark only if the set accepts it, which keeps mark and membership in step.
    ~SelectionSetAside()
    {
        if (CKivDoc* doc = m_op.m_document)
            doc->m_tableEditor.m_selectionState = m_cellState;
        // Put back as they were, selected mark included.
        if (KVSelectionSet* set = m_op.Selection())
            for (KVFrame* frame : m_objects)
                if (set->AddTail(frame))
                    frame->m_flags[2] |= KVSelectionSet::kSelectedMark;
    }
    SelectionSetAside(const SelectionSetAside&) = delete;
    SelectionSetAside& operator=(const SelectionSetAside&) = delete;

private:
    KVKivOp& m_op;
    std::vector<KVFrame*> m_objects;
    int m_cellState = 0;
};

// Turns the style numbers already written in the text into attributes, one paragraph per call. It
// also reaches text whose own style is based on m_number, and gives that text its own style's
// effective attributes rather than those of m_number. Each call moves the caret and may rebuild
// lines, so callers must not keep line pointers across it.
class StyleApplier {
public:
    StyleApplier(KVKivOp& op, KVStyleAttArray& styles, WORD number)
        : m_op(op), m_doc(op.m_document), m_styles(styles), m_number(number)
    {
    }

    // A run of characters of one own style gets that style's attributes and its number.
    void CharacterParagraph(const ParagraphSpan& paragraph)
    {
        // Runs are collected first and applied afterwards, because applying one can rebuild the
        // lines the others lie on. For the same reason their ends are remembered places, not
        // positions.
        struct Run {
            KVTextPosInfo from, to;
            KVStyleAtt* style;
        };
        std::vector<Run> runs;
        KVStyleAtt* current = nullptr;
        KVTextPosInfo runStart;
        KVTextPos at = paragraph.first;
        // Ends the open run just before the given position. If four characters carry styles 5, 5,
        // 7, 7, both based on m_number, the change at offset 2 closes a run from 0 to 2, and the
        // paragraph's end closes one from 2 to 4.
        auto close = [&](const KVTextPos& end) {
            if (current)
                runs.push_back({runStart, Remember(m_doc, end), current});
            current = nullptr;
        };
        FlowWalkGuard guard;
        while (!at.IsEqual(paragraph.last)) {
            // Nodes without text attributes neither end nor start a run, so a run continues across
            // them.
            if (const KVCharNode* node = at.m_line->GetNode(at.m_offset); node && CharNodeHasTextAtt(*node)) {
                const KVTextAtt* att = m_doc->GetNodeTextAtt(*node);
                KVStyleAtt* own = att ? m_styles.FindByNumber(att->word24) : nullptr;
                // A style outside the chain of m_number counts as no style: it closes the open run
                // and its characters keep their attributes.
                if (own && !own->IsBasedOn(m_styles, m_number))
                    own = nullptr;
                if (own != current) {
                    close(at);
                    current = own;
                    if (own)
                        runStart = Remember(m_doc, at);
                }
            }
            if (!guard.Step(at, at.Next(FALSE)))
                break;
        }
        close(at);
        for (const Run& run : runs) {
            KVTextPos from;
            KVTextPos to;
            // A run whose ends cannot be found again is skipped; the remaining runs are still
            // applied.
            if (!run.from.Resolve(m_doc, &from, 1) || !run.to.Resolve(m_doc, &to, 1))
                continue;
            KVCharAttrChange change = EffectiveCharChange(m_styles, *run.style);
            // The style's number is written along with its attributes, so the characters stay tied
            // to the style and a later pass can find them through word24.
            change.att.word24 = run.style->m_number;
            change.mask |= text_mask::kWord24;
            SelectSpan(*m_op.m_caret, from, to);
            m_op.ApplyCharAttr(change);
        }
    }

    // FALSE when the paragraph names a style that does not exist.
    BOOL Paragraph(const ParagraphSpan& paragraph)
    {
        KVLine* first = GetParagraphFirstLine(paragraph.first.m_line);
        const WORD own = first ? first->m_styleNumber : 0;
        // Number 0 means the paragraph has no style, which is not an error: there is nothing to
        // apply.
        if (own == 0)
            return TRUE;
        KVStyleAtt* style = m_styles.FindByNumber(own);
        if (!style)
            return FALSE;
        if (!style->IsBasedOn(m_styles, m_number))
            return TRUE;
        // Both ends are noted before the first change and resolved again after each step that can
        // lay the paragraph out anew.
        const KVTextPosInfo from = Remember(m_doc, paragraph.first);
        const KVTextPosInfo to = Remember(m_doc, paragraph.last);
        SelectSpan(*m_op.m_caret, paragraph.first, paragraph.last);
        // Character attributes go on first, over the whole paragraph; the block is then selected
        // again, because the lines may have changed, before the paragraph attributes follow.
        m_op.ApplyCharAttr(EffectiveCharChange(m_styles, *style));
        KVTextPos a;
        KVTextPos b;
        if (!from.Resolve(m_doc, &a, 1) || !to.Resolve(m_doc, &b, 1))
            return TRUE;
        SelectSpan(*m_op.m_caret, a, b);
        const KVParaChangeRequest para = EffectiveParaChange(m_styles, *style);
        m_op.ApplyParaAttr(&para, 0);
        // Numbering comes after the paragraph attributes, since for an outline it reads m_paraAtt
        // from the line and should see the ones just applied. It works on the block selected
        // above.
        ApplyNumbering(*style, from);
        if (from.Resolve(m_doc, &a, 1) && to.Resolve(m_doc, &b, 1))
            m_doc->RedrawLines(a.m_line, b.m_line, 0, m_op.m_view);
        return TRUE;
    }

    bool NumberingChanged() const { return m_numberingChanged; }

private:
    // A style without numbering removes what the paragraphs have, a bullet or outline style
    // applies its own definition, and other kinds leave the numbering alone. Once set,
    // m_numberingChanged stays set for the remaining paragraphs.
    void ApplyNumbering(const KVStyleAtt& style, const KVTextPosInfo& at)
    {
        const int kind = style.NumberingKind();
        if (kind == style_numbering::kNone) {
            // The results are added rather than joined with a logical or, so that the outline
            // number is removed even when a bullet was.
            const int removed = m_op.DeleteBullet() + m_op.DeleteOutlineNumber();
            m_numberingChanged = m_numberingChanged || removed > 0;
            return;
        }
        if (kind != style_numbering::kBullet && kind != style_numbering::kOutline)
            return;
        std::unique_ptr<KVBullet> bullet = BulletOfStyle(style);
        if (!bullet)
            return;
        KVTextPos first;
        // The style's level is put on the paragraph's lines before the outline command runs on
        // them. Attributes and bullet index are passed back unchanged, so only the level differs.
        if (kind == style_numbering::kOutline && at.Resolve(m_doc, &first, 1)) {
            KVLine* line = GetParagraphFirstLine(first.m_line);
            SetParagraphLines(line, line->m_paraAtt, style.OutlineLevel(), line->m_bulletIndex);
        }
        const int done = kind == style_numbering::kBullet ? m_op.ApplyBullet(bullet.get(), FALSE, FALSE)
                                                          : m_op.ApplyOutlineNumbering(bullet.get(), 0);
        m_numberingChanged = m_numberingChanged || done > 0;
    }

    KVKivOp& m_op;
    CKivDoc* m_doc;
    KVStyleAttArray& m_styles;
    WORD m_number;
    bool m_numberingChanged = false;
};
}  // namespace

// Returns FALSE without touching anything when the context, the range or the style is missing. A
// FALSE from the paragraph loop comes later: what was changed before it stays, and the range and
// caret are still restored.
BOOL KVTextRange::ApplyStyle(KVKivOp* context, WORD styleNumber)
{
    CKivDoc* doc = GetDocument();
    if (!context || !doc || !doc->m_styles || !context->m_caret || GetState() == kInvalid)
        return FALSE;
    KVStyleAttArray& styles = *doc->m_styles;
    KVStyleAtt* style = styles.FindByNumber(styleNumber);
    if (!style)
        return FALSE;
    style->m_flags |= style_flag::kInUse;
    OrderEnds();
    const bool characters = style->IsCharacterStyle();
    // Taken after OrderEnds, because the paragraph loop counts upwards from the start's index to
    // the end's.
    const KVTextPosInfo givenStart = Remember(doc, m_start);
    const KVTextPosInfo givenEnd = Remember(doc, m_end);

    KVUndoManager* undo = doc->GetUndoManager();
    // Grouping makes the marks record and every attribute change one undo step; the earlier
    // setting is kept and put back, so that a group opened by the caller goes on.
    const int grouping = undo ? undo->SetGrouping(1) : 0;
    const ParagraphSpan firstParagraph = ParagraphAround(m_start);
    const ParagraphSpan lastParagraph = ParagraphAround(m_end);
    PushMarksRecord(doc, firstParagraph, lastParagraph, characters);
    if (characters) {
        // Only the given characters are marked, yet the loop below covers their whole paragraphs,
        // so other runs there in this style, or in one based on it, are refreshed too.
        SetCharAttrField(styleNumber);
    } else {
        ExtendToParagraphs();
        // Every line of the paragraphs is marked, not just the first of each; the test follows the
        // write so that the end's line is included.
        for (KVLine* line = m_start.m_line; line; line = GetNextLineInFlow(line)) {
            line->m_styleNumber = styleNumber;
            if (line == m_end.m_line)
                break;
        }
    }

    // Paragraph by paragraph, found again by their place in the holder: the attribute changes
    // lay the lines out anew.
    BOOL result = TRUE;
    StyleApplier applier(*context, styles, styleNumber);
    {
        // The scope ends before the grouping and caret are restored, so objects and cells are
        // selected again by then.
        SelectionSetAside aside(*context);
        KVTextPosInfo paragraph = givenStart;
        // With offset 0 each lookup lands at a paragraph's start. A range from offset 17 of
        // paragraph 2 into paragraph 4 visits paragraphs 2, 3 and 4 whole.
        paragraph.charOffset = 0;
        for (DWORD index = givenStart.paragraphIndex; index <= givenEnd.paragraphIndex; ++index) {
            paragraph.paragraphIndex = index;
            KVTextPos at;
            if (!paragraph.Resolve(doc, &at, 1))
                break;
            const ParagraphSpan span = ParagraphAround(at);
            if (characters) {
                applier.CharacterParagraph(span);
            } else if (!applier.Paragraph(span)) {
                result = FALSE;
                break;
            }
        }
    }
    if (undo)
        undo->SetGrouping(grouping);

    KVCaret* caret = context->m_caret;
    KVTextPos start;
    KVTextPos end;
    // The applier has moved the caret over each paragraph, so the range and caret are rebuilt from
    // the places noted at the beginning.
    if (givenStart.Resolve(doc, &start, 1) && givenEnd.Resolve(doc, &end, 1)) {
        m_start = start;
        m_end = end;
        // After a numbering change the caret is left plain at the range's end; otherwise the range
        // is shown as before.
        if (applier.NumberingChanged())
            caret->SetPos(end.m_line, end.m_offset, caret_mode::kCaret, TRUE, TRUE);
        else
            SetCaretToRange(caret);
    }
    caret->Update();
    if (caret->m_line)
        context->ScrollToTextPos(caret->m_line, caret->m_offset, scroll_place::kAnywhere, 0);
    doc->SetModifiedFlag(TRUE);
    return result;
}
