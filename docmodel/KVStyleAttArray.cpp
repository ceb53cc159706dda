/*
 * Owns the styles of a document and looks them up by number or name, with linear searches.
 * AddStyle finds a free number by comparing numbers with positions, so it relies on ascending
 * order, and MergeStyles sorts again after renumbering. Styles come in as copies, from a settings
 * list, the predefined table, another list or a request by name; loading instead takes over the
 * objects it has read. Based-on links are numbers, not pointers, so the effective attributes are
 * worked out by looking up each parent and must cope with chains that loop.
 */
#include "docmodel/KVStyleAttArray.h"

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "docmodel/KVFontArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"

IMPLEMENT_SERIAL(KVStyleAttArray, CObject, 0)

namespace {
constexpr UINT kStyleListReadError = 9702;
// Entry i of the table below is named by string 21597 + i, so the order of the table is fixed by
// the strings. The header, entry 22, has string 21619, and the footer, entry 23, has 21620.
constexpr UINT kFirstPredefinedNameId = 21597;
constexpr UINT kHeaderNameId = 21619;
constexpr UINT kFooterNameId = 21620;

struct PredefinedStyle {
    int sizePoints;
    int indentPoints;
    bool inUse;
    BYTE alignment;
    WORD shape;
    WORD next;
};
constexpr WORD kB = text_shape::kBold;
constexpr WORD kI = text_shape::kItalic;
// Headings 1-9, contents 1-9, frame contents, footnote, endnote, index, header, footer and the
// hyper headings 1-6, named by strings 21597 on.
constexpr PredefinedStyle kPredefined[30] = {
    {16, 0, true, 0, 0, 0},   {14, 0, true, 0, 0, 0},   {12, 30, true, 0, 0, 0},
    {10, 30, false, 0, 0, 0}, {10, 60, false, 0, 0, 0}, {10, 60, false, 0, 0, 0},
    {10, 90, false, 0, 0, 0}, {10, 90, false, 0, 0, 0}, {10, 120, false, 0, 0, 0},
    {10, 0, false, 0, 0, 0},  {10, 30, false, 0, 0, 0}, {10, 60, false, 0, 0, 0},
    {10, 90, false, 0, 0, 0}, {10, 120, false, 0, 0, 0}, {10, 150, false, 0, 0, 0},
    {10, 180, false, 0, 0, 0}, {10, 210, false, 0, 0, 0}, {10, 240, false, 0, 0, 0},
    {10, 0, false, 0, 0, 0},  {10, 0, false, 0, 0, 0},  {10, 0, false, 0, 0, 0},
    {10, 0, false, 0, 0, 0},  {10, 0, false, 0, 0, 0},  {10, 0, false, 0, 0, 0},
    {36, 0, false, 2, kB, 1}, {26, 0, false, 0, kB, 1}, {22, 5, false, 0, kI, 1},
    {16, 10, false, 0, kB, 1}, {14, 0, false, 0, kI, 1}, {12, 0, false, 0, kB, 1},
};

CString LoadText(UINT id)
{
    CString s;
    s.LoadString(id);
    return s;
}

bool IsHeaderOrFooterName(const CString& name)
{
    return name == LoadText(kHeaderNameId) || name == LoadText(kFooterNameId);
}

// Tab stops must go in before the style is handed to AddStyle, which stores a copy.
void AddHeaderFooterTabs(KVParaAtt& para)
{
    para.InsertTab(30, 0, tab_kind::kCentre);
    para.InsertTab(60, 0, tab_kind::kRight);
}
}  // namespace

// Loads the strings anew on each call and compares whole names exactly.
BOOL IsPredefinedStyleName(const CString& name)
{
    if (name.IsEmpty())
        return FALSE;
    for (UINT i = 0; i < std::size(kPredefined); ++i)
        if (name == LoadText(kFirstPredefinedNameId + i))
            return TRUE;
    return FALSE;
}

KVStyleAttArray::KVStyleAttArray() : KVStyleAttArray(nullptr) {}

KVStyleAttArray::KVStyleAttArray(const KVStyleAttArray* settingsStyles)
{
    if (!settingsStyles) {
        auto style = std::make_unique<KVStyleAtt>();
        style->m_textMask = 0xFFFFFFFF;
        style->m_para.mask = 0xFFFFFFFF;
        style->m_flags = style_flag::kPredefined | style_flag::kInUse;
        InsertOwned(0, style.release());
        return;
    }
    // The same strings name the first three entries of the predefined table.
    const CString headings[3] = {LoadText(21597), LoadText(21598), LoadText(21599)};
    for (int i = 0; i < settingsStyles->Count(); ++i) {
        auto copy = std::make_unique<KVStyleAtt>();
        copy->CopyFrom(*settingsStyles->StyleAt(i));
        // Only adds the in-use bit; the other copies keep the flags they had in the settings.
        if (i == 0 || std::find(std::begin(headings), std::end(headings), copy->m_name) !=
                          std::end(headings))
            copy->m_flags |= style_flag::kInUse;
        InsertOwned(Count(), copy.release());
    }
}

KVStyleAttArray::~KVStyleAttArray() { DeleteAll(); }

// Pointers obtained from StyleAt or the Find methods are dead after this.
void KVStyleAttArray::DeleteAll()
{
    for (CObject* style : m_data)
        delete style;
    RemoveAll();
}

// Takes ownership of style. The smart pointer holds it until InsertAt has returned, so it is
// deleted if the insertion throws.
void KVStyleAttArray::InsertOwned(int index, KVStyleAtt* style)
{
    std::unique_ptr<KVStyleAtt> owned(style);
    InsertAt(index, owned.get());
    owned.release();
}

KVStyleAtt* KVStyleAttArray::StyleAt(int index) const
{
    return index >= 0 && index < Count() ? static_cast<KVStyleAtt*>(m_data[index]) : nullptr;
}

// Number 0 stands for no style, so a based-on or next number of 0 finds nothing.
KVStyleAtt* KVStyleAttArray::FindByNumber(WORD number) const
{
    if (number == 0)
        return nullptr;
    for (int i = 0; i < Count(); ++i)
        if (StyleAt(i)->m_number == number)
            return StyleAt(i);
    return nullptr;
}

KVStyleAtt* KVStyleAttArray::FindByName(const CString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if (StyleAt(i)->m_name == name)
            return StyleAt(i);
    return nullptr;
}

// A result of 0 can also mean the style at position 0, so it does not show whether the number
// exists.
int KVStyleAttArray::IndexOfNumber(WORD number) const
{
    for (int i = 0; i < Count(); ++i)
        if (StyleAt(i)->m_number == number)
            return i;
    return 0;
}

WORD KVStyleAttArray::AddStyle(const KVStyleAtt& style)
{
    if (FindByName(style.m_name))
        return 0;
    int position = 0;
    // Stops at the first gap, which works only while the numbers ascend. With 1, 2 and 4 the loop
    // stops at position 2, because 4 is greater than 3, and the new style gets number 3 and that
    // position. Without a gap it goes at the end.
    while (position < Count() && StyleAt(position)->m_number <= position + 1)
        ++position;
    const int number = position + 1;
    if (number > kMaxStyles)
        return 0;
    auto copy = std::make_unique<KVStyleAtt>();
    copy->CopyFrom(style);
    copy->m_number = static_cast<WORD>(number);
    // CopyFrom compared the based-on number with the source's number; the new number needs its own
    // check. A style based on 3 that is itself given number 3 loses its base.
    if (copy->m_basedOn == copy->m_number)
        copy->m_basedOn = 0;
    InsertOwned(position, copy.release());
    return static_cast<WORD>(number);
}

WORD KVStyleAttArray::AddOrReplaceStyle(const KVStyleAtt& style)
{
    KVStyleAtt* existing = FindByName(style.m_name);
    if (!existing)
        return AddStyle(style);
    // Saved beforehand because CopyFrom overwrites the number, and other styles refer to this one
    // by it.
    const WORD number = existing->m_number;
    existing->CopyFrom(style);
    existing->m_number = number;
    if (existing->m_basedOn == number)
        existing->m_basedOn = 0;
    existing->m_flags = style.m_flags;
    return number;
}

void KVStyleAttArray::SortByNumber()
{
    std::stable_sort(m_data.begin(), m_data.end(), [](CObject* a, CObject* b) {
        return static_cast<KVStyleAtt*>(a)->m_number < static_cast<KVStyleAtt*>(b)->m_number;
    });
}

// Without replace, a source style whose name is already present is skipped, and the others get
// free numbers here. With replace, a style of the same number is overwritten first, and only when
// there is none does the name decide.
void KVStyleAttArray::MergeStyles(KVFontArray* fonts, const KVStyleAttArray& source,
                                  BOOL replace)
{
    for (int i = 0; i < source.Count(); ++i) {
        const KVStyleAtt& s = *source.StyleAt(i);
        if (!replace) {
            AddStyle(s);
            continue;
        }
        if (KVStyleAtt* same = FindByNumber(s.m_number)) {
            same->CopyFrom(s);
            continue;
        }
        // Added or replaced by name, the style then takes the stored number so that the lines
        // that name it stay right.
        const WORD number = AddOrReplaceStyle(s);
        if (KVStyleAtt* added = FindByNumber(number)) {
            // The stored number is known to be free, since the search by number above found
            // nothing. A source style 9 added to a list of 1 to 3 is first given 4 and then
            // becomes 9.
            added->m_number = s.m_number;
            if (added->m_basedOn == added->m_number)
                added->m_basedOn = 0;
        }
        // The new number may not fit the position, and AddStyle on the next pass needs ascending
        // order.
        SortByNumber();
    }
    ResolveFaces(fonts);
}

// A style with an empty face name keeps the face index it has.
void KVStyleAttArray::ResolveFaces(KVFontArray* fonts)
{
    if (!fonts)
        return;
    for (int i = 0; i < Count(); ++i) {
        KVStyleAtt& style = *StyleAt(i);
        if (!style.m_faceWide.IsEmpty())
            style.m_textAtt.faceWide = static_cast<WORD>(fonts->FindOrAddFaceName(style.m_faceWide));
        if (!style.m_faceLatin.IsEmpty())
            style.m_textAtt.faceLatin =
                static_cast<WORD>(fonts->FindOrAddFaceName(style.m_faceLatin));
    }
}

void KVStyleAttArray::AddPredefinedStyles()
{
    for (UINT i = 0; i < std::size(kPredefined); ++i) {
        const PredefinedStyle& entry = kPredefined[i];
        CString name = LoadText(kFirstPredefinedNameId + i);
        // A style that already bears the name is left as it is, so calling this again adds no
        // duplicates.
        if (FindByName(name))
            continue;
        KVStyleAtt style;
        style.m_name = name;
        // The table's points are stored in twentieths: 16 points become 320 and an indent of 30
        // becomes 600. A size of 0 would give 200, the same as 10 points.
        const WORD size = static_cast<WORD>(entry.sizePoints ? entry.sizePoints * 20 : 200);
        style.m_textAtt.sizeWide = style.m_textAtt.sizeLatin = size;
        style.m_para.att.firstIndent = static_cast<SHORT>(entry.indentPoints * 20);
        style.m_textAtt.shape |= entry.shape;
        // The alignment replaces the low four bits; the upper four keep their default.
        style.m_para.att.options = static_cast<BYTE>((style.m_para.att.options & ~0x0F) |
                                                     entry.alignment);
        style.m_next = entry.next;
        style.m_textMask = 0xFFFFFF;
        style.m_para.mask = 0xFFFFFF;
        style.m_flags = entry.inUse ? style_flag::kPredefined | style_flag::kInUse
                                    : style_flag::kPredefined;
        if (IsHeaderOrFooterName(name))
            AddHeaderFooterTabs(style.m_para.att);
        AddStyle(style);
    }
}

WORD KVStyleAttArray::GetNamedStyle(const CString& name, KVTextAttArray& textAtts,
                                    KVParaAttArray& paraAtts, UINT* textIndex, UINT* paraIndex)
{
    KVStyleAtt* style = FindByName(name);
    if (!style) {
        KVStyleAtt created;
        created.m_name = name;
        // Only the fields named in the masks count as set by the new style; the rest can come from
        // a parent when the effective attributes are worked out.
        created.m_textMask |= text_mask::kSizeWide | text_mask::kSizeLatin;
        created.m_para.att.firstIndent = 0;
        if (IsHeaderOrFooterName(name))
            AddHeaderFooterTabs(created.m_para.att);
        created.m_flags |= style_flag::kPredefined;
        created.m_para.mask = para_mask::kTabInterval | para_mask::kTabs | para_mask::kFirstIndent;
        // AddStyle returns 0 when the numbers are used up, and FindByNumber then gives null. The
        // lookup is needed because the list holds a copy, not the local style.
        style = FindByNumber(AddStyle(created));
        if (!style)
            return 0;
    }
    style->m_flags |= style_flag::kInUse;
    // Either index pointer may be null, and then nothing is entered in that table. The attributes
    // entered are the style's own, without those of its parents.
    if (textIndex)
        *textIndex = textAtts.FindOrAdd(style->m_textAtt);
    if (paraIndex)
        *paraIndex = paraAtts.FindOrAdd(style->m_para.att);
    return style->m_number;
}

void KVStyleAttArray::GetEffectiveTextAtt(const KVStyleAtt& style, KVTextAtt& att,
                                          DWORD& mask) const
{
    att = style.m_textAtt;
    mask = style.m_textMask;
    // Cuts chains that loop, such as 2 based on 3 based on 2, which would otherwise run forever.
    std::set<WORD> visited{style.m_number};
    for (const KVStyleAtt* parent = FindByNumber(style.m_basedOn); parent && parent != &style;
         parent = FindByNumber(parent->m_basedOn)) {
        if (!visited.insert(parent->m_number).second)
            break;  // a chain that loops is cut
        // The nearest style wins: a parent gives only the fields not yet set. With mask 0x3 and a
        // parent mask of 0x6, just 0x4 is taken and the mask becomes 0x7.
        att.ApplyMasked(parent->m_textAtt, parent->m_textMask & ~mask, 0);
        mask |= parent->m_textMask;
    }
}

void KVStyleAttArray::GetEffectiveParaAtt(const KVStyleAtt& style, KVParaAtt& att,
                                          DWORD& mask) const
{
    att = style.m_para.att;
    mask = style.m_para.mask;
    std::set<WORD> visited{style.m_number};
    for (const KVStyleAtt* parent = FindByNumber(style.m_basedOn); parent;
         parent = FindByNumber(parent->m_basedOn)) {
        if (parent->m_basedOn == parent->m_number || !visited.insert(parent->m_number).second)
            break;
        // Fields already set by the style or a nearer parent are masked out, as for the text
        // attribute.
        att.ApplyMasked(parent->m_para.att, parent->m_para.mask & ~mask);
        mask |= parent->m_para.mask;
    }
}

void KVStyleAttArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The styles are gathered first because their count is written ahead of them. With filter
        // 4, flags 3 are left out and flags 6 are written; a filter of 0 writes an empty list.
        std::vector<KVStyleAtt*> written;
        for (int i = 0; i < Count(); ++i)
            if (StyleAt(i)->m_flags & m_writeFilter)
                written.push_back(StyleAt(i));
        ByteWriter w;
        w.U32(static_cast<DWORD>(written.size()));
        WriteRecordBytes(ar, kRecordTag, w.Data());
        for (KVStyleAtt* style : written)
            style->Serialize(ar);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kStyleListReadError);
    ByteReader body = RecordBody(*record, kBodySize);
    const DWORD count = body.U32();
    record.reset();
    // Read into locals first: the count is not trusted, and a damaged list leaves nothing
    // half-read behind.
    std::vector<std::unique_ptr<KVStyleAtt>> loaded;
    for (DWORD i = 0; i < count; ++i) {
        auto style = std::make_unique<KVStyleAtt>();
        style->Serialize(ar);
        // The style record carries no flags, so they are set here from the name. The write filter
        // therefore matters when loading too and must be set before the call.
        style->m_flags = IsPredefinedStyleName(style->m_name) ? m_writeFilter
                                                              : style_flag::kFromDocument;
        loaded.push_back(std::move(style));
    }
    // Reached only after all styles have been read, so a failed load keeps the old list.
    DeleteAll();
    for (auto& style : loaded) {
        // The pointer is released only after Add has returned, so a style is not lost if Add
        // throws.
        Add(style.get());
        style.release();
    }
}
