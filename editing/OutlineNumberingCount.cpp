// Counting outline numbers: a paragraph's counter at each level follows the nearest earlier
// paragraph of the same outline, and its number text is composed from the shown levels.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "editing/OutlineNumbering.h"
#include "editing/OutlineNumberingScope.h"

// Works out the numbers of outline paragraphs from the paragraphs before them. For each level
// shown, the counter comes from a backward walk over paragraphs of the same outline, which reads
// the counters stored on them, so paragraphs have to be numbered in document order. The result is
// stored on the paragraph for later walks, and the level texts are left in the bullet's caches.
// Symbol bullets are kept out of the count.
bool IsSymbolLikeBullet(const KVBullet* bullet)
{
    if (!bullet)
        return false;
    if (bullet->IsSymbolBullet())
        return true;
    const KVBulletLevel* first = bullet->GetLevel(0);
    return bullet->m_preset == 23 && first && first->m_format == bullet_format::kSymbol;
}

namespace {
// An earlier paragraph numbered by the same outline as self.
KVBullet* SameOutline(CKivDoc* doc, KVLine* paragraph, const KVLine* self)
{
    if (!doc || paragraph->m_bulletIndex != self->m_bulletIndex || CountMarkText(paragraph) == 0)
        return nullptr;
    KVBullet* bullet = doc->GetParagraphBullet(paragraph, FALSE);
    return bullet && !IsSymbolLikeBullet(bullet) ? bullet : nullptr;
}

// Component `index` of a number text such as "3.1.": the decimal number between the dots.
int ReadComponent(const CString& text, int index)
{
    int from = 0;
    for (int i = 0; i < index; ++i) {
        const int dot = text.Find(u'.', from);
        if (dot < 0)
            return 0;
        from = dot + 1;
    }
    int value = 0;
    int digits = 0;
    for (int i = from; i < text.GetLength() && text[i] >= u'0' && text[i] <= u'9' && digits < 6; ++i, ++digits)
        value = value * 10 + (text[i] - u'0');
    return value;
}
}  // namespace

int GetOutlineCounter(KVLine* line, int level, int ownLevel)
{
    if (!line)
        return 1;
    KVLine* self = GetParagraphFirstLine(line);
    CKivDoc* doc = self->GetDocument();
    for (KVLine* p = GetPrevParagraphStart(self); p && InOneNumberedText(p, self); p = GetPrevParagraphStart(p)) {
        if (!SameOutline(doc, p, self))
            continue;
        const int h = GetLineLevel(p);
        // Deeper paragraphs do not affect this level's count and are passed over.
        if (h > level)
            continue;
        // A higher level met first opens a new branch, so the count begins at 1 again.
        if (h < level)
            return 1;
        // After a level 1 paragraph counted 3, another at level 1 gets 4, while a level 2
        // paragraph showing level 1 repeats the 3.
        return p->m_numbering + (level == ownLevel ? 1 : 0);
    }
    // No earlier paragraph at this level or above: a deeper one may show the level's number.
    for (KVLine* p = GetPrevParagraphStart(self); p && InOneNumberedText(p, self); p = GetPrevParagraphStart(p)) {
        KVBullet* bullet = SameOutline(doc, p, self);
        const KVBulletLevel* item = bullet ? bullet->GetLevel(level) : nullptr;
        if (!item || GetLineLevel(p) <= level || item->m_format != 0)
            continue;
        CString text;
        p->GetParagraphText(0, 20, text, TRUE);
        const int value = ReadComponent(text, level);
        return value > 0 ? value : 1;
    }
    return 1;
}

BOOL ComputeOutlineNumber(KVLine* line, KVBullet* bullet, int start, CString* text, int* first)
{
    if (!line || !bullet)
        return FALSE;
    KVLine* self = GetParagraphFirstLine(line);
    const int own = GetLineLevel(self);
    int f = own;
    // Climbs as long as a level includes the one above it: from level 2, if levels 2 and 1 both
    // do, the text starts at level 0.
    while (f > 0 && bullet->GetLevel(f) && bullet->GetLevel(f)->m_includePrevious)
        --f;
    int counters[KVBullet::kMaxLevels];
    for (int& c : counters)
        c = 1;
    // A start number replaces only the paragraph's own counter; the levels above it are still
    // counted.
    for (int k = f; k <= own; ++k)
        counters[k] = k == own && start != 0 ? start : GetOutlineCounter(self, k, own);
    // Leaves before anything is written, so the stored counter and the caches stay as they were.
    if (counters[own] <= 0)
        return FALSE;
    SetParagraphNumbering(self, static_cast<WORD>(counters[own]));
    if (text)
        text->Empty();
    for (int k = f; k <= own; ++k) {
        KVBulletLevel* item = bullet->GetLevel(k);
        if (!item)
            continue;
        // The caches belong to the bullet, not to the paragraph, so the next paragraph computed
        // with it overwrites them; a caller has to use them before that.
        item->m_cache.Empty();
        CString number;
        item->FormatText(number, counters[k], FALSE, FALSE, TRUE);
        // A level with no number text adds neither its prefix nor its suffix.
        if (text && !item->m_cache.IsEmpty()) {
            *text += item->m_prefix;
            *text += item->m_cache;
            *text += item->m_suffix;
        }
    }
    if (first)
        *first = f;
    return TRUE;
}
