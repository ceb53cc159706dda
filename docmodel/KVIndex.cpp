/*
 * Stores and loads an index entry's three texts and its optional node array. The record body holds
 * three text lengths and a node flag, the extra block holds the texts back to back, and the node
 * array follows the record in the archive. Serialize handles the record itself, while
 * SerializeIntoRecord works through the caller's descriptor; both load through Load. The position
 * is not part of the stored form.
 */
#include "docmodel/KVIndex.h"

#include <cstdlib>
#include <cstring>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVField.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVIndex, CObject, 0)

namespace {

constexpr UINT kFixedByteSize = 32;
constexpr UINT kNodeArrayOverhead = 24;

[[noreturn]] void Fail()
{
    AfxMessageBox(KVIndex::kReadErrorId);
    AfxThrowUserException();
}

}  // namespace

KVIndex::KVIndex() = default;
// The entry owns its node array, so code that replaces m_pNodes must delete the old one, as Load
// does.
KVIndex::~KVIndex() { delete m_pNodes; }

void KVIndex::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        ByteWriter extra;
        for (const CString& text : m_texts)
            body.U16(field_text::StoredLength(text));
        body.U16(m_pNodes ? 1 : 0);
        for (const CString& text : m_texts)
            field_text::Write(extra, text, field_text::StoredLength(text));
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        if (m_pNodes)
            m_pNodes->Serialize(ar);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    Load(ar, *record);
}

void KVIndex::SerializeIntoRecord(CArchive& ar, KVRecordInfo* record)
{
    // Without a descriptor nothing is read or written, and the archive does not move.
    if (!record)
        return;
    if (ar.IsStoring()) {
        ByteWriter body;
        ByteWriter extra;
        for (const CString& text : m_texts)
            body.U16(field_text::StoredLength(text));
        body.U16(m_pNodes ? 1 : 0);
        for (const CString& text : m_texts)
            field_text::Write(extra, text, field_text::StoredLength(text));
        std::vector<BYTE> b = body.Take();
        std::vector<BYTE> e = extra.Take();
        // The descriptor's old buffers are freed and replaced with malloc'ed ones, so those it
        // arrives with must come from malloc or be null.
        std::free(record->body);
        std::free(record->extra);
        record->body = static_cast<BYTE*>(std::malloc(b.size()));
        // An entry with three empty texts has no extra block: the pointer is null and the size 0.
        // The body is 8 bytes, so a null body does mean that memory ran out.
        record->extra = e.empty() ? nullptr : static_cast<BYTE*>(std::malloc(e.size()));
        if (!record->body || (!e.empty() && !record->extra))
            AfxThrowMemoryException();
        std::memcpy(record->body, b.data(), b.size());
        if (!e.empty())
            std::memcpy(record->extra, e.data(), e.size());
        record->tag = kRecordTag;
        record->bodySize = static_cast<DWORD>(b.size());
        record->extraSize = static_cast<DWORD>(e.size());
        WriteRecord(ar, record);
        if (m_pNodes)
            m_pNodes->Serialize(ar);
        return;
    }
    // The caller read this record, so its size has not been checked here yet.
    if (!record->body || record->bodySize < kBodySize)
        Fail();
    Load(ar, *record);
}

void KVIndex::Load(CArchive& ar, const KVRecordInfo& record)
{
    ByteReader body = RecordBody(record, kBodySize);
    WORD lengths[3];
    for (WORD& length : lengths)
        length = body.U16();
    const bool hasNodes = body.U16() == 1;
    ByteReader extra = RecordExtra(record);
    // Lengths count 16-bit units: 5, 3 and 0 need 16 bytes.
    if (!extra.CanRead(2 * (uint64_t{lengths[0]} + lengths[1] + lengths[2])))
        Fail();
    std::array<CString, 3> texts;
    for (size_t i = 0; i < texts.size(); ++i)
        texts[i] = field_text::Read(extra, lengths[i]);
    // The nodes are read into a local owner before any member changes. If that read throws, the
    // partial array is freed and the entry keeps its old texts and nodes.
    std::unique_ptr<KVCharNodeArray> nodes;
    if (hasNodes) {
        nodes = std::make_unique<KVCharNodeArray>();
        nodes->Serialize(ar);
    }
    m_texts = std::move(texts);
    delete m_pNodes;
    m_pNodes = nodes.release();
}

// Texts of 5, 3 and 0 units give 40; a node array of 100 bytes raises that to 164.
UINT KVIndex::GetByteSize() const
{
    UINT size = kFixedByteSize;
    for (const CString& text : m_texts)
        size += static_cast<UINT>(text.GetLength());
    if (m_pNodes)
        size += m_pNodes->GetByteSize() + kNodeArrayOverhead;
    return size;
}
