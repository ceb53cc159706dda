#include "docmodel/KVFieldArray.h"

#include <algorithm>
#include <memory>

#include "docmodel/DocumentFieldServices.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVFieldArray, CObject, 0)

namespace {

// While the table stores its fields the archive names the table's document, unless it names one
// already: a hyperlink asks that document whether its picture frame is still there.
class ArchiveDocument {
public:
    ArchiveDocument(CArchive& ar, const CKivDoc* document)
        : m_ar(ar), m_set(!ar.m_pDocument && FindLiveDocument(document))
    {
        if (m_set)
            m_ar.m_pDocument = FindLiveDocument(document);
    }
    ~ArchiveDocument()
    {
        if (m_set)
            m_ar.m_pDocument = nullptr;
    }
    ArchiveDocument(const ArchiveDocument&) = delete;
    ArchiveDocument& operator=(const ArchiveDocument&) = delete;

private:
    CArchive& m_ar;
    bool m_set;
};

}  // namespace

KVFieldArray::KVFieldArray() : KVFieldArray(nullptr) {}

KVFieldArray::KVFieldArray(CKivDoc* owner) : m_pOwner(owner)
{
    m_fields.push_back(new KVField(owner));
}

KVFieldArray::~KVFieldArray() { RemoveAll(); }

void KVFieldArray::RemoveAll()
{
    for (KVField* field : m_fields)
        delete field;
    m_fields.clear();
}

KVField* KVFieldArray::FindByNumber(LONG number) const
{
    for (KVField* field : m_fields)
        if (field && field->GetNumber() == number)
            return field;
    return nullptr;
}

void KVFieldArray::SetOwner(CKivDoc* owner)
{
    m_pOwner = owner;
    for (KVField* field : m_fields)
        if (field)
            field->SetOwner(owner);
}

KVField* KVFieldArray::CreateField(DWORD kind) const { return CreateFieldOfKind(kind, m_pOwner); }

void KVFieldArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ArchiveDocument named(ar, m_pOwner);
        ByteWriter body;
        body.U32(static_cast<DWORD>(m_fields.size()));
        WriteRecordBytes(ar, kRecordTag, body.Take());
        for (KVField* field : m_fields) {
            // A hole in the table is stored as a plain field so that the count stays true.
            KVField plain(m_pOwner);
            KVRecordPtr record(CreateRecord());
            if (!record)
                AfxThrowMemoryException();
            (field ? field : &plain)->SerializeBody(ar, record.get());
        }
        return;
    }

    KVRecordPtr head = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    const DWORD count = RecordBody(*head, kBodySize).U32();
    // Built aside and moved into place, so a failure leaves the table as it was. The count is
    // not trusted for a reservation: every field needs its record in the stream.
    std::vector<std::unique_ptr<KVField>> loaded;
    loaded.reserve(std::min<DWORD>(count, 1024));
    for (DWORD i = 0; i < count; ++i) {
        KVRecordPtr record(CreateRecord());
        if (!record)
            AfxThrowMemoryException();
        record->bodySize = KVField::kBodySize;
        if (ReadRecord(ar, record.get()) == 0) {
            AfxMessageBox(KVField::kReadErrorId);
            AfxThrowUserException();
        }
        const DWORD kind = LoadU32(record->body);
        std::unique_ptr<KVField> field(CreateField(kind));
        field->SerializeBody(ar, record.get());
        loaded.push_back(std::move(field));
    }
    RemoveAll();
    for (auto& field : loaded)
        m_fields.push_back(field.release());
}
