/*
 * Builds the default web page of a converted document and writes the whole model into the target
 * storage. Save keeps the contents stream open while the attribute stream, the pages, the
 * attachments and the named streams are written. The attribute and named streams share the one
 * lent m_stream, so each must be closed or aborted before the next is created, and each is
 * committed as soon as it is complete.
 */
#include "legacy/KVConvertedDoc.h"

#include "docmodel/DocFileLayout.h"
#include "docmodel/DocStorage.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVOleItem.h"
#include "docmodel/KVRecordScope.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/storage/COleStreamFile.h"

namespace {
constexpr int kArchiveBuffer = 4096;
constexpr LONG kWebPaperHeight = 16838 * 1000;  // a thousand A4 pages
constexpr LONG kWebMargin = 113;

// A stream of the target that cannot be created: a missing name gives the bad-schema archive
// exception, anything else the file exception with its cause.
[[noreturn]] void RaiseCreateFailure(const CFileException& error, LPCTSTR name)
{
    if (error.m_cause == CFileException::fileNotFound)
        AfxThrowArchiveException(CArchiveException::badSchema, name);
    AfxThrowFileException(error.m_cause, error.m_lOsError, name);
}


void CommitTarget(IStorage* storage)
{
    // With this flag the commit fails, rather than overwriting, if someone else has committed
    // changes to the storage in the meantime.
    const HRESULT hr = storage->Commit(STGC_ONLYIFCURRENT);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}
}  // namespace

std::unique_ptr<KVConvRecordHolder> KVConvertedDoc::NewFormInfo()
{
    // Counts of 2 at 64 and 3 at 66, for example, announce (2 + 3) x 4 = 20 extra bytes.
    return std::make_unique<KVConvRecordHolder>(0x13000000, 68, extra_rule::U16SumTimes(64, 66, 4));
}

KVConvertedDoc::KVConvertedDoc()
    : m_pagination(0x11012100, 8, extra_rule::U16Product(2, 4)),
      m_paraAtts(0x11011500, 100, 0x11011501, 96),
      m_textAtts(0x11011200, 44, 0x11011201, 40),
      m_scripts(0x11011f00, 4),
      m_attachments(this),
      m_masterPages(this),
      m_bodyPages(this),
      m_webPages(this)
{
    AddDefaultWebPage();
}

KVConvertedDoc::~KVConvertedDoc() = default;

void KVConvertedDoc::AddDefaultWebPage()
{
    KVConvPage* page = m_webPages.Append();
    page->m_paper.height = kWebPaperHeight;
    BYTE* def = page->m_pageDef.data();
    for (size_t offset : {0, 2, 4, 6})
        StoreU16(def + offset, kWebMargin);
    // The text height is the paper height less both margins: 16838000 - 226 = 16837774.
    StoreU32(def + 16, static_cast<DWORD>(kWebPaperHeight - 2 * kWebMargin));
    // Only the height was replaced above, so the width is the one the new page came with; 11906,
    // for example, would give 11680.
    StoreU32(def + 64, static_cast<DWORD>(page->m_paper.width - 2 * kWebMargin));
    for (KVConvHeaderFooter* area : {&page->m_header, &page->m_footer}) {
        // A zeroed body and a style object are both needed here, since a header or footer lacking
        // either cannot be written.
        area->m_record.SetBody(nullptr, 0);
        area->m_style = std::make_unique<KVConvDrawObj>();
        InitBlankAttributes(*area->m_style);
    }
    auto frame = std::make_unique<KVConvFrame>();
    BYTE* record = frame->m_record.Body();
    record[12] = 2;  // body text
    record[13] = 0;
    StoreU32(record + 24, static_cast<DWORD>(kWebMargin));
    StoreU32(record + 28, static_cast<DWORD>(kWebMargin));
    // The frame's size is read back from the page definition so that the two cannot differ.
    StoreU32(record + 32, LoadU32(def + 64));
    StoreU32(record + 36, LoadU32(def + 16));
    // Set before the move, which leaves frame null. The raw pointer stays valid when the page list
    // grows, because the list holds its pages through unique_ptr.
    frame->m_owner = page;
    page->m_bodyFrames.Add(std::move(frame));
}

void KVConvertedDoc::WriteContents(CArchive& ar)
{
    const auto header = docfile::BuildHeader("9.01", 0, docfile::kCurrentFormatVersion,
                                              docfile::kCurrentFormatVersion);
    ar.Write(header.data(), static_cast<UINT>(header.size()));
    // The record starts out empty, so saving a document whose mapping has not built it ends here.
    if (m_docRecord.size() != kDocRecordSize)
        AfxThrowUserException();
    WriteRecordBytes(ar, 0x10000000, m_docRecord);
    // This byte of the document record announces the form record. Flag and holder must be set
    // together: a form held without the flag is not written, and a flag without a form raises the
    // exception.
    if (m_docRecord[kFormFollowsOffset] != 0) {
        if (!m_formInfo)
            AfxThrowUserException();
        m_formInfo->Store(ar);
    }
    m_attachments.SerializeList(ar);
    // Only the page counts go into this stream, in the order master, body, web; the pages
    // themselves follow in streams of their own.
    m_masterPages.SerializeCount(ar);
    m_bodyPages.SerializeCount(ar);
    m_webPages.SerializeCount(ar);
    ar.Flush();
}

void KVConvertedDoc::Save()
{
    if (!m_targetStorage)
        AfxThrowUserException();
    // The embedded-object records find the storage being written through the serializing root.
    ScopedSerializingRoot root(m_targetStorage);

    COleStreamFile contents;
    CFileException error;
    if (!contents.CreateStream(m_targetStorage, docfile::kContents, docfile::kCreateStream, &error))
        RaiseCreateFailure(error, docfile::kContents);
    // The archive does not flush when destroyed, so an exception cannot push half-written data out
    // during unwinding. In return, the success path must call Close.
    CArchive ar(&contents, CArchive::store | CArchive::bNoFlushOnDelete, kArchiveBuffer);
    try {
        WriteContents(ar);
        SaveAttributeStream();
        m_masterPages.SerializePages(ar, docfile::kMasterPrefix);
        m_bodyPages.SerializePages(ar, u"");
        m_webPages.SerializePages(ar, docfile::kWebPrefix);
        // Attachments are copied from the source document's storage, so that document must still
        // be open during Save.
        if (m_sourceDoc && m_attachments.m_header.HasBody() && m_attachments.Count() != 0)
            m_attachments.CopyAttachFiles(ar, m_sourceDoc);
        // The objects passed are members and never null, so 0 can only mean a failed write; the
        // first one stops the chain and the save.
        if (SaveNamedStream(docfile::kAnchoredFrame, &m_bodyFrames) == 0 ||
            SaveNamedStream(docfile::kMasterAnchoredFrame, &m_masterFrames) == 0 ||
            SaveNamedStream(docfile::kImageStack, &m_imageStack) == 0)
            AfxThrowUserException();
        ar.Close();
    } catch (...) {
        // The archive is abandoned before the file it writes to, the same order as closing on
        // success.
        ar.Abort();
        contents.Abort();
        throw;
    }
    contents.Close();
}

void KVConvertedDoc::WriteAttributeRecords(CArchive& ar)
{
    // The order of these calls is the record order of the stream, so rearranging them changes the
    // file layout.
    m_pagination.Store(ar);
    m_typeset.Serialize(ar);
    m_fonts.Serialize(ar);
    m_paraAtts.Serialize(ar);
    m_textAtts.Serialize(ar);
    m_styles.Serialize(ar);
    m_fields.Serialize(ar);
    m_grapAtt.Serialize(ar);
    m_bullets.Serialize(ar);
    m_kivOp.Serialize(ar);
    m_tableEditorRecord.Serialize(ar);
    m_label.Serialize(ar);
    // Scripts are never carried over: the list is always written empty.
    StoreU32(m_scripts.Body(), 0);
    // This holder has no extra rule, so a block left in it would be written in full behind a count
    // of zero.
    m_scripts.DropExtra();
    m_scripts.Store(ar);
    m_presentObj.Serialize(ar);
}

bool KVConvertedDoc::SaveAttributeStream()
{
    if (!m_targetStorage || !m_stream)
        AfxThrowUserException();
    CFileException error;
    // Creation stays outside the try block, so its failure reaches the caller as an exception
    // instead of becoming false.
    if (!m_stream->CreateStream(m_targetStorage, docfile::kAttribute, docfile::kCreateStream, &error))
        RaiseCreateFailure(error, docfile::kAttribute);
    CArchive ar(m_stream, CArchive::store | CArchive::bNoFlushOnDelete, kArchiveBuffer);
    try {
        if (!m_stream->OpenForWrite(TRUE, nullptr, 0))
            AfxThrowMemoryException();
        WriteAttributeRecords(ar);
        // The order matters: closing the archive hands its last buffered bytes to the stream,
        // closing the stream completes it, and only then is there something whole to commit.
        ar.Close();
        m_stream->Close();
        CommitTarget(m_targetStorage);
    } catch (const CException&) {
        // A failed commit also ends up here. Exceptions not derived from CException pass through
        // to the caller.
        ar.Abort();
        m_stream->Abort();
        return false;
    }
    return true;
}

int KVConvertedDoc::SaveNamedStream(LPCTSTR name, const KVConvStorable* object)
{
    // Checked before anything is created, so a null object leaves no empty stream in the storage.
    if (!object)
        return 0;
    if (!m_targetStorage || !m_stream)
        AfxThrowUserException();
    CFileException error;
    if (!m_stream->CreateStream(m_targetStorage, name, docfile::kCreateStream, &error))
        RaiseCreateFailure(error, name);
    CArchive ar(m_stream, CArchive::store | CArchive::bNoFlushOnDelete, kArchiveBuffer);
    try {
        if (!m_stream->OpenForWrite(TRUE, nullptr, 0))
            AfxThrowMemoryException();
        object->Serialize(ar);
        ar.Close();
        m_stream->Close();
        CommitTarget(m_targetStorage);
    } catch (const CException&) {
        // Aborting both lets go of the shared stream, which the next call creates anew.
        ar.Abort();
        m_stream->Abort();
        return 0;
    }
    return 1;
}
