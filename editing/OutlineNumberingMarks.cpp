// Mark text on lines: where it starts, registering a definition on a paragraph, taking the mark
// text away and the indents that go with it.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVParaAttArray.h"
#include "editing/OutlineNumbering.h"

// Registers the definition and gives the paragraph its index, level and indents, without inserting
// any mark text. Returns the resulting left indent, or -1 when the line, level, holder or tables
// do not allow it.
int CKivDoc::SetLineBullet(KVLine* line, const KVBullet& bullet, int level, BOOL useLevelPositions)
{
    if (!line || level < 0 || level > outline_line::kMaxLevel || !line->m_pOwner || !line->m_pOwner->m_pOwnerFrame ||
        !m_bullets || !m_paraAtts)
        return -1;
    KVLine* first = GetParagraphFirstLine(line);
    const WORD index = m_bullets->FindOrAdd(bullet);
    // A level the definition does not hold borrows the positions of level 0, while the paragraph
    // still stores the level asked for.
    const KVBulletLevel* item = bullet.GetLevel(level < bullet.m_levelCount ? level : 0);
    const int n = item ? static_cast<SHORT>(item->m_numberPos) : 0;
    const int t = item ? static_cast<SHORT>(item->m_textPos) : 0;
    KVParaAtt att = m_paraAtts->GetAttOrDefault(first->m_paraAtt);
    int left = att.leftIndent;
    // The level's own positions replace the indents: number at 100 and text at 500 give left 500
    // and first -400.
    if (useLevelPositions) {
        left = std::max(0, t);
        att.leftIndent = static_cast<SHORT>(left);
        att.firstIndent = static_cast<SHORT>(std::max(n - t, -left));
    } else if (t - n != 0) {
        // The mark stays where the first line began and the text moves right of it: left 300,
        // first 0 and a distance of 400 give left 700 and first -400.
        left = std::max(0, att.firstIndent + att.leftIndent + (t - n));
        att.leftIndent = static_cast<SHORT>(left);
        att.firstIndent = static_cast<SHORT>(std::max(n - t, -left));
    }
    att.SetLeadTab(static_cast<WORD>(left));
    const WORD paraIndex = static_cast<WORD>(m_paraAtts->FindOrAdd(att));
    // The stored index is one above the array index, since 0 means that the paragraph has no
    // bullet.
    SetParagraphLines(first, paraIndex, level, static_cast<WORD>(index + 1));
    return left;
}

KVBullet* CKivDoc::GetParagraphBullet(KVLine* line, BOOL any)
{
    if (!line || !m_bullets || line->m_bulletIndex == 0)
        return nullptr;
    KVBullet* bullet = m_bullets->GetAt(line->m_bulletIndex - 1);
    if (!bullet || any)
        return bullet;
    KVLine* first = GetParagraphFirstLine(line);
    // Unless any is set, the definition counts only while the paragraph's text really starts with
    // a mark character.
    return IsMarkNode(first->GetNode(GetLineTextStart(first))) ? bullet : nullptr;
}

KVBullet* CKivDoc::GetLineOutline(KVLine* line)
{
    if (line && m_bullets && line->m_bulletIndex != 0)
        if (KVBullet* bullet = m_bullets->GetAt(line->m_bulletIndex - 1))
            return bullet;
    // A line with no definition of its own gets the application's current outline preset, so the
    // result may belong to no paragraph of the document.
    KVAppEnv* env = GetAppEnv();
    return env && env->defaultBullets ? env->defaultBullets->GetCurrentOutlinePreset() : nullptr;
}

int KVKivOp::RemoveMarkText(KVLine* line, int undoMode)
{
    if (!line || !m_document)
        return 0;
    KVLine* first = GetParagraphFirstLine(line);
    const int start = GetLineTextStart(first);
    const int count = CountMarkText(first);
    if (count == 0)
        return 0;
    m_document->DeleteNodes(first, start, count, 1, undoMode);
    KVCaret* caret = m_caret ? m_caret : m_document->GetCaret();
    if (caret) {
        auto shift = [&](KVLine* l, WORD& offset) {
            if (l != first || offset <= start)
                return;
            // Positions behind the mark move back by its length and those inside it fall to its
            // start: with start 1 and count 3, offset 6 becomes 3 and offset 2 becomes 1.
            offset = static_cast<WORD>(offset >= start + count ? offset - count : start);
        };
        shift(caret->m_line, caret->m_offset);
        shift(caret->m_anchorLine, caret->m_anchorOffset);
    }
    first->MarkForLayout();
    return count;
}

int KVKivOp::SetParagraphLevel(KVLine* line, int level)
{
    if (!line || !m_document || !m_document->m_paraAtts)
        return 0;
    KVLine* first = GetParagraphFirstLine(line);
    SetParagraphNumbering(first, 0);
    first->m_bulletIndex = 0;
    const KVParaAtt& old = m_document->m_paraAtts->GetAttOrDefault(first->m_paraAtt);
    KVParaAtt att = old;
    // A hanging indent is folded into the left indent, so left 700 and first -400 become 300 and
    // 0. A positive first indent is kept.
    if (att.firstIndent < 1) {
        att.leftIndent = static_cast<SHORT>(std::max(0, att.firstIndent + att.leftIndent));
        att.firstIndent = 0;
    }
    const WORD index = att.StoredEquals(old) ? first->m_paraAtt : static_cast<WORD>(m_document->m_paraAtts->FindOrAdd(att));
    SetParagraphLines(first, index, level, 0);
    return 1;
}

int KVKivOp::AlignTextAfterMark(KVLine* line, int offset)
{
    if (!line || !m_document || !m_document->m_paraAtts)
        return 0;
    KVLine* first = GetParagraphFirstLine(line);
    LONG x = m_document->GetCharX(first, offset);
    if (const KVFrame* holder = first->m_pOwner ? first->m_pOwner->m_pOwnerFrame : nullptr)
        if (holder->m_kind == 3 || holder->m_kind == 16)
            x -= holder->m_textMargins.left;
    KVParaAtt att = m_document->m_paraAtts->GetAttOrDefault(first->m_paraAtt);
    // The first indent is worked out before the left one is overwritten, which keeps the first
    // line in place: left 300, first 0 and x 450 give first -150 and left 450.
    att.firstIndent = static_cast<SHORT>(att.firstIndent + att.leftIndent - x);
    att.leftIndent = static_cast<SHORT>(x);
    SetParagraphLines(first, static_cast<WORD>(m_document->m_paraAtts->FindOrAdd(att)), GetLineLevel(first),
                      first->m_bulletIndex);
    return 1;
}
