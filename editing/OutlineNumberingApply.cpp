// Writing outline numbers: the caret or block paragraphs numbered with a definition, the
// paragraphs after them numbered again, and the numbers taken away.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/InstalledFontTables.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "editing/OutlineNumbering.h"
#include "editing/OutlineNumberingScope.h"
#include "editing/OutlineNumberingSupport.h"
#include "platform/ui/MessageBox.h"
#include "editing/KVUndoMarkOutline.h"

namespace {
constexpr UINT kCircledFaceMissing = 21543;

enum WriteResult { kNotNumbered = 0, kWritten = 1, kStopped = -1 };

bool IsSymbolCharsetFace(const CString& face)
{
    if (face.IsEmpty())
        return false;
    const KVFontRecord* record = LookupFontRecord(face);
    return record && record->logFont.lfCharSet == SYMBOL_CHARSET;
}

// The space or tab after the number of the paragraph before, when it has a number of the same
// definition; null otherwise.
const KVCharNode* PreviousSeparator(KVKivOp* op, KVLine* first, const KVBullet& bullet)
{
    KVLine* prev = PreviousMatchingMark(op, first, bullet);
    const int count = prev ? CountMarkText(prev) : 0;
    return count > 0 ? prev->GetNode(GetLineTextStart(prev) + count - 1) : nullptr;
}

struct OutlineWrite {
    int start = 0;
    bool typing = false;
    bool renumber = false;  // a following paragraph: its own attribute and its level's separator
};

int WriteOutlineNumber(KVKivOp* op, KVLine* first, const KVBullet& bullet, const OutlineWrite& how)
{
    CKivDoc* doc = op->m_document;
    const int level = GetLineLevel(first);
    // 1. The mark's attribute.
    KVTextAtt att = how.typing && op->m_caret ? op->m_caret->GetCharAttr() : ParagraphTextAttr(op, first);
    WORD separatorAtt = 0;
    if (!how.renumber) {
        att.ruby = 0;
        att.rubyFlags = 0;
        if (KVLine* prev = PreviousMatchingMark(op, first, bullet)) {
            if (const KVTextAtt* prevAtt = MarkTextAttr(op, prev)) {
                if (how.typing)
                    att = *prevAtt;
                else
                    FollowMarkSize(att, *prevAtt);
            }
        }
    }
    bullet.ApplyLevelCharAttr(doc->m_fonts.get(), att, level, FALSE, FALSE);
    // 2. The definition is registered. The old mark stays until the new one can be written: a
    // number that cannot be made leaves the paragraph's mark as it was.
    bool space = false;
    if (how.typing) {
        const WORD index = doc->m_bullets->FindOrAdd(bullet);
        for (KVLine* l = first; l; l = GetNextLineInFlow(l)) {
            l->m_bulletIndex = static_cast<WORD>(index + 1);
            if (l->IsParagraphEnd())
                break;
        }
        space = doc->m_paraAtts->GetAttOrDefault(first->m_paraAtt).leftIndent < 1;
        // The number before it is followed as it is: its text lined up after a space leaves the
        // paragraph a left indent that a tab would pass.
        if (const KVCharNode* before = PreviousSeparator(op, first, bullet))
            space = before->Code() == 32;
    } else {
        const int left = doc->SetLineBullet(first, bullet, level, TRUE);
        if (left < 0)
            return kNotNumbered;
        const KVBulletLevel* item = bullet.GetLevel(how.renumber ? level : 0);
        space = left < 1 || (item && item->m_separator != 0);
    }
    KVBullet* registered = doc->m_bullets->GetAt(first->m_bulletIndex - 1);
    // 3. The number.
    int shownFrom = level;
    if (!registered || !ComputeOutlineNumber(first, registered, how.start, nullptr, &shownFrom))
        return kNotNumbered;
    // 4. Circled numbers need their face.
    bool circled = false;
    for (int k = 0; k <= level; ++k)
        if (const KVBulletLevel* item = registered->GetLevel(k))
            circled = circled || item->m_format == 8;
    WORD circledIndex = 0;
    const WORD markIndex = static_cast<WORD>(doc->m_textAtts->FindOrAdd(att));
    if (circled) {
        const KVFontRecord* face = GetCircledNumberFont();
        if (!face) {
            AfxMessageBox(kCircledFaceMissing);
            return kStopped;
        }
        KVTextAtt circledAtt = att;
        circledAtt.faceLatin = static_cast<WORD>(doc->m_fonts->FindOrAddFace(face));
        circledIndex = static_cast<WORD>(doc->m_textAtts->FindOrAdd(circledAtt));
    }
    // 5. The text of the shown levels.
    std::vector<MarkChar> chars;
    auto append = [&](const CString& text, bool numberChars, bool circledLevel) {
        for (int i = 0; i < text.GetLength(); ++i) {
            const WORD code = text[i];
            const bool useCircled = numberChars && circledLevel && code >= 49 && code <= 113;
            chars.push_back(MarkChar{code, useCircled ? circledIndex : markIndex});
        }
    };
    // A level whose second face is a symbol face writes its prefix and suffix without the Latin
    // face, so that they show as text and not as symbols.
    WORD textIndex = markIndex;
    auto withTextFace = [&](const KVBulletLevel& item) {
        if (!IsSymbolCharsetFace(item.m_face2))
            return markIndex;
        if (textIndex == markIndex) {
            KVTextAtt plain = att;
            plain.faceLatin = 0;
            textIndex = static_cast<WORD>(doc->m_textAtts->FindOrAdd(plain));
        }
        return textIndex;
    };
    auto appendText = [&](const CString& text, WORD index) {
        for (int i = 0; i < text.GetLength(); ++i)
            chars.push_back(MarkChar{static_cast<WORD>(text[i]), index});
    };
    for (int k = shownFrom; k <= level; ++k) {
        const KVBulletLevel* item = registered->GetLevel(k);
        if (!item || item->m_cache.IsEmpty())
            continue;
        const WORD around = withTextFace(*item);
        appendText(item->m_prefix, around);
        append(item->m_cache, true, item->m_format == 8);
        appendText(item->m_suffix, around);
    }
    if (chars.empty())
        return kNotNumbered;
    if (how.typing && space)
        if (const KVCharNode* node = PreviousSeparator(op, first, bullet); node && node->Code() == 32)
            separatorAtt = node->attIndex;
    // 6. The old mark goes; the new one, its separator, and the caret behind the mark.
    op->RemoveMarkText(first, 2);
    InsertMarkText(op, first, chars, space, separatorAtt);
    // 7. A start number restarts the count here.
    if (how.start != 0 && !how.renumber)
        first->m_flags[3] |= outline_line::kRestart;
    return kWritten;
}

void Relayout(KVKivOp* op, KVLine* from, KVLine* to)
{
    if (from && to)
        op->m_document->RelayoutAfterEdit(from, ParagraphEnd(to), edit_kind::kEither, 2, op);
    if (op->m_caret)
        op->m_caret->Update();
}

bool IsOutline(const KVBullet* bullet) { return bullet && !IsSymbolLikeBullet(bullet); }
}  // namespace

KVLine* NextParagraphToRenumber(CKivDoc* document, KVLine* line)
{
    if (!line || !document || !document->m_bullets)
        return nullptr;
    for (KVLine* p = GetNextLineInFlow(ParagraphEnd(GetParagraphFirstLine(line))); p;
         p = GetNextLineInFlow(ParagraphEnd(p))) {
        if (!InOneNumberedText(p, line))
            return nullptr;
        if (CountMarkText(p) == 0 || !IsOutline(document->GetParagraphBullet(p, FALSE)))
            continue;
        if ((p->m_flags[3] & outline_line::kRestart) || p->GetNodeCount() == 0)
            return nullptr;
        return p;
    }
    return nullptr;
}

KVLine* LastParagraphToRenumber(CKivDoc* document, KVLine* line)
{
    KVLine* last = line;
    for (KVLine* p = NextParagraphToRenumber(document, line); p; p = NextParagraphToRenumber(document, p))
        last = p;
    return last;
}

namespace {
// Whether a renumbering rewrites the paragraph of `first`: it has an outline number of its own,
// not a start number.
bool IsRenumbered(CKivDoc* document, KVLine* first)
{
    return CountMarkText(first) > 0 && IsOutline(document->GetParagraphBullet(first, FALSE)) &&
           !(first->m_flags[3] & outline_line::kRestart) && first->GetNodeCount() > 0;
}

// Writes the numbers of the paragraphs from `first` on, as far as the renumbering reaches; the
// last paragraph written, or `last`.
KVLine* RenumberParagraphsFrom(KVKivOp* op, KVLine* first, KVLine* last)
{
    for (KVLine* p = first; p; p = NextParagraphToRenumber(op->m_document, p)) {
        KVBullet copy;
        copy.CopyFrom(*op->m_document->GetParagraphBullet(p, FALSE));
        OutlineWrite how;
        how.renumber = true;
        if (WriteOutlineNumber(op, p, copy, how) == kStopped)
            break;
        last = p;
    }
    return last;
}
}  // namespace

KVLine* RenumberOutlineAfterEdit(KVKivOp* op, KVLine* from, bool record)
{
    CKivDoc* doc = op ? op->m_document : nullptr;
    if (!from || !doc || !doc->m_bullets)
        return from;
    // The paragraph of the edit is numbered too when it holds a mark: a block that took whole
    // paragraphs leaves their start with the mark of the paragraph after them, which counted
    // from the paragraphs the block took; and the flow's first paragraph has none before it that
    // numbers it (the one before it deleted, a paragraph pasted before it).
    KVLine* paragraph = GetParagraphFirstLine(from);
    KVLine* first = IsRenumbered(doc, paragraph) ? paragraph : NextParagraphToRenumber(doc, from);
    if (record && first)
        PushMarkOutlineUndo(op, first, 0, LastParagraphToRenumber(doc, first), 0);
    return RenumberParagraphsFrom(op, first, paragraph);
}

KVLine* KVKivOp::RenumberOutlineFrom(KVLine* line)
{
    if (!line || !m_document || !m_document->m_bullets)
        return line;
    KVLine* last = GetParagraphFirstLine(line);
    return RenumberParagraphsFrom(this, NextParagraphToRenumber(m_document, last), last);
}

int KVKivOp::ApplyOutlineNumbering(const KVBullet* bullet, int start, BOOL typing, BOOL)
{
    if (!bullet || !m_document || !m_caret || !m_document->m_bullets)
        return 0;
    std::vector<KVLine*> paragraphs = CollectMarkParagraphs(this, false);
    if (paragraphs.empty())
        return 0;
    KVBullet definition;
    definition.CopyFrom(*bullet);
    m_caret->Hide();
    // The record reaches over the paragraphs the renumbering after them rewrites, so that the
    // undo gives those their own marks back (a number typed with a tab keeps its tab), not
    // marks written anew.
    PushMarkOutlineUndo(this, paragraphs.front(), 0, LastParagraphToRenumber(m_document, paragraphs.back()), 0);
    KVLine* last = paragraphs.front();
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        OutlineWrite how;
        how.start = i == 0 ? start : 0;
        how.typing = typing != FALSE;
        if (WriteOutlineNumber(this, paragraphs[i], definition, how) == kStopped)
            break;
        last = paragraphs[i];
    }
    KVLine* renumbered = RenumberOutlineFrom(last);
    Relayout(this, paragraphs.front(), renumbered ? renumbered : last);
    return 1;
}

int KVKivOp::InsertOutlineNumber(int start)
{
    int level = 0;
    const KVBullet* bullet = GetCaretBullet(&level);
    if (!IsOutline(bullet)) {
        KVAppEnv* env = GetAppEnv();
        bullet = env && env->defaultBullets ? env->defaultBullets->GetCurrentOutlinePreset() : nullptr;
    }
    return bullet ? ApplyOutlineNumbering(bullet, start) : 0;
}

int KVKivOp::DeleteOutlineNumber()
{
    if (!m_document || !m_caret)
        return 0;
    const bool block = m_caret->m_mode == caret_mode::kBlock && m_caret->m_anchorLine;
    std::vector<KVLine*> paragraphs = CollectMarkParagraphs(this, false);
    if (paragraphs.empty())
        return 0;
    m_caret->Hide();
    // The paragraphs after them close the gap; the record keeps their marks too.
    PushMarkOutlineUndo(this, paragraphs.front(), 0, LastParagraphToRenumber(m_document, paragraphs.back()), 0);
    KVLine* last = nullptr;
    for (KVLine* p : paragraphs) {
        if (!IsOutline(m_document->GetParagraphBullet(p, FALSE)))
            continue;
        RemoveParagraphMark(this, p, block);
        p->m_flags[3] &= static_cast<BYTE>(~outline_line::kRestart);
        last = p;
    }
    if (!last) {
        Relayout(this, nullptr, nullptr);
        return 0;
    }
    KVLine* renumbered = RenumberOutlineFrom(last);
    Relayout(this, paragraphs.front(), renumbered ? renumbered : last);
    return 1;
}
