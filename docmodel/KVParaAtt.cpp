/*
 * Stores, compares, merges and measures with one paragraph attribute. Store and Load define its
 * byte form, which Serialize wraps in a record, and ApplyMasked copies just the fields a change
 * mask names. The tab methods share three parallel arrays in which the first zero position ends
 * the list; the lookups rely on ascending positions, which InsertTab and SetLeadTab keep up.
 */
#include "docmodel/KVParaAtt.h"

#include <cstring>

#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/MulDiv.h"

namespace {
constexpr UINT kParaAttReadError = 9610;
}

bool KVParaAtt::StoredEquals(const KVParaAtt& other) const
{
    // The comparison also covers the tab entries behind the end of the list, so leftovers there
    // would make two attributes with the same stops differ. RemoveTab and ClearTabs write zeros
    // for that reason too.
    return std::memcmp(this, &other, kStoredSize) == 0;
}

// The calls follow the member order, so each value lands at its offset in the struct: tabPos at
// 16, tabFill at 36, tabKind at 56, long72 at 72. Load must read in the same order.
void KVParaAtt::Store(ByteWriter& w) const
{
    w.U8(options);
    w.U8(objectPlacement);
    w.I16(firstIndent);
    w.I16(leftIndent);
    w.I16(rightIndent);
    w.I16(lineSpacing);
    w.U16(spaceBefore);
    w.U16(spaceAfter);
    w.U8(spacingKind);
    w.U8(byte15);
    for (WORD p : tabPos)
        w.U16(p);
    for (WORD f : tabFill)
        w.U16(f);
    for (BYTE k : tabKind)
        w.U8(k);
    w.U16(tabInterval);
    w.U8(byte68);
    w.U8(byte69);
    w.U8(byte70);
    w.U8(byte71);
    w.I32(long72);
    w.I32(long76);
    w.I32(color80);
    w.I32(color84);
    w.I32(long88);
}

KVParaAtt KVParaAtt::Load(ByteReader& r)
{
    KVParaAtt a;
    a.options = r.U8();
    a.objectPlacement = r.U8();
    a.firstIndent = r.I16();
    a.leftIndent = r.I16();
    a.rightIndent = r.I16();
    a.lineSpacing = r.I16();
    a.spaceBefore = r.U16();
    a.spaceAfter = r.U16();
    a.spacingKind = r.U8();
    a.byte15 = r.U8();
    for (WORD& p : a.tabPos)
        p = r.U16();
    for (WORD& f : a.tabFill)
        f = r.U16();
    for (BYTE& k : a.tabKind)
        k = r.U8();
    a.tabInterval = r.U16();
    a.byte68 = r.U8();
    a.byte69 = r.U8();
    a.byte70 = r.U8();
    a.byte71 = r.U8();
    a.long72 = r.I32();
    a.long76 = r.I32();
    a.color80 = r.I32();
    a.color84 = r.I32();
    a.long88 = r.I32();
    return a;
}

void KVParaAtt::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        Store(w);
        // Four zero bytes fill the 92 up to the 96 a load asks for; Load leaves them unread.
        w.Zeros(kEntryBodySize - kStoredSize);
        WriteRecordBytes(ar, kRecordTag, w.Data());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kEntryBodySize, kParaAttReadError);
    ByteReader body = RecordBody(*record, kEntryBodySize);
    *this = Load(body);
}

void KVParaAtt::ApplyMasked(const KVParaAtt& source, DWORD mask)
{
    using namespace para_mask;
    // The options byte holds three separate settings, so only the named bits may be replaced.
    // Copying the alignment bits 0x0F from 0x81 into 0x43 gives 0x41: the new alignment, with the
    // target's own upper bits.
    auto copyBits = [](BYTE& target, BYTE from, BYTE bits) {
        target = static_cast<BYTE>((target & ~bits) | (from & bits));
    };
    if (mask & kAlignment)
        copyBits(options, source.options, 0x0F);
    if (mask & kKeepWideWords)
        copyBits(options, source.options, 0x80);
    if (mask & kKeepLatinWords)
        copyBits(options, source.options, 0x40);
    if (mask & kObjectPlacement)
        objectPlacement = source.objectPlacement;
    if (mask & kLineSpacing)
        lineSpacing = source.lineSpacing;
    if (mask & kSpaceBefore)
        spaceBefore = source.spaceBefore;
    if (mask & kSpaceAfter)
        spaceAfter = source.spaceAfter;
    if (mask & kFirstIndent)
        firstIndent = source.firstIndent;
    if (mask & kLeftIndent)
        leftIndent = source.leftIndent;
    if (mask & kRightIndent)
        rightIndent = source.rightIndent;
    if (mask & kTabInterval)
        tabInterval = source.tabInterval;
    if (mask & kTabs) {
        std::memcpy(tabPos, source.tabPos, sizeof tabPos);
        std::memcpy(tabFill, source.tabFill, sizeof tabFill);
        std::memcpy(tabKind, source.tabKind, sizeof tabKind);
    }
}

void KVParaChangeRequest::ApplyMasked(const KVParaChangeRequest& source, DWORD changeMask)
{
    // The attribute ignores the letter and word spacing bits, whose values live in the request
    // itself.
    att.ApplyMasked(source.att, changeMask);
    if (changeMask & para_mask::kLetterSpacing)
        letterSpacing = source.letterSpacing;
    if (changeMask & para_mask::kWordSpacing)
        wordSpacing = source.wordSpacing;
}

namespace {
template <typename Fn>
void ForEachLength(KVParaAtt& a, Fn fn)
{
    // lineSpacing is left out because under kind 1 it is a percentage, not a length. Unused tab
    // positions are 0 and stay 0, so the list keeps its end.
    fn(a.firstIndent);
    fn(a.leftIndent);
    fn(a.rightIndent);
    fn(a.spaceBefore);
    fn(a.spaceAfter);
    fn(a.tabInterval);
    for (WORD& p : a.tabPos)
        fn(p);
}
}  // namespace

void KVParaAtt::ToTwips()
{
    // The result must fit the field again: a SHORT takes up to 1638 points (32760 twips), a WORD
    // up to 3276 (65520).
    ForEachLength(*this, [](auto& v) { v = static_cast<std::remove_reference_t<decltype(v)>>(v * 20); });
}

void KVParaAtt::ToPoints()
{
    ForEachLength(*this, [](auto& v) {
        v = static_cast<std::remove_reference_t<decltype(v)>>(MulDiv(v, 1, 20));
    });
}

int KVParaAtt::GetTabCount() const
{
    int n = 0;
    // A full list has no ending zero, so the bound is what stops the count at ten.
    while (n < kMaxTabs && tabPos[n] != 0)
        ++n;
    return n;
}

int KVParaAtt::InsertTab(WORD position, WORD fill, BYTE kind)
{
    if (position == 0)
        return -1;
    if (kind > tab_kind::kVerticalLine)
        kind = tab_kind::kLeft;
    const int n = GetTabCount();
    int at = 0;
    while (at < n && tabPos[at] < position)
        ++at;
    if (at < n && tabPos[at] == position) {
        tabFill[at] = fill;
        tabKind[at] = kind;
        return at;
    }
    // Only ten smaller stops lead here. If the list is full but a later stop exists, the new one
    // goes in and the last stop falls off the end.
    if (at >= kMaxTabs)
        return -1;
    // Runs from the back so that each entry is copied before it is overwritten.
    for (int i = kMaxTabs - 1; i > at; --i) {
        tabPos[i] = tabPos[i - 1];
        tabFill[i] = tabFill[i - 1];
        tabKind[i] = tabKind[i - 1];
    }
    tabPos[at] = position;
    tabFill[at] = fill;
    tabKind[at] = kind;
    return at;
}

BOOL KVParaAtt::RemoveTab(int index)
{
    if (index < 0 || index >= kMaxTabs)
        return FALSE;
    for (int i = index; i < kMaxTabs - 1; ++i) {
        tabPos[i] = tabPos[i + 1];
        tabFill[i] = tabFill[i + 1];
        tabKind[i] = tabKind[i + 1];
    }
    // The freed last entry is cleared, which gives a list that was full its ending zero again.
    tabPos[kMaxTabs - 1] = 0;
    tabFill[kMaxTabs - 1] = 0;
    tabKind[kMaxTabs - 1] = 0;
    return TRUE;
}

void KVParaAtt::ClearTabs()
{
    std::memset(tabPos, 0, sizeof tabPos);
    std::memset(tabFill, 0, sizeof tabFill);
    std::memset(tabKind, 0, sizeof tabKind);
}

void KVParaAtt::SetLeadTab(WORD position)
{
    if (position == 0)
        return;
    // The old stops are read from a copy because the arrays are cleared before being refilled.
    // With stops at 500, 1000 and 2000, a lead tab at 1000 leaves 1000 and 2000, the first now a
    // left stop without fill.
    KVParaAtt kept = *this;
    ClearTabs();
    tabPos[0] = position;
    int out = 1;
    for (int i = 0; i < kept.GetTabCount() && out < kMaxTabs; ++i) {
        if (kept.tabPos[i] <= position)
            continue;
        tabPos[out] = kept.tabPos[i];
        tabFill[out] = kept.tabFill[i];
        tabKind[out] = kept.tabKind[i];
        ++out;
    }
}

int KVParaAtt::NextTabStop(int x, int limit) const
{
    if (x >= limit)
        return limit;
    const int n = GetTabCount();
    for (int i = 0; i < n; ++i) {
        // The stops ascend, so once one reaches the limit no later one can lie before it.
        if (tabPos[i] >= limit)
            return limit;
        if (tabPos[i] > x && tabKind[i] != tab_kind::kVerticalLine)
            return tabPos[i];
    }
    if (tabInterval == 0)
        return x;
    // The default stops are multiples of the interval counted from 0, and the result lies beyond x
    // even when x is on one: with 600, both 600 and 700 lead to 1200.
    const int next = x + tabInterval - x % tabInterval;
    return next < limit ? next : limit;
}

// Picks the stop by the same test as NextTabStop, but without a limit; default stops have no fill,
// so past the last set stop the answer is 0.
WORD KVParaAtt::GetTabLeaderAfter(int x) const
{
    const int n = GetTabCount();
    for (int i = 0; i < n; ++i)
        if (tabPos[i] > x && tabKind[i] != tab_kind::kVerticalLine)
            return tabFill[i];
    return 0;
}

BOOL KVParaAtt::HasVerticalLineTab() const
{
    const int n = GetTabCount();
    for (int i = 0; i < n; ++i)
        if (tabKind[i] == tab_kind::kVerticalLine)
            return TRUE;
    return FALSE;
}

int KVParaAtt::GetVerticalLineTabs(CWordArray& positions) const
{
    positions.RemoveAll();
    const int n = GetTabCount();
    for (int i = 0; i < n; ++i)
        if (tabKind[i] == tab_kind::kVerticalLine)
            positions.Add(tabPos[i]);
    return static_cast<int>(positions.GetSize());
}

// For text height 1000, kind 1 with 160 percent gives 1600 - 1000 = 600, and kind 2 with a pitch
// of 1500 gives 500. Both turn negative when the line advance is smaller than the text, so callers
// must not expect a gap of at least 0. The other kinds return the value as it is.
int KVParaAtt::GetLineGapForHeight(int h) const
{
    switch (GetSpacingKind()) {
    case 1:
        return static_cast<int>(h * lineSpacing * 0.01 + 0.5 - h);
    case 2:
        return lineSpacing - h;
    default:
        return lineSpacing;
    }
}
