/*
 * Stores and loads typesetting settings as tagged records. When storing, each settings class fills
 * a fixed-size body, and its text goes as UTF-16 units into an extra block, with the length kept
 * in the body; loading takes the fields back in the same order. KVTypesetInfo hands the archive to
 * its parts in a fixed sequence, which is therefore part of the format. Failed reads leave by
 * exception, so the loading code is arranged around what must stay intact or be freed at that
 * moment.
 */
#include "docmodel/KVTypesetInfo.h"

#include <memory>

#include "docmodel/KVBookBindArray.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVNote, CObject, 0)
IMPLEMENT_SERIAL(KVHeaderFooter, CObject, 0)
IMPLEMENT_SERIAL(KVCapEnv, CObject, 0)
IMPLEMENT_SERIAL(KVCapEnvArray, CObject, 0)
IMPLEMENT_SERIAL(KVTypesetInfo, CObject, 0)

namespace {

constexpr UINT kIdHeaderFooterUnreadable = 9620;
constexpr UINT kIdNoteUnreadable = 9621;
constexpr UINT kIdCaptionUnreadable = 9622;
constexpr UINT kIdCaptionListUnreadable = 9623;

// The hook is asked once per constructed object, so one installed later does not reach objects
// that already exist.
CObject* NewSeparatorLine()
{
    auto create = TypesetServices().createSeparatorLine;
    return create ? create() : nullptr;
}

// No terminator is written; the reader depends on the length in the record body.
void PutText(ByteWriter& w, const CString& text)
{
    const std::u16string& s = text.Str();
    for (char16_t c : s)
        w.U16(c);
}

// A text of length units from the extra block; a text longer than the block is a damaged
// record.
CString TakeText(ByteReader& extra, WORD length, UINT messageId)
{
    // The length counts 16-bit units, so a text of 3 needs 6 bytes. Checking first means a damaged
    // length throws before the string is built.
    if (!extra.CanRead(uint64_t{length} * 2)) {
        AfxMessageBox(messageId);
        AfxThrowUserException();
    }
    std::u16string s(length, u'\0');
    for (char16_t& c : s)
        c = extra.U16();
    return CString(std::move(s));
}

}  // namespace

KVTypesetServices& TypesetServices()
{
    // Built on the first call and shared by all callers, so a hook can be installed even during
    // static initialization.
    static KVTypesetServices services;
    return services;
}

KVNote::KVNote() : m_separatorLine(NewSeparatorLine()) {}
KVNote::~KVNote() { delete m_separatorLine; }

void KVNote::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w, extra;
        w.Reserve(kBodySize);
        // The fields must add up to kBodySize: two LONGs, four WORDs and four bytes are 8 + 8 + 4
        // = 20.
        w.I32(m_gap);
        w.I32(m_separatorLength);
        w.U16(m_reserved);
        w.U16(m_startNumber);
        w.U16(m_noteCount);
        w.U16(static_cast<WORD>(m_formatText.GetLength()));
        w.U8(m_numberStyle);
        w.U8(m_placement);
        w.U8(m_separatorShown);
        w.U8(m_fullWidth);
        PutText(extra, m_formatText);
        WriteRecordBytes(ar, kRecordTag, w.Data(), extra.Data());
    } else {
        KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kIdNoteUnreadable);
        ByteReader r = RecordBody(*record, kBodySize);
        ByteReader extra = RecordExtra(*record);
        // The numbers wait in locals because TakeText can throw; a damaged text then leaves the
        // note's old values untouched.
        const LONG gap = r.I32();
        const LONG length = r.I32();
        const WORD reserved = r.U16();
        const WORD start = r.U16();
        const WORD count = r.U16();
        const WORD textLength = r.U16();
        m_formatText = TakeText(extra, textLength, kIdNoteUnreadable);
        m_gap = gap;
        m_separatorLength = length;
        m_reserved = reserved;
        m_startNumber = start;
        m_noteCount = count;
        m_numberStyle = r.U8();
        m_placement = r.U8();
        m_separatorShown = r.U8();
        m_fullWidth = r.U8();
    }
    // The record does not tell whether a line follows. Reading therefore needs the hook in the
    // same state as when the archive was written, or the next read starts at the wrong place.
    if (m_separatorLine)
        m_separatorLine->Serialize(ar);
}

KVHeaderFooter::KVHeaderFooter() : m_separatorLine(NewSeparatorLine()) {}
KVHeaderFooter::~KVHeaderFooter() { delete m_separatorLine; }

void KVHeaderFooter::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.Reserve(kBodySize);
        w.I32(m_distance);
        w.I32(m_gap);
        w.I32(m_reserved);
        w.I32(m_separatorLength);
        w.U8(m_separatorShown);
        w.U8(m_applyColumnWidth);
        // Padding that brings 4 * 4 + 2 bytes up to the 20 of kBodySize; the reader leaves these
        // two bytes alone.
        w.Zeros(2);
        WriteRecordBytes(ar, kRecordTag, w.Data());
    } else {
        BYTE body[kBodySize];
        ReadRecordIntoOrFail(ar, kRecordTag, body, kBodySize, kIdHeaderFooterUnreadable);
        ByteReader r(body, kBodySize);
        m_distance = r.I32();
        m_gap = r.I32();
        m_reserved = r.I32();
        m_separatorLength = r.I32();
        m_separatorShown = r.U8();
        m_applyColumnWidth = r.U8();
    }
    if (m_separatorLine)
        m_separatorLine->Serialize(ar);
}

void KVCapEnv::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w, extra;
        w.Reserve(kBodySize);
        // The body is 4 + 2 + 1 + 1 + 2 + 2 + 1 + 1 + 1 and a closing zero byte, 16 in all. The
        // reader does not use the last one.
        w.U32(m_value);
        w.U16(static_cast<WORD>(m_label.GetLength()));
        w.U8(m_byte6);
        w.U8(m_byte7);
        w.U16(m_word8);
        w.U16(m_word10);
        // Only the low byte is kept, so the value has to lie in 0..255 to come back unchanged.
        w.U8(static_cast<BYTE>(m_value12));
        w.U8(m_byte13);
        w.U8(m_byte14);
        w.U8(0);
        PutText(extra, m_label);
        WriteRecordBytes(ar, kRecordTag, w.Data(), extra.Data());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kIdCaptionUnreadable);
    ByteReader r = RecordBody(*record, kBodySize);
    ByteReader extra = RecordExtra(*record);
    const DWORD value = r.U32();
    const WORD labelLength = r.U16();
    // The label is the one part that can still fail here, so it is taken before any other member
    // changes.
    m_label = TakeText(extra, labelLength, kIdCaptionUnreadable);
    m_value = value;
    m_byte6 = r.U8();
    m_byte7 = r.U8();
    m_word8 = r.U16();
    m_word10 = r.U16();
    m_value12 = r.U8();
    m_byte13 = r.U8();
    m_byte14 = r.U8();
}

void KVCapEnvArray::RemoveAll()
{
    for (KVCapEnv* e : m_entries)
        delete e;
    m_entries.clear();
}

void KVCapEnvArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.Reserve(kBodySize);
        w.U32(m_value);
        w.U32(static_cast<DWORD>(m_entries.size()));
        WriteRecordBytes(ar, kRecordTag, w.Data());
        for (KVCapEnv* e : m_entries)
            e->Serialize(ar);
        return;
    }
    // The old entries go before anything is read, so a failed load leaves an empty list and not
    // the former one.
    RemoveAll();
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kIdCaptionListUnreadable);
    ByteReader r = RecordBody(*record, kBodySize);
    m_value = r.U32();
    const DWORD count = r.U32();
    // The count has been copied out, so the list record can be released before the entries read
    // records of their own.
    record.reset();
    // The count is not trusted for a reservation: each entry must really be there.
    std::vector<std::unique_ptr<KVCapEnv>> entries;
    for (DWORD i = 0; i < count; ++i) {
        // Held by unique_ptr while loading: if an entry's Serialize throws, it and the entries
        // before it are freed.
        auto entry = std::make_unique<KVCapEnv>();
        entry->Serialize(ar);
        entries.push_back(std::move(entry));
    }
    // Ownership moves to the raw pointers only after the last entry has been read.
    for (auto& e : entries)
        m_entries.push_back(e.release());
}

KVTypesetInfo::KVTypesetInfo()
    : m_footnote(new KVNote),
      m_endnote(new KVNote),
      m_bookmarks(new KVBkMkArray),
      m_captions(new KVCapEnvArray),
      m_bookBinding(new KVBookBindArray)
{
    // KVNote starts out with "<#>"; with this text endnote 1 reads (1) where footnote 1 reads <1>.
    m_endnote->SetFormatText(u"(#)");
}

KVTypesetInfo::~KVTypesetInfo()
{
    delete m_footnote;
    delete m_endnote;
    delete m_bookmarks;
    delete m_captions;
    delete m_bookBinding;
}

// Storing and loading share this path, and the parts load into the existing objects, so the member
// pointers stay the same. If one part throws while loading, the parts before it already hold the
// new values.
void KVTypesetInfo::Serialize(CArchive& ar)
{
    m_bookmarks->Serialize(ar);
    m_footnote->Serialize(ar);
    m_endnote->Serialize(ar);
    m_captions->Serialize(ar);
    m_bookBinding->Serialize(ar);
}
