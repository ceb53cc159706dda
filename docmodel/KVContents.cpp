/*
 * Stores a document body to named streams under one root storage, or loads it from them. Serialize
 * takes both directions in the same order: the "Contents" archive, the "Attribute" tables, the
 * page arrays, the two frame lists and the image list. The page arrays call back through
 * BodyStreams into ReadStream and WriteStream. While StorePages runs, m_compressor is set and
 * WriteStream hands serialized bytes to the pool; otherwise streams go one at a time through the
 * shared m_stream, so each is closed or aborted before the next opens. The caller sets m_root
 * first and keeps it alive throughout.
 */
#include "docmodel/KVContents.h"

#include <algorithm>
#include <functional>
#include <string>

#include "docmodel/ByteVectorFile.h"
#include "docmodel/CLabel.h"
#include "docmodel/CPresentObj.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/DocInfoRecord.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVAttach.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameRecordInfo.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/KVScript.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/PagePrecompressor.h"
#include "docmodel/StreamCompressorPool.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/Storage.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr DWORD kDocInfoTag = 0x10000000;
constexpr DWORD kDocInfoSize = 572;
constexpr int kStoredTextUnits = 259;
constexpr const char16_t* kPageStreamPrefixes[3] = {u"Master", u"", u"Web"};

// Hands a part of the body to the stream functions, which serialize a CObject.
class StreamPart : public CObject {
public:
    // The callable is held by value, but the ones made in Serialize capture the body's pointer, so
    // a part must not outlive the body.
    template <typename F> explicit StreamPart(F f) : m_serialize(std::move(f)) {}
    void Serialize(CArchive& ar) override { m_serialize(ar); }

private:
    std::function<void(CArchive&)> m_serialize;
};

}  // namespace

KVContents::KVContents()
    : m_imageStack(NewDocumentImageList()),
      m_pagination(std::make_unique<KVPagination>()),
      m_typesetInfo(std::make_unique<KVTypesetInfo>()),
      m_fonts(std::make_unique<KVFontArray>()),
      m_paraAtts(std::make_unique<KVParaAttArray>()),
      m_textAtts(std::make_unique<KVTextAttArray>()),
      m_fields(std::make_unique<KVFieldArray>()),
      m_grapAtt(std::make_unique<KVGrapAtt>()),
      m_masterFrames(std::make_unique<KVFrameList>()),
      m_bodyFrames(std::make_unique<KVFrameList>()),
      m_bullets(std::make_unique<KVBulletArray>()),
      m_attachments(std::make_unique<KVAttachArray>()),
      m_kivOp(std::make_unique<KVKivOp>()),
      m_label(std::make_unique<CLabel>()),
      m_scripts(std::make_unique<KVScriptList>()),
      m_presentObj(std::make_unique<CPresentObj>())
{
    KVAppEnv* env = GetAppEnv();
    // Without an application environment the style array is built from a null default set.
    m_styles = std::make_unique<KVStyleAttArray>(env ? env->defaultStyles.get() : nullptr);
    auto pages = [this](const char16_t* prefix) {
        auto array = std::make_unique<KVPageArray>(nullptr);
        // The array keeps bare pointers to the body and to its named streams. Both outlive it,
        // because the body owns the array and copying a body is disabled.
        array->m_contents = this;
        array->m_prefix = prefix;
        array->m_streams = &m_namedStreams;
        return array;
    };
    m_masterPages = pages(kPageStreamPrefixes[0]);
    m_bodyPages = pages(kPageStreamPrefixes[1]);
    m_webPages = pages(kPageStreamPrefixes[2]);
    // The importer adds the body and master pages it needs.
    m_masterPages->RemoveAll();
    m_bodyPages->RemoveAll();
    if (KVPage* web = m_webPages->GetAt(0)) {
        web->m_paper->m_height = MillimetresToTwips(kWebPageHeightMm);
        web->m_paper->m_margins = RECT{kWebPageMargin, kWebPageMargin, kWebPageMargin, kWebPageMargin};
    }
    m_kivOp->BindContents(this);
}

KVContents::~KVContents() = default;

KVFrame* KVContents::FindAnchoredFrame(DWORD frameNumber) const
{
    return m_bodyFrames->FindByNumber(frameNumber);
}

KVLine* KVContents::GetFirstTextLine() const
{
    for (int i = 0; i < m_bodyPages->GetSize(); ++i)
        if (KVPage* page = m_bodyPages->GetAt(i))
            if (KVLine* line = page->GetFirstLine())
                return line;
    return nullptr;
}

void KVContents::Serialize(CArchive& ar)
{
    if (!m_root)
        AfxThrowUserException();
    // Record information belongs to the previous contents, so it is dropped before either
    // direction starts.
    m_recordInfo.reset();
    m_attachments->SetRootStorage(m_root);
    // The lists need the body set before SerializeImport runs on them below.
    for (KVFrameList* list : {m_bodyFrames.get(), m_masterFrames.get()})
        list->m_pImportBody = this;
    StreamPart bodyFrames([this](CArchive& a) { m_bodyFrames->SerializeImport(a); });
    StreamPart masterFrames([this](CArchive& a) { m_masterFrames->SerializeImport(a); });

    if (ar.IsStoring()) {
        // "Contents" goes first because it carries the page counts; loading must know them before
        // the page arrays read their streams.
        StoreContents(ar);
        StoreAttribute();
        StorePages(ar);
        WriteStream(docfile::kAnchoredFrame, bodyFrames);
        WriteStream(docfile::kMasterAnchoredFrame, masterFrames);
        // The image stream is written and read on the same condition, so a body without an image
        // list touches no such stream in either direction.
        if (m_imageStack)
            WriteStream(docfile::kImageStack, *m_imageStack.List());
        return;
    }
    LoadContents(ar);
    LoadAttribute();
    m_masterPages->SerializeForContents(ar);
    m_bodyPages->SerializeForContents(ar);
    m_webPages->SerializeForContents(ar);
    ReadStream(docfile::kAnchoredFrame, bodyFrames);
    ReadStream(docfile::kMasterAnchoredFrame, masterFrames);
    if (m_imageStack)
        ReadStream(docfile::kImageStack, *m_imageStack.List());
}

// ---- "Contents" ----

void KVContents::LoadContents(CArchive& ar)
{
    bool is900 = false;
    docfile::ReadHeader(ar, false, m_formatVersion, is900);

    KVRecordPtr info(CreateRecord());
    if (!info)
        AfxThrowMemoryException();
    // Tag and body size are filled in before the read, and a result of 0 from ReadRecord ends the
    // load with the user exception.
    info->tag = kDocInfoTag;
    info->bodySize = kDocInfoSize;
    if (ReadRecord(ar, info.get()) == 0)
        AfxThrowUserException();
    ByteReader r = RecordBody(*info, kDocInfoSize);
    // The record's own fields go straight into this body; the returned byte tells whether form
    // information follows in the archive. When it is 1 the form has to be read here, or the
    // attachments would start at the wrong position.
    const BYTE formFollows = DocInfoRecord<KVContents>::Load(*this, r);
    // Dropped first, so that loading a file without a form over a body that had one leaves none.
    // The new form is kept only once it has been read completely.
    m_formInfo.reset();
    if (formFollows == 1) {
        auto form = std::make_unique<KVFormInfo>();
        form->Serialize(ar);
        m_formInfo = std::move(form);
    }

    m_attachments->Serialize(ar);
    m_masterPages->SerializeCount(ar);
    m_bodyPages->SerializeCount(ar);
    m_webPages->SerializeCount(ar);
}

void KVContents::StoreContents(CArchive& ar)
{
    DocInfoRecord<KVContents>::StoreContents(ar, *this, kDocInfoTag);
}

// ---- "Attribute" ----

void KVContents::SerializeAttributeEntries(CArchive& ar)
{
    // This sequence is the layout of the stream. Storing and loading share it, so moving, adding
    // or dropping an entry shifts everything after it and breaks files already written.
    m_pagination->Serialize(ar);
    m_typesetInfo->Serialize(ar);
    m_fonts->Serialize(ar);
    m_paraAtts->Serialize(ar);
    m_textAtts->Serialize(ar);
    if (ar.IsStoring()) {
        m_styles->m_writeFilter = 6;
        m_styles->Serialize(ar);
    } else {
        // The body keeps the styles it was built with; the stored ones are only passed over.
        KVStyleAttArray passedOver;
        passedOver.m_writeFilter = 2;
        // The styles must still be read in full, because the field array begins where they end.
        passedOver.Serialize(ar);
    }
    m_fields->Serialize(ar);
    m_grapAtt->Serialize(ar);
    m_bullets->Serialize(ar);
    m_kivOp->Serialize(ar);
    m_tableEditor.Serialize(ar);
    m_label->Serialize(ar);
    m_scripts->Serialize(ar);
    m_presentObj->Serialize(ar);
}

bool KVContents::LoadAttribute()
{
    CFileException error;
    // A stream that cannot be opened raises the file exception, while a failure among its entries
    // is swallowed further down and reported as false. Serialize ignores that result and goes on
    // to the pages.
    if (!m_stream.OpenStream(m_root, docfile::kAttribute, docfile::kOpenStream, &error))
        throw error;
    if (!m_stream.OpenForRead(TRUE, nullptr, 0))
        AfxMessageBox(kIdCannotStartDecompressing);
    CArchive ar(&m_stream, CArchive::load | CArchive::bNoFlushOnDelete);
    try {
        SerializeAttributeEntries(ar);
        // The archive does not flush when destroyed, so it is closed explicitly, and before the
        // stream it runs over.
        ar.Close();
        m_stream.Close();
    } catch (const CException&) {
        // What was read stays; the rest of the body is still read.
        ar.Abort();
        m_stream.Abort();
        return false;
    }
    return true;
}

void KVContents::StoreAttribute()
{
    CFileException error;
    if (!m_stream.CreateStream(m_root, docfile::kAttribute, docfile::kCreateStream, &error))
        throw error;
    if (!m_stream.OpenForWrite(TRUE, nullptr, 0)) {
        // Written uncompressed the stream could never be read back: the file fails here
        // rather than being reported as written.
        AfxMessageBox(kIdCannotStartCompressing);
        m_stream.Abort();
        AfxThrowUserException();
    }
    {
        // The inner block ends the archive's life before the stream is closed below it.
        CArchive ar(&m_stream, CArchive::store | CArchive::bNoFlushOnDelete);
        try {
            SerializeAttributeEntries(ar);
            ar.Close();
        } catch (const CException&) {
            // A file without its tables is no document: the write fails as a whole.
            ar.Abort();
            m_stream.Abort();
            AfxThrowUserException();
        }
    }
    m_stream.Close();
    // This commit stands outside the handler, so its OLE exception reaches the caller as it is. In
    // WriteStream and StoreCompressedStream a failed commit is turned into the user exception
    // instead.
    Commit();
}

// ---- named streams ----

void KVContents::Commit()
{
    if (!m_commitEachStream)
        return;
    // With this flag the commit fails, rather than overwriting, if the storage was changed by
    // someone else since it was opened.
    const HRESULT hr = m_root->Commit(STGC_ONLYIFCURRENT);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

void KVContents::StorePages(CArchive& ar)
{
    // The page streams are most of the file and of the time it takes to write: each is
    // compressed on a worker while the next page is serialized.
    StreamCompressorPool pool;
    // Setting the pointer switches WriteStream to the pool for the calls below. It points at a
    // local, so both ways out must clear it; the frame and image streams that follow then take the
    // direct path.
    m_compressor = &pool;
    try {
        m_masterPages->SerializeForContents(ar);
        m_bodyPages->SerializeForContents(ar);
        m_webPages->SerializeForContents(ar);
        // Streams still being compressed are collected here, while the pool exists. Before this
        // call some pages may not have reached the storage yet.
        pool.TakeAll(
            [this](StreamCompressorPool::Result& r) { StoreCompressedStream(r.name, r.bytes, r.compressed); });
    } catch (...) {
        m_compressor = nullptr;
        m_precompressor.reset();
        throw;
    }
    // The offered pages end with this store as well; a later offer starts a new precompressor.
    m_compressor = nullptr;
    m_precompressor.reset();
}

void KVContents::PrecompressPage(KVPage& page)
{
    if (!m_precompressor) {
        // With no core beside this one the offers would only serialize each page twice.
        if (m_precompressDeclined || !StreamCompressorPool::WorkersRunBeside()) {
            m_precompressDeclined = true;
            return;
        }
        m_precompressor = std::make_unique<PagePrecompressor>();
    }
    m_precompressor->Offer(page);
}

void KVContents::StoreCompressedStream(const CString& name, const std::vector<BYTE>& bytes, bool compressed)
{
    // A plain stream file is used because the bytes are already coded; m_stream in writing mode
    // would compress them a second time.
    COleStreamFile file;
    CFileException error;
    if (!file.CreateStream(m_root, name, docfile::kCreateStream, &error))
        throw error;
    try {
        // What a compressing stream does when its tables cannot be had: it says so and passes
        // the bytes through.
        if (!compressed)
            AfxMessageBox(u"Not enough memory.");
        // An empty result still leaves a stream of that name, just without content.
        if (!bytes.empty())
            file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Close();
        Commit();
    } catch (const CException&) {
        file.Abort();
        AfxThrowUserException();
    }
}

void KVContents::WriteStream(LPCTSTR name, CObject& object)
{
    if (m_compressor) {
        // The object is serialized into memory first, so that compression can go on after this
        // call returns without touching the object. The buffer is borrowed from the pool and moves
        // back to it with the submission.
        std::vector<BYTE> plain = m_compressor->TakeBuffer();
        {
            ByteVectorFile file(plain);
            CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
            try {
                object.Serialize(ar);
                ar.Close();
            } catch (const CException&) {
                ar.Abort();
                AfxThrowUserException();
            }
        }
        std::vector<BYTE> packed;
        // If the object was offered earlier and its bytes match what was compressed then, the
        // packed form is submitted at once. Otherwise the plain bytes go to a worker.
        if (m_precompressor && m_precompressor->Take(object, plain, packed))
            m_compressor->SubmitPacked(CString(name), std::move(packed), std::move(plain));
        else
            m_compressor->Submit(CString(name), std::move(plain));
        // Finished results are stored between pages instead of piling up until the end. An
        // exception from here may therefore concern an earlier stream than the one named in this
        // call.
        m_compressor->TakeFinished(
            [this](StreamCompressorPool::Result& r) { StoreCompressedStream(r.name, r.bytes, r.compressed); });
        return;
    }
    CFileException error;
    if (!m_stream.CreateStream(m_root, name, docfile::kCreateStream, &error))
        throw error;
    try {
        m_stream.OpenForWrite(TRUE, nullptr, 0);
        {
            CArchive ar(&m_stream, CArchive::store | CArchive::bNoFlushOnDelete);
            try {
                object.Serialize(ar);
                ar.Close();
            } catch (const CException&) {
                // The archive is abandoned first and the exception passed on, so that the outer
                // handler can abort the stream and raise the user exception.
                ar.Abort();
                throw;
            }
        }
        m_stream.Close();
        Commit();
    } catch (const CException&) {
        m_stream.Abort();
        AfxThrowUserException();
    }
}

void KVContents::ReadStream(LPCTSTR name, CObject& object)
{
    CFileException error;
    // Exceptions leave this method with their type intact, unlike in WriteStream. ReadNamedStream
    // depends on that to tell a missing stream from a damaged one.
    if (!m_stream.OpenStream(m_root, name, docfile::kOpenStream, &error))
        throw error;
    m_stream.OpenForRead(TRUE, nullptr, 0);
    CArchive ar(&m_stream, CArchive::load | CArchive::bNoFlushOnDelete);
    try {
        object.Serialize(ar);
        ar.Close();
        m_stream.Close();
    } catch (const CException&) {
        ar.Abort();
        m_stream.Abort();
        throw;
    }
}

int KVContents::BodyStreams::ReadNamedStream(const CString& name, CObject* object)
{
    if (!object)
        return kFailed;
    try {
        m_body.ReadStream(name, *object);
    } catch (const CFileException& e) {
        // A missing stream gets its own answer, so a page array can treat it differently from one
        // that exists but cannot be read.
        return e.m_cause == CFileException::fileNotFound ? kMissing : kFailed;
    } catch (const CException&) {
        return kFailed;
    }
    return kDone;
}

int KVContents::BodyStreams::HighestPageStream(const CString& prefix)
{
    return HighestPageStreamIndex(m_body.m_root, prefix);
}

int KVContents::BodyStreams::WriteNamedStream(const CString& name, CObject* object)
{
    if (!object)
        AfxThrowInvalidArgException();
    // Write failures come out as exceptions rather than as kFailed, so kDone is the one value
    // returned.
    m_body.WriteStream(name, *object);
    return kDone;
}
