// Emphasis marks: the symbol bullet written at a paragraph start or taken away, and the queries
// of the caret paragraph's definition the bullet and outline commands ask.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/TextFlow.h"
#include "editing/OutlineNumbering.h"
#include "editing/OutlineNumberingSupport.h"
#include "editing/KVUndoMarkOutline.h"

namespace {
// The common precondition of the commands below: they act only on a caret or block that has a
// line.
bool InCaretOrBlock(const KVCaret* caret)
{
    return caret && caret->m_line && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock);
}

// Writes the symbol mark of level 0 for number 1 at the paragraph start.
void WriteBullet(KVKivOp* op, KVLine* first, const KVBullet& bullet, BOOL useLevelPositions, BOOL typing,
                 bool followPrevious)
{
    CKivDoc* doc = op->m_document;
    // While typing, the mark takes the attribute the caret would type with; otherwise that of the
    // paragraph's text. The copy is changed freely below, without touching the source.
    KVTextAtt att = typing && op->m_caret ? op->m_caret->GetCharAttr() : ParagraphTextAttr(op, first);
    // Ruby belongs to the text the attribute came from and must not be carried over to the mark.
    att.ruby = 0;
    att.rubyFlags = 0;
    if (followPrevious)
        if (KVLine* prev = PreviousMatchingMark(op, first, bullet))
            if (const KVTextAtt* prevAtt = MarkTextAttr(op, prev))
                FollowMarkSize(att, *prevAtt);
    // Applied after the size was taken from the previous mark, so the level's own settings have
    // the last word.
    bullet.ApplyLevelCharAttr(doc->m_fonts.get(), att, 0, FALSE, FALSE);
    bool space = false;
    if (typing) {
        // Typing leaves the paragraph's indent and any old mark as they are. Otherwise the old
        // mark text goes first, so that two marks never stand side by side, and SetLineBullet
        // reports the position. In both cases a value below 1 asks for a space after the mark.
        space = doc->m_paraAtts->GetAttOrDefault(first->m_paraAtt).leftIndent < 1;
    } else {
        op->RemoveMarkText(first, 2);
        space = doc->SetLineBullet(first, bullet, GetLineLevel(first), useLevelPositions) < 1;
    }
    CString text;
    if (KVBulletLevel* item = bullet.GetLevel(0))
        item->FormatText(text, 1, TRUE, TRUE, TRUE);
    // The index is looked up only now that the attribute is final; all characters of the mark
    // share it.
    const WORD markIndex = static_cast<WORD>(doc->m_textAtts->FindOrAdd(att));
    std::vector<MarkChar> chars;
    for (int i = 0; i < text.GetLength(); ++i)
        chars.push_back(MarkChar{static_cast<WORD>(text[i]), markIndex});
    InsertMarkText(op, first, chars, space, 0);
    if (typing) {
        // The typing path has not called SetLineBullet, so the lines get their bullet here. The
        // stored index counts from 1: the array's entry 0 is written as 1. The last line of the
        // paragraph is included before the loop ends.
        const WORD index = doc->m_bullets->FindOrAdd(bullet);
        for (KVLine* l = first; l; l = GetNextLineInFlow(l)) {
            l->m_bulletIndex = static_cast<WORD>(index + 1);
            if (l->IsParagraphEnd())
                break;
        }
    }
}
}  // namespace

// Gives the first bullet found among the block's paragraphs, in document order, with its level.
// The level is 0 whenever null is returned.
KVBullet* KVKivOp::GetCaretBullet(int* level)
{
    if (level)
        *level = 0;
    if (!m_document || !m_document->m_bullets || m_document->m_bullets->GetSize() == 0 || !InCaretOrBlock(m_caret))
        return nullptr;
    KVLine* from = m_caret->m_line;
    KVLine* to = m_caret->m_line;
    if (m_caret->m_mode == caret_mode::kBlock && m_caret->m_anchorLine)
        from = m_caret->m_anchorLine;
    OrderLines(from, to);
    for (KVLine* l = from; l; l = GetNextLineInFlow(l)) {
        // The first line counts even in mid-paragraph, so a block that begins there still asks its
        // own paragraph. Later lines count only where a paragraph starts.
        if (l->IsParagraphStart() || l == from) {
            KVLine* first = GetParagraphFirstLine(l);
            if (KVBullet* bullet = m_document->GetParagraphBullet(first, FALSE)) {
                if (level)
                    *level = GetLineLevel(first);
                return bullet;
            }
        }
        if (l == to || m_caret->m_mode == caret_mode::kCaret)
            break;
    }
    return nullptr;
}

// Looks at the caret's line alone, even with a block, unlike GetCaretBullet.
BOOL KVKivOp::HasSymbolBulletAtCaret()
{
    if (!InCaretOrBlock(m_caret) || !m_document)
        return FALSE;
    return IsSymbolLikeBullet(m_document->GetParagraphBullet(m_caret->m_line, FALSE));
}

BOOL KVKivOp::HasSymbolBulletOfKind(int kind)
{
    if (!InCaretOrBlock(m_caret) || !m_document)
        return FALSE;
    const KVBullet* bullet = m_document->GetParagraphBullet(m_caret->m_line, FALSE);
    // Stricter than HasSymbolBulletAtCaret: the definition must pass IsSymbolBullet itself and
    // carry this preset.
    return bullet && bullet->IsSymbolBullet() && bullet->m_preset == kind;
}

BOOL KVKivOp::HasOutlineNumberAtCaret()
{
    if (!InCaretOrBlock(m_caret) || !m_document)
        return FALSE;
    const KVBullet* bullet = m_document->GetParagraphBullet(m_caret->m_line, FALSE);
    return bullet && !IsSymbolLikeBullet(bullet);
}

int KVKivOp::InsertBullet(int kind)
{
    KVAppEnv* env = GetAppEnv();
    if (!env || !env->defaultBullets)
        return 0;
    // Kinds 1 to 6 choose entries 0 to 5, so kind 3 takes entry 2. Any other kind repeats the last
    // one used, and a remembered index outside 0 to 5 falls back to 0.
    int index = kind >= 1 && kind <= 6 ? kind - 1 : static_cast<int>(env->lastSymbolBullet);
    if (index < 0 || index > 5)
        index = 0;
    env->lastSymbolBullet = index;
    const KVBullet* bullet = env->defaultBullets->GetAt(index);
    return bullet ? ApplyBullet(bullet, FALSE, FALSE) : 0;
}

int KVKivOp::ApplyBullet(const KVBullet* bullet, BOOL useLevelPositions, BOOL typing)
{
    if (!bullet || !m_document || !m_document->m_bullets || !InCaretOrBlock(m_caret))
        return 0;
    const bool block = m_caret->m_mode == caret_mode::kBlock && m_caret->m_anchorLine;
    std::vector<KVLine*> paragraphs = CollectMarkParagraphs(this, false);
    if (paragraphs.empty())
        return 0;
    // The marks are written from a copy, so the loop does not depend on the caller's object while
    // the document's bullets change.
    KVBullet definition;
    definition.CopyFrom(*bullet);
    // Nothing returns between here and Update, so the caret does not stay hidden.
    m_caret->Hide();
    // Unless typing, the outline numbers after the paragraphs are written again; the record keeps
    // their marks too.
    if (typing)
        PushCaretOrBlockUndo(this);
    else
        PushMarkOutlineUndo(this, paragraphs.front(), 0, LastParagraphToRenumber(m_document, paragraphs.back()), 0);
    // Only a single caret lets the new mark follow the size of a previous matching one; in a block
    // each paragraph goes by its own text.
    for (KVLine* p : paragraphs)
        WriteBullet(this, p, definition, useLevelPositions, typing, !block);
    KVLine* last = paragraphs.back();
    if (!typing)
        last = RenumberOutlineFrom(last);
    // RenumberOutlineFrom may give null, in which case the layout ends with the last paragraph
    // written.
    m_document->RelayoutAfterEdit(paragraphs.front(), ParagraphEnd(last ? last : paragraphs.back()), edit_kind::kEither,
                                  2, this);
    m_caret->Update();
    return 1;
}

int KVKivOp::DeleteBullet()
{
    if (!m_document || !InCaretOrBlock(m_caret))
        return 0;
    const bool block = m_caret->m_mode == caret_mode::kBlock && m_caret->m_anchorLine;
    std::vector<KVLine*> paragraphs = CollectMarkParagraphs(this, false);
    if (paragraphs.empty())
        return 0;
    m_caret->Hide();
    PushCaretOrBlockUndo(this);
    int removed = 0;
    for (KVLine* p : paragraphs) {
        // A block may mix paragraphs with and without bullets; those without are skipped and not
        // counted.
        if (!m_document->GetParagraphBullet(p, FALSE))
            continue;
        RemoveParagraphMark(this, p, block);
        ++removed;
    }
    if (removed)
        m_document->RelayoutAfterEdit(paragraphs.front(), ParagraphEnd(paragraphs.back()), edit_kind::kEither, 2, this);
    m_caret->Update();
    return removed ? 1 : 0;
}
