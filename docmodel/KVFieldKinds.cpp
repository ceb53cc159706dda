/*
 * Gives the field kinds their starting texts and settings and, where a kind has one, the record
 * that follows the base record handled by KVField::SerializeBody. On storing, fixed values and
 * text lengths go into the record's body and the texts into its extra block. On loading,
 * KindRecord reads the record and checks the extra block against those lengths before the kind's
 * own members change. CreateFieldOfKind picks the class for a kind code; what its constructor sets
 * stands until the records replace it.
 */
#include "docmodel/KVFieldKinds.h"

#include <algorithm>
#include <string_view>

#include "docmodel/DateTimeText.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFieldServices.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/MessageBoxes.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVField_IndexItem, KVField, 0)
IMPLEMENT_SERIAL(KVField_Index, KVField, 0)
IMPLEMENT_SERIAL(KVField_Toc, KVField, 0)
IMPLEMENT_SERIAL(KVField_TimeDate, KVField, 0)
IMPLEMENT_SERIAL(KVField_Hyper, KVField, 0)
IMPLEMENT_SERIAL(KVField_HTMLContainer, KVField, 0)
IMPLEMENT_SERIAL(KVField_Sequence, KVField, 0)
IMPLEMENT_SERIAL(KVField_Check, KVField, 0)
IMPLEMENT_SERIAL(KVField_Merge, KVField, 0)
IMPLEMENT_SERIAL(KVField_Ref, KVField, 0)
IMPLEMENT_SERIAL(KVField_String, KVField, 0)
IMPLEMENT_SERIAL(KVField_List, KVField, 0)
IMPLEMENT_SERIAL(KVField_Button, KVField, 0)
IMPLEMENT_SERIAL(KVField_Info, KVField, 0)
IMPLEMENT_SERIAL(KVField_UserInfo, KVField, 0)

namespace {

// The first of nine consecutive string resources, 21597 to 21605, that BuildSettings loads as
// style names.
constexpr UINT kFirstHeadingNameId = 21597;
constexpr UINT kPromptId = 9694;
constexpr UINT kMergeReadErrorId = 9034;

// Shows the message by one of two routes and then throws, so callers need no code for the case
// that it returns.
[[noreturn]] void FailRead(UINT messageId, bool throughMessageBoxById)
{
    if (throughMessageBoxById)
        MessageBoxById(messageId, 0, 0);
    else
        AfxMessageBox(messageId);
    AfxThrowUserException();
}

// Reads a kind's own record; a record that cannot be read, or whose extra block is shorter than
// extraNeeded says, shows the kind's message.
class KindRecord {
public:
    // Reading happens in the constructor, so a KindRecord that exists holds a record that was
    // read. On failure the exception leaves before the caller has touched its members.
    KindRecord(CArchive& ar, DWORD tag, DWORD bodySize, UINT messageId, bool byId = false)
        : m_messageId(messageId), m_byId(byId), m_bodySize(bodySize)
    {
        m_record.reset(CreateRecord());
        if (!m_record)
            AfxThrowMemoryException();
        m_record->tag = tag;
        m_record->bodySize = bodySize;
        if (ReadRecord(ar, m_record.get()) == 0)
            FailRead(messageId, byId);
    }
    ByteReader Body() const { return RecordBody(*m_record, m_bodySize); }
    // Each call returns a new reader at the start of the extra block. The need is given in 16-bit
    // units and doubled to bytes in 64 bits; a caller may also call this only for the check and
    // drop the reader.
    ByteReader Extra(uint64_t unitsNeeded) const
    {
        ByteReader extra = RecordExtra(*m_record);
        if (!extra.CanRead(unitsNeeded * 2))
            FailRead(m_messageId, m_byId);
        return extra;
    }

private:
    KVRecordPtr m_record;
    UINT m_messageId;
    bool m_byId;
    DWORD m_bodySize;
};

// A text member keeps its value when its stored length is 0.
void ReadTextInto(ByteReader& r, uint64_t units, CString& member)
{
    // Keeping the old value means that a default set by the constructor, such as a prompt or a
    // caption, survives a record whose text is empty.
    if (units != 0)
        member = field_text::Read(r, units);
}

}  // namespace

// ---- index item

KVField_IndexItem::KVField_IndexItem() : KVField_IndexItem(nullptr) {}
// The default constructors in this file pass a null owner to the constructor that does the work,
// so each of those must cope with a null owner.
KVField_IndexItem::KVField_IndexItem(CKivDoc* owner)
    : KVField(owner), m_pIndex(std::make_unique<KVIndex>())
{
    m_kind = field_kind::kIndexItem;
}

// The index object does its own storing and loading; both constructors end up creating it, so
// there is one to call in either direction.
void KVField_IndexItem::SerializeKindRecord(CArchive& ar) { m_pIndex->Serialize(ar); }

KVField_Index::KVField_Index() : KVField_Index(nullptr) {}
KVField_Index::KVField_Index(CKivDoc* owner) : KVField(owner) { m_kind = field_kind::kIndex; }

// ---- table of contents

KVField_Toc::KVField_Toc() : KVField_Toc(nullptr) {}
KVField_Toc::KVField_Toc(CKivDoc* owner) : KVField(owner)
{
    m_kind = field_kind::kToc;
    BuildSettings();
}

// Fills the data block that the base record carries. Nine entries of 4 bytes start at byte 16, so
// kSettingsUnits must cover at least 52 bytes. Loading a base record with data replaces the whole
// block.
void KVField_Toc::BuildSettings()
{
    std::vector<BYTE> block(2 * kSettingsUnits, 0);
    StoreU32(block.data() + 0, 1);
    StoreU32(block.data() + 4, 0);
    StoreU16(block.data() + 8, 9);
    StoreU16(block.data() + 10, 32);
    StoreU32(block.data() + 12, 9);
    // Styles can only be looked up through a document; without an owner the nine entries stay
    // zero.
    if (m_pOwner) {
        const auto getStyles = FieldServices().getStyleTable;
        const KVStyleAttArray* styles = getStyles ? getStyles(m_pOwner) : nullptr;
        for (int i = 0; i < 9; ++i) {
            CString name;
            name.LoadString(kFirstHeadingNameId + static_cast<UINT>(i));
            // Styles are matched by the name in the string resource, so a heading style counts
            // only if the document has it under that name.
            const KVStyleAtt* style = styles ? styles->FindByName(name) : nullptr;
            // Entry i holds the style number at 16 + 4 * i and i + 1 in the byte two further on.
            // For i = 2 these are bytes 24 and 26, and the byte gets 3. A style that is not found
            // gives number 1 and byte 0.
            StoreU16(block.data() + 16 + 4 * i, style ? style->m_number : 1);
            block[static_cast<size_t>(18 + 4 * i)] = style ? static_cast<BYTE>(i + 1) : 0;
        }
    }
    SetData(kSettingsUnits, block);
}

// ---- date and time

KVField_TimeDate::KVField_TimeDate() : KVField_TimeDate(nullptr) {}
KVField_TimeDate::KVField_TimeDate(CKivDoc* owner) : KVField(owner)
{
    m_kind = field_kind::kTimeDate;
    UpdateText();
}

// Takes the time of the call, so each call may change the shown text. The constructor uses it for
// a new field.
void KVField_TimeDate::UpdateText()
{
    CString text;
    FormatFieldDateTime(static_cast<int>(m_format), CTime::GetCurrentTime(), text);
    SetResultText(text);
}

void KVField_TimeDate::SerializeKindRecord(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.U32(m_timeMode);
        body.U32(m_format);
        WriteRecordBytes(ar, kRecordTag, body.Take());
        return;
    }
    KindRecord record(ar, kRecordTag, 8, GetReadErrorId());
    ByteReader body = record.Body();
    // Only the two settings are read here. The text shown stays the one the base record brought;
    // it is not formatted again with the current time.
    m_timeMode = body.U32();
    m_format = body.U32();
}

// ---- hyperlink

KVField_Hyper::KVField_Hyper() : KVField_Hyper(nullptr) {}
KVField_Hyper::KVField_Hyper(CKivDoc* owner) : KVField(owner) { m_kind = field_kind::kHyper; }

// Only the text colour differs from the base class; the shading is inherited.
COLORREF KVField_Hyper::GetTextColor() const { return GetFieldColourSetting(FieldColour::kHyperlink); }

void KVField_Hyper::SerializeKindRecord(CArchive& ar)
{
    if (ar.IsStoring()) {
        // The frame is looked up through the archive, which is why the field table names its
        // document there while storing. With no look-up installed the frame counts as present.
        const auto findFrame = FieldServices().findFrameById;
        const bool frameThere = !findFrame || findFrame(ar, m_pictureFrame);
        WORD lengths[4];
        for (int i = 0; i < 4; ++i)
            lengths[i] = field_text::StoredLength(m_link[i]);
        // A missing frame takes the second link text with it: its length is stored as 0 and the
        // frame number below as 0. The members keep their values, so only the stored copy changes.
        if (!frameThere)
            lengths[1] = 0;
        ByteWriter body;
        body.U32(m_linkOption);
        for (WORD l : lengths)
            body.U16(l);
        body.U32(frameThere ? m_pictureFrame : 0);
        ByteWriter extra;
        for (int i = 0; i < 4; ++i)
            field_text::Write(extra, m_link[i], lengths[i]);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    // The body is one 32-bit option, four 16-bit lengths and the 32-bit frame number: 4 + 8 + 4 =
    // 16 bytes.
    KindRecord record(ar, kRecordTag, 16, GetReadErrorId());
    ByteReader body = record.Body();
    const DWORD option = body.U32();
    const WORD lengths[4] = {body.U16(), body.U16(), body.U16(), body.U16()};
    const DWORD frame = body.U32();
    // The sum is formed in 64 bits and checked once for all four texts, so the reads below cannot
    // run short.
    ByteReader extra =
        record.Extra(uint64_t{lengths[0]} + lengths[1] + lengths[2] + lengths[3]);
    m_linkOption = option;
    m_pictureFrame = frame;
    for (int i = 0; i < 4; ++i)
        ReadTextInto(extra, lengths[i], m_link[i]);
}

// ---- HTML tag

KVField_HTMLContainer::KVField_HTMLContainer() : KVField_HTMLContainer(nullptr) {}
KVField_HTMLContainer::KVField_HTMLContainer(CKivDoc* owner) : KVField(owner)
{
    m_kind = field_kind::kHtmlContainer;
}

void KVField_HTMLContainer::SerializeKindRecord(CArchive& ar)
{
    if (ar.IsStoring()) {
        const WORD l1 = field_text::StoredLength(m_tagText1);
        const WORD l2 = field_text::StoredLength(m_tagText2);
        ByteWriter body;
        body.U16(m_tagValue);
        body.U16(l1);
        body.U16(l2);
        // Brings the body to the 8 bytes that loading asks for; loading does not read this value.
        body.U16(0);
        ByteWriter extra;
        field_text::Write(extra, m_tagText1, l1);
        field_text::Write(extra, m_tagText2, l2);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    KindRecord record(ar, kRecordTag, 8, GetReadErrorId());
    ByteReader body = record.Body();
    const WORD value = body.U16();
    const WORD l1 = body.U16();
    const WORD l2 = body.U16();
    ByteReader extra = record.Extra(uint64_t{l1} + l2);
    m_tagValue = value;
    ReadTextInto(extra, l1, m_tagText1);
    ReadTextInto(extra, l2, m_tagText2);
}

// ---- sequence

KVField_Sequence::KVField_Sequence() : KVField_Sequence(nullptr) {}
// The two values open the data block, followed by 0xFFFFFFFF at byte 8. The factory passes only
// the owner, so its fields start from the default arguments until a stored data block replaces
// them.
KVField_Sequence::KVField_Sequence(CKivDoc* owner, DWORD first, DWORD second) : KVField(owner)
{
    m_kind = field_kind::kSequence;
    std::vector<BYTE> block(2 * kSettingsUnits, 0);
    StoreU32(block.data() + 0, first);
    StoreU32(block.data() + 4, second);
    StoreU32(block.data() + 8, 0xFFFFFFFFu);
    SetData(kSettingsUnits, block);
    SetResultString();
}

// A placeholder as the result text; the values in the data block play no part in it.
void KVField_Sequence::SetResultString() { SetResultText(u"#"); }

// ---- check box

KVField_Check::KVField_Check() : KVField_Check(nullptr) {}
KVField_Check::KVField_Check(CKivDoc* owner) : KVField(owner)
{
    m_kind = field_kind::kCheck;
    SetChecked(1);
}

// State and glyph must change together, so set the state here. Any non-zero state shows the
// checked glyph, but the value itself is kept: 5 is stored as 5.
void KVField_Check::SetChecked(DWORD state)
{
    m_state = state;
    const char16_t glyph[2] = {state ? kChecked : kUnchecked, 0};
    SetResultText(glyph);
}

void KVField_Check::SerializeKindRecord(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.U32(m_state);
        WriteRecordBytes(ar, kRecordTag, body.Take());
        return;
    }
    KindRecord record(ar, kRecordTag, 4, GetReadErrorId());
    // Sets the state without SetChecked, since the base record has already brought the glyph as
    // the result text.
    m_state = record.Body().U32();
}

// ---- mail merge

KVField_Merge::KVField_Merge() : KVField_Merge(nullptr) {}
KVField_Merge::KVField_Merge(CKivDoc* owner) : KVField(owner) { m_kind = field_kind::kMerge; }

void KVField_Merge::SerializeKindRecord(CArchive& ar)
{
    if (ar.IsStoring()) {
        const WORD length = field_text::StoredLength(m_name);
        ByteWriter body;
        body.U16(length);
        body.U16(0);
        ByteWriter extra;
        field_text::Write(extra, m_name, length);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    // Unlike the other kinds here, a failure of this record shows the message through
    // MessageBoxById, and with an id of its own.
    KindRecord record(ar, kRecordTag, 4, kMergeReadErrorId, true);
    const WORD length = record.Body().U16();
    ByteReader extra = record.Extra(length);
    ReadTextInto(extra, length, m_name);
}

// ---- reference

KVField_Ref::KVField_Ref() : KVField_Ref(nullptr) {}
KVField_Ref::KVField_Ref(CKivDoc* owner) : KVField(owner) { m_kind = field_kind::kRef; }

// Works on any KVField, not only on this class, because the values lie in the base data block. The
// length counts 16-bit units, so 16 means 32 bytes, enough for the 4 bytes read at 0 here and at
// 12 below. A shorter block gives 0.
DWORD KVField_Ref::GetTargetKind(const KVField& field)
{
    return field.GetDataLength() >= 16 ? LoadU32(field.GetData().data()) : 0;
}

DWORD KVField_Ref::GetTargetNumber(const KVField& field)
{
    return field.GetDataLength() >= 16 ? LoadU32(field.GetData().data() + 12) : 0;
}

// A block of fewer than 16 units is left unchanged, and the caller is not told.
void KVField_Ref::SetTargetNumber(KVField& field, DWORD number)
{
    if (field.GetDataLength() >= 16)
        StoreU32(field.DataBytes() + 12, number);
}

// ---- text box

KVField_String::KVField_String() : KVField_String(nullptr) {}
KVField_String::KVField_String(CKivDoc* owner) : KVField(owner)
{
    m_kind = field_kind::kString;
    m_prompt.LoadString(kPromptId);
    // Calls the base method by name because this class's own version would mark the new field as
    // filled in while it still shows its prompt.
    KVField::SetResultText(m_prompt);
}

// Any call counts as filling in, even with a null or empty text. Loading puts the result in place
// directly and does not pass through here.
void KVField_String::SetResultText(LPCTSTR text)
{
    m_filledIn = 1;
    KVField::SetResultText(text);
}

// Only the prompt goes into this record; the text shown travels in the base record.
void KVField_String::SerializeKindRecord(CArchive& ar)
{
    if (ar.IsStoring()) {
        const WORD length = field_text::StoredLength(m_prompt);
        ByteWriter body;
        body.U16(length);
        body.U16(0);
        ByteWriter extra;
        field_text::Write(extra, m_prompt, length);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    KindRecord record(ar, kRecordTag, 4, GetReadErrorId());
    const WORD length = record.Body().U16();
    ByteReader extra = record.Extra(length);
    ReadTextInto(extra, length, m_prompt);
}

// ---- list box

KVField_List::KVField_List() : KVField_List(nullptr) {}
KVField_List::KVField_List(CKivDoc* owner) : KVField(owner)
{
    m_kind = field_kind::kList;
    // Five spaces rather than an empty text, so that the field has a result even without a choice.
    SetResultText(u"     ");
}

void KVField_List::ClearItems()
{
    m_items.clear();
    SetResultText(u"     ");
    m_selected = 0;
}

// An index outside the list is ignored. The selection is only held to the new count: with three
// items and selection 3, removing one gives 2, while selection 1 stays 1 whichever item goes. The
// result text is not touched.
void KVField_List::RemoveItem(int index)
{
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    m_items.erase(m_items.begin() + index);
    const int count = static_cast<int>(m_items.size());
    if (m_selected > count)
        m_selected = count;
}

// A negative index appends, and one past the end is pulled back to it: index 9 in a list of three
// inserts at 3. The selection is not moved along with the items.
void KVField_List::InsertItem(int index, LPCTSTR text)
{
    CString item(text);
    if (index < 0) {
        m_items.push_back(item);
        return;
    }
    const size_t at = std::min(static_cast<size_t>(index), m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), item);
}

// Adds to the items already there. "a|b" adds two items, "a||b" adds only "a", and "|a" adds
// nothing; a single bar at the end does no harm.
void KVField_List::AddItemsFromString(LPCTSTR text)
{
    if (!text || !text[0])
        return;
    // The pieces are cut from a copy, so text may even point into an item of this list, which
    // growing the vector could move.
    const std::u16string copy(text);
    size_t start = 0;
    while (start < copy.size()) {
        size_t bar = copy.find(u'|', start);
        if (bar == std::u16string::npos)
            bar = copy.size();
        if (bar == start)
            break;  // an empty piece ends the list
        m_items.emplace_back(std::u16string_view(copy).substr(start, bar - start));
        start = bar + 1;
    }
}

void KVField_List::SerializeKindRecord(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.U32(static_cast<DWORD>(m_items.size()));
        body.I32(m_selected);
        ByteWriter extra;
        std::vector<WORD> units;
        for (const CString& item : m_items) {
            // Capped one below the 16-bit limit because the stored length includes the terminator:
            // 65534 + 1 still fits as 65535.
            const WORD length = static_cast<WORD>(std::min<size_t>(item.Str().size(), 0xFFFE));
            units.push_back(length);
            extra.U16(static_cast<WORD>(length + 1));
        }
        // The texts follow the whole table of lengths, each with a zero unit. Items "ab" and "c"
        // give the lengths 3 and 2 and then five units of text, seven units in all.
        for (size_t i = 0; i < m_items.size(); ++i) {
            field_text::Write(extra, m_items[i], units[i]);
            extra.U16(0);
        }
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    KindRecord record(ar, kRecordTag, 8, GetReadErrorId());
    ByteReader body = record.Body();
    const DWORD count = body.U32();
    const LONG selected = body.I32();
    // Checks that the table of lengths is really there before the count is used to size a vector.
    ByteReader extra = record.Extra(count);
    std::vector<WORD> units(count);
    // Starts at the count because the table itself takes one unit per item; for "ab" and "c" the
    // total is 2 + 3 + 2 = 7.
    uint64_t total = count;
    for (WORD& u : units) {
        u = extra.U16();
        total += u;
    }
    record.Extra(total);  // fails with the kind's message when the items are not all there
    std::vector<CString> items;
    items.reserve(count);
    // The reader still stands just behind the table of lengths. Each length includes the
    // terminator, which field_text::Read cuts off again.
    for (WORD u : units)
        items.push_back(field_text::Read(extra, u));
    // The list is replaced only once every item has been read.
    m_items = std::move(items);
    m_selected = selected;
}

// ---- button

KVField_Button::KVField_Button() : KVField_Button(nullptr) {}
KVField_Button::KVField_Button(CKivDoc* owner) : KVField(owner)
{
    m_kind = field_kind::kButton;
    // A new button shows its caption as the result. Loading the caption later does not set the
    // result again, as that comes from the base record.
    SetResultText(m_caption);
}

void KVField_Button::SerializeKindRecord(CArchive& ar)
{
    if (ar.IsStoring()) {
        // This length is stored in 32 bits, so the caption is not cut at 65535 units like the
        // texts of the other kinds.
        const DWORD length = static_cast<DWORD>(m_caption.Str().size());
        ByteWriter body;
        body.U32(length);
        ByteWriter extra;
        field_text::Write(extra, m_caption, length);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    KindRecord record(ar, kRecordTag, 4, GetReadErrorId());
    const DWORD length = record.Body().U32();
    ByteReader extra = record.Extra(length);
    ReadTextInto(extra, length, m_caption);
}

// ---- information

KVField_Info::KVField_Info() : KVField_Info(nullptr) {}
KVField_Info::KVField_Info(CKivDoc* owner) : KVField(owner) { m_kind = field_kind::kInfo; }

KVField_UserInfo::KVField_UserInfo() : KVField_UserInfo(nullptr) {}
KVField_UserInfo::KVField_UserInfo(CKivDoc* owner) : KVField(owner)
{
    m_kind = field_kind::kUserInfo;
    // Shows the default text from the start; the kind adds no code here for a record of its own.
    SetResultText(m_defaultText);
}

// The caller owns the new field. When the field table loads, the class chosen here decides which
// record is read after the base record, so a code and its class must stay paired.
KVField* CreateFieldOfKind(DWORD kind, CKivDoc* owner)
{
    switch (kind) {
    case field_kind::kIndexItem: return new KVField_IndexItem(owner);
    case field_kind::kIndex: return new KVField_Index(owner);
    case field_kind::kToc: return new KVField_Toc(owner);
    case field_kind::kPageRef: {
        // This kind has no class of its own: a plain field carries the code, so it is stored under
        // it again.
        auto* field = new KVField(owner);
        field->SetKind(field_kind::kPageRef);
        return field;
    }
    case field_kind::kTimeDate: return new KVField_TimeDate(owner);
    case field_kind::kHyper: return new KVField_Hyper(owner);
    case field_kind::kHtmlContainer: return new KVField_HTMLContainer(owner);
    case field_kind::kSequence: return new KVField_Sequence(owner);
    case field_kind::kCheck: return new KVField_Check(owner);
    case field_kind::kMerge: return new KVField_Merge(owner);
    case field_kind::kRef: return new KVField_Ref(owner);
    case field_kind::kString: return new KVField_String(owner);
    case field_kind::kList: return new KVField_List(owner);
    case field_kind::kButton: return new KVField_Button(owner);
    case field_kind::kInfo: return new KVField_Info(owner);
    case field_kind::kUserInfo: return new KVField_UserInfo(owner);
    // An unknown code gives a plain field that keeps kPlainKind, not the code passed in, and reads
    // no kind record.
    default: return new KVField(owner);
    }
}
