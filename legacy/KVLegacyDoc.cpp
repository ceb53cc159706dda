/*
 * Moves a document of the older versions between its OLE storage and the member model, in both
 * directions. "Contents" is one sequential archive that stays open during the whole load or save,
 * while the compressed streams it refers to are handled beside it. Its page counts fix the names
 * and the number of the page streams. The flags at the start of the document record decide whether
 * m_digest keys the streams being read, so that record and the password check come before the
 * first of them. Both directions need SetSourceStorage and a successful CreateStreams first, and
 * raise a user exception otherwise.
 */
#include "legacy/KVLegacyDoc.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVDocPassword.h"
#include "docmodel/KVOleItem.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/ProcessFlags.h"
#include "legacy/KVConvertedDoc.h"
#include "legacy/LegacyContents.h"
#include "platform/base/CArchive.h"
#include "platform/base/CString.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"

std::function<std::unique_ptr<KVPasswordDlg>()> KVLegacyDoc::s_passwordDialogFactory;

namespace {
constexpr int kArchiveBuffer = 4096;


// The busy state of an opening is lifted while the password prompt takes input.
class PromptNotBusy {
public:
    // The flag is saved and put back by scope, so it also returns to its old value when the prompt
    // throws.
    PromptNotBusy() : m_busy(g_documentBusy) { g_documentBusy = 0; }
    ~PromptNotBusy() { g_documentBusy = m_busy; }
    PromptNotBusy(const PromptNotBusy&) = delete;
    PromptNotBusy& operator=(const PromptNotBusy&) = delete;

private:
    BYTE m_busy;
};
}  // namespace

KVLegacyDoc::KVLegacyDoc() = default;

KVLegacyDoc::~KVLegacyDoc()
{
    // The digest serves as the key of a protected document's streams, so it is wiped before the
    // memory is released.
    SecureZero(m_digest, sizeof m_digest);
}

bool KVLegacyDoc::CreateStreams()
{
    // With the nothrow form a failed allocation of either object gives null, which the return
    // value reports as false.
    m_readStream.reset(new (std::nothrow) KVCompressedStream);
    m_writeStream.reset(new (std::nothrow) KVCompressedStream);
    return m_readStream && m_writeStream;
}

bool KVLegacyDoc::HasPassword() const { return (m_docFlags & kDocFlagHasPassword) != 0; }

void KVLegacyDoc::ReadStream(LPCTSTR name, CObject& receiver)
{
    if (!m_readStream)
        AfxThrowUserException();
    // A document without the password flag is read with a null key of length zero. For a protected
    // one the digest must already be filled, which the password check in Load does.
    const BYTE* key = HasPassword() ? m_digest : nullptr;
    ReadCompressedStream(m_sourceStorage, name, *m_readStream, receiver, key,
                         key ? kPasswordDigestSize : 0);
}

void KVLegacyDoc::ReadPages(CArchive& contents, LPCTSTR prefix,
                            std::vector<std::unique_ptr<KVLegacyPage>>& pages)
{
    const int count = legacy_contents::ReadPageCount(contents);
    for (int i = 0; i < count; ++i) {
        CString name;
        name.Format(docfile::kPageStreamFormat, prefix, i);
        auto page = std::make_unique<KVLegacyPage>();
        ReadStream(name, *page);
        // A page joins the list only after its stream was read completely, so a failure leaves
        // just the whole pages before it.
        pages.push_back(std::move(page));
    }
}

int KVLegacyDoc::Load()
{
    // Cleared first, so that a phase left by an earlier failed load is not taken for this one's.
    m_loadPhase = LoadPhase::kNone;
    if (!m_sourceStorage)
        AfxThrowUserException();
    // The embedded objects of frames find their "Embedding <n>" storages in the source.
    ScopedSerializingRoot source(m_sourceStorage);

    COleStreamFile contents;
    CFileException error;
    if (!contents.OpenStream(m_sourceStorage, docfile::kContents, docfile::kOpenStream, &error)) {
        // A storage without "Contents" is reported as a bad format; every other cause of the
        // failed opening goes on as the file exception it is.
        if (error.m_cause == CFileException::fileNotFound)
            AfxThrowArchiveException(CArchiveException::badSchema, docfile::kContents);
        throw error;
    }
    CArchive ar(&contents, CArchive::load | CArchive::bNoFlushOnDelete, kArchiveBuffer);
    try {
        legacy_contents::ReadHeader(ar);
        m_docRecord = legacy_contents::ReadDocRecord(ar);
        // HasPassword looks at these flags, so they must be set before it is first asked below.
        m_docFlags = LoadU32(m_docRecord.data());
        // One byte of the document record tells whether form information comes next in the
        // archive. The read position depends on it: reading or skipping wrongly would shift
        // everything after it.
        if (m_docRecord[legacy_contents::kFormFollowsOffset] != 0)
            m_formInfo = legacy_contents::ReadFormInfo(ar);

        if (HasPassword()) {
            int accepted = 0;
            {
                // The inner block ends the prompt's scope before the load continues, so the
                // remaining reading runs with the busy state restored.
                PromptNotBusy prompt;
                KVDocPassword password(s_passwordDialogFactory ? s_passwordDialogFactory() : nullptr);
                accepted = password.CheckOnOpen(m_digest, m_docRecord[legacy_contents::kPasswordCheckOffset]);
            }
            // A refused password is not an error: both objects are closed normally and 0 is
            // returned. The document record, flags and form information read so far stay in the
            // members.
            if (accepted == 0) {
                ar.Close();
                contents.Close();
                return 0;
            }
        }

        // A damaged "Attribute" does not stop the load: what was read before the damage stays.
        if (!m_readStream)
            AfxThrowUserException();
        ReadNamedStream(m_sourceStorage, docfile::kAttribute, *m_readStream, m_attributes,
                        HasPassword() ? m_digest : nullptr, HasPassword() ? kPasswordDigestSize : 0);

        legacy_contents::AttachList attachments = legacy_contents::ReadAttachList(ar);
        m_attachHeader = std::move(attachments.header);
        m_attachItems = std::move(attachments.items);

        ReadPages(ar, docfile::kMasterPrefix, m_masterPages);
        ReadPages(ar, u"", m_bodyPages);

        // The phase is set before each of the two last streams and cleared only after both
        // succeed. When "Image Stack" fails, for example, GetLoadPhase still gives kImageStack
        // after the exception, and the pages and anchored frames are already in the model.
        m_loadPhase = LoadPhase::kAnchoredFrames;
        ReadStream(docfile::kAnchoredFrame, m_anchoredFrames);
        m_loadPhase = LoadPhase::kImageStack;
        ReadStream(docfile::kImageStack, m_imageStack);
        m_loadPhase = LoadPhase::kNone;

        ar.Close();
    } catch (...) {
        // Abort closes without raising a further exception, so the one being handled reaches the
        // caller. The archive goes first because it works on the file.
        ar.Abort();
        contents.Abort();
        throw;
    }
    contents.Close();
    return 1;
}

void KVLegacyDoc::WriteStream(LPCTSTR name, CObject& object)
{
    if (!m_readStream)
        AfxThrowUserException();
    WriteNamedStream(m_sourceStorage, name, *m_readStream, object, nullptr, 0);
}

void KVLegacyDoc::Save()
{
    if (!m_sourceStorage)
        AfxThrowUserException();
    ScopedSerializingRoot root(m_sourceStorage);

    COleStreamFile contents;
    CFileException error;
    if (!contents.CreateStream(m_sourceStorage, docfile::kContents, docfile::kCreateStream, &error)) {
        if (error.m_cause == CFileException::fileNotFound)
            AfxThrowArchiveException(CArchiveException::badSchema, docfile::kContents);
        throw error;
    }
    CArchive ar(&contents, CArchive::store | CArchive::bNoFlushOnDelete, kArchiveBuffer);
    try {
        const auto header = docfile::BuildHeader("5.00", 0, 7, 7);
        ar.Write(header.data(), static_cast<UINT>(header.size()));
        // The record is written at its fixed size whatever the member holds: a shorter one is
        // filled up with zeros, a longer one is cut.
        std::vector<BYTE> record(legacy_contents::kDocRecordSize, 0);
        std::copy_n(m_docRecord.begin(), std::min(m_docRecord.size(), record.size()), record.begin());
        WriteRecordBytes(ar, legacy_contents::kDocRecordTag, record);
        if (record[legacy_contents::kFormFollowsOffset] && m_formInfo)
            m_formInfo->Store(ar);

        WriteStream(docfile::kAttribute, m_attributes);

        std::vector<BYTE> list(4, 0);
        if (m_attachHeader && m_attachHeader->HasBody())
            std::copy_n(m_attachHeader->BodyIfAny(), 4, list.begin());
        // The first word is replaced by the number of items really held, while the other two bytes
        // stay as they were read.
        StoreU16(list.data(), static_cast<WORD>(m_attachItems.size()));
        WriteRecordBytes(ar, legacy_contents::kAttachListTag, list);
        for (const auto& item : m_attachItems)
            item->Store(ar);

        // Master pages come before body pages, the order in which Load reads the two counts.
        for (auto [prefix, pages] : {std::pair<LPCTSTR, std::vector<std::unique_ptr<KVLegacyPage>>*>{docfile::kMasterPrefix, &m_masterPages},
                                     {u"", &m_bodyPages}}) {
            std::vector<BYTE> count(4, 0);
            StoreU32(count.data(), static_cast<DWORD>(pages->size()));
            WriteRecordBytes(ar, legacy_contents::kPageCountTag, count);
            for (size_t i = 0; i < pages->size(); ++i) {
                // The count already written promises a stream for each index, so an empty slot
                // stops the save.
                if (!(*pages)[i])
                    AfxThrowUserException();
                CString name;
                name.Format(docfile::kPageStreamFormat, prefix, static_cast<int>(i));
                WriteStream(name, *(*pages)[i]);
            }
        }
        WriteStream(docfile::kAnchoredFrame, m_anchoredFrames);
        WriteStream(docfile::kImageStack, m_imageStack);
        // Closing flushes what the archive still buffers, so it has to come before the final
        // commit.
        ar.Close();
    } catch (...) {
        ar.Abort();
        contents.Abort();
        throw;
    }
    contents.Close();
    // With this flag the commit fails if another opening of the storage has committed changes in
    // the meantime, instead of overwriting them.
    const HRESULT hr = m_sourceStorage->Commit(STGC_ONLYIFCURRENT);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}
