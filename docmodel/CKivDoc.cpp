#include "docmodel/CKivDoc.h"
#include "docmodel/ContentsTeardown.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "docmodel/CLabel.h"
#include "docmodel/CPresentObj.h"
#include "docmodel/DocFileLayout.h"
#include "docmodel/DocInfoRecord.h"
#include "docmodel/DocStorage.h"
#include "docmodel/FileNameServices.h"
#include "docmodel/FramePageNumbers.h"
#include "docmodel/KFCache.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVAttach.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVDocPassword.h"
#include "docmodel/KVDocPrompts.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVOleItem.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/KVScript.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVSummInfo.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/OlderVersionOpening.h"
#include "docmodel/PictureFrameServices.h"
#include "docmodel/ProcessFlags.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/base/FileSystem.h"
#include "platform/base/MulDiv.h"
#include "platform/base/WriteFaults.h"
#include "platform/storage/COleStreamFile.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_DYNCREATE(CKivDoc, CDocument)

namespace {
// Documents whose pictures reach this size keep their undo history when saved.
constexpr ULONGLONG kKeepHistoryPictureBytes = 10'000'000;


constexpr UINT kIdDocInfoUnreadable = 9641;
constexpr UINT kIdFrameListUnreadable = 170;
constexpr UINT kIdImageStackUnreadable = 172;
constexpr UINT kIdImageStackUnwritable = 173;
constexpr DWORD kOpenContentsCreating = 0x1010;
constexpr int kArchiveBuffer = 4096;
constexpr const char16_t* kPageStreamPrefixes[3] = {u"Master", u"", u"Web"};

LONG g_documentSerial = 0;

// Hands a part of the document to the named-stream helpers, which serialize a CObject.
class StreamPart : public CObject {
public:
    template <typename F> explicit StreamPart(F f) : m_serialize(std::move(f)) {}
    void Serialize(CArchive& ar) override { m_serialize(ar); }

private:
    std::function<void(CArchive&)> m_serialize;
};

// Counts the message boxes shown while it lives and passes each on to the presenter before it.
class BoxCounter : public MessageBoxPresenter {
public:
    BoxCounter() : m_previous(SetMessageBoxPresenter(this)) {}
    ~BoxCounter() override { SetMessageBoxPresenter(m_previous); }
    BoxCounter(const BoxCounter&) = delete;
    BoxCounter& operator=(const BoxCounter&) = delete;

    int Show(HWND owner, const CString& text, const CString& caption, UINT flags) override
    {
        ++m_count;
        if (m_previous)
            return m_previous->Show(owner, text, caption, flags);
        SetMessageBoxPresenter(nullptr);
        const int answer = MessageBoxW(owner, text, caption, flags);
        SetMessageBoxPresenter(this);
        return answer;
    }
    int Count() const { return m_count; }

private:
    MessageBoxPresenter* m_previous;
    int m_count = 0;
};

char16_t Fold(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Paths name the same file when they differ only in the case of their letters.
bool SamePath(const CString& a, const CString& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    for (int i = 0; i < a.GetLength(); ++i)
        if (Fold(static_cast<LPCTSTR>(a)[i]) != Fold(static_cast<LPCTSTR>(b)[i]))
            return false;
    return true;
}

// Writes one compressed stream without committing: the document commits once, when every
// stream is in place, so that a failure part way leaves the file as it was.
void WriteStream(IStorage* storage, LPCTSTR name, CObject& object, const BYTE* key, UINT keyLength)
{
    if (CKivDoc::s_saveStepHook)
        CKivDoc::s_saveStepHook(name);
    KVCompressedStream stream;
    WriteCompressedStream(storage, name, stream, object, key, keyLength);
}

// Reads one compressed stream; a stream that is missing or cannot be read ends the load.
void ReadRequiredStream(IStorage* storage, LPCTSTR name, CObject& object, const BYTE* key,
                        UINT keyLength)
{
    KVCompressedStream stream;
    ReadCompressedStream(storage, name, stream, object, key, keyLength);
}

// Reads one compressed stream for a page array: kMissing when the storage has no such stream,
// kFailed when it cannot be opened or read.
int ReadNamedCompressedStream(IStorage* storage, const CString& name, CObject& object, const BYTE* key,
                              UINT keyLength, int bufferSize = 4096)
{
    KVCompressedStream stream;
    CFileException error;
    if (!stream.OpenStream(storage, name, docfile::kOpenStream, &error))
        return error.m_cause == CFileException::fileNotFound ? KVNamedStreams::kMissing : KVNamedStreams::kFailed;
    stream.OpenForRead(TRUE, key, keyLength);
    CArchive ar(&stream, CArchive::load | CArchive::bNoFlushOnDelete, bufferSize);
    try {
        object.Serialize(ar);
        ar.Close();
        stream.Close();
    } catch (const CException&) {
        ar.Abort();
        stream.Abort();
        return KVNamedStreams::kFailed;
    }
    return KVNamedStreams::kDone;
}

// The anchored-frame lists are read outside any page stream: their frames find their page in the
// document being loaded, by page array and 1-based number. A frame whose page is not there is
// dropped by its list.
class AnchoredFramePages {
public:
    explicit AnchoredFramePages(CKivDoc& doc) : m_previous(FrameServices().findPage), m_saved(s_doc)
    {
        s_previous = m_previous;
        s_doc = &doc;
        FrameServices().findPage = &Find;
    }
    ~AnchoredFramePages()
    {
        FrameServices().findPage = m_previous;
        s_previous = m_previous;
        s_doc = m_saved;
    }
    AnchoredFramePages(const AnchoredFramePages&) = delete;
    AnchoredFramePages& operator=(const AnchoredFramePages&) = delete;

private:
    static KVPage* Find(CArchive& ar, int arrayKind, LONG number)
    {
        if (s_previous)
            if (KVPage* page = s_previous(ar, arrayKind, number))
                return page;
        if (!s_doc)
            return nullptr;
        KVPageArray* pages = arrayKind == 0   ? s_doc->m_bodyPages.get()
                             : arrayKind == 1 ? s_doc->m_masterPages.get()
                             : arrayKind == 2 ? s_doc->m_webPages.get()
                                              : nullptr;
        if (!pages || number < 1 || number > pages->GetSize())
            return nullptr;
        return pages->GetAt(static_cast<int>(number - 1));
    }

    static inline CKivDoc* s_doc = nullptr;
    static inline KVPage* (*s_previous)(CArchive&, int, LONG) = nullptr;
    KVPage* (*m_previous)(CArchive&, int, LONG);
    CKivDoc* m_saved;
};

}  // namespace

CKivDoc::CKivDoc()
    : m_undoManager(std::make_unique<KVUndoManager>(512)),
      m_caret(std::make_unique<KVCaret>()),
      m_fontCache(std::make_unique<KVFontCache>())
{
    CreateContents();
    ResetFields();
}

CKivDoc::~CKivDoc()
{
    DestroyContents();
    ReleaseRoot();
    if (!m_tempSourcePath.IsEmpty())
        DeleteFileW(m_tempSourcePath);
}

void CKivDoc::CreateContents()
{
    m_serial = ++g_documentSerial;
    m_summInfo = std::make_unique<KVSummInfo>();
    m_pagination = std::make_unique<KVPagination>();
    m_typesetInfo = std::make_unique<KVTypesetInfo>();
    m_fonts = std::make_unique<KVFontArray>();
    m_paraAtts = std::make_unique<KVParaAttArray>();
    m_textAtts = std::make_unique<KVTextAttArray>();
    KVAppEnv* env = GetAppEnv();
    m_styles = std::make_unique<KVStyleAttArray>(env ? env->defaultStyles.get() : nullptr);
    m_fields = std::make_unique<KVFieldArray>(this);
    m_grapAtt = std::make_unique<KVGrapAtt>();
    m_masterFrames = std::make_unique<KVFrameList>();
    m_bodyFrames = std::make_unique<KVFrameList>();
    m_attachments = std::make_unique<KVAttachArray>();
    // The new edit context takes over the view of the old one.
    auto kivOp = std::make_unique<KVKivOp>();
    if (m_kivOp)
        kivOp->m_view = m_kivOp->m_view;
    kivOp->m_document = this;
    m_kivOp = std::move(kivOp);
    m_presentObj = std::make_unique<CPresentObj>();
    m_bullets = std::make_unique<KVBulletArray>();
    m_label = std::make_unique<CLabel>();
    m_scripts = std::make_unique<KVScriptList>();
    m_formInfo.reset();
    auto pages = [this](const char16_t* prefix) {
        auto array = std::make_unique<KVPageArray>(this);
        array->m_prefix = prefix;
        array->m_streams = &m_namedStreams;
        return array;
    };
    m_masterPages = pages(kPageStreamPrefixes[0]);
    m_bodyPages = pages(kPageStreamPrefixes[1]);
    m_webPages = pages(kPageStreamPrefixes[2]);
    m_imageStack.reset(NewDocumentImageList());
    m_tableEditor.OnContentsDiscarded();
}

namespace {
int g_destroyingContents = 0;
}  // namespace

bool IsAnyDocumentDestroyingContents() { return g_destroyingContents > 0; }

void CKivDoc::DestroyContents()
{
    struct Destroying {
        Destroying() { ++g_destroyingContents; }
        ~Destroying() { --g_destroyingContents; }
    } destroying;
    // The history refers to the lines and frames about to go (and gives retired pictures back
    // to the image list): it goes first.
    if (m_undoManager)
        m_undoManager->Clear();
    // Selections name frames about to go: they forget them while the frames still exist.
    EmptySelections();
    // The caret and the insertion position name lines about to go.
    if (m_caret)
        m_caret->Reset();
    m_insertLine = nullptr;
    m_insertOffset = 0;
    m_webPages.reset();
    m_bodyPages.reset();
    m_masterPages.reset();
    m_formInfo.reset();
    m_scripts.reset();
    m_label.reset();
    m_bullets.reset();
    m_presentObj.reset();
    m_attachments.reset();
    m_bodyFrames.reset();
    m_masterFrames.reset();
    m_grapAtt.reset();
    m_fields.reset();
    m_styles.reset();
    m_textAtts.reset();
    m_paraAtts.reset();
    m_fonts.reset();
    m_typesetInfo.reset();
    m_pagination.reset();
    m_summInfo.reset();
    m_imageStack.reset();  // last: picture frames give their references back to it
}

void CKivDoc::ResetFields()
{
    m_flags = m_flags2 = 0;
    m_backgroundPicture = 0;
    m_backgroundColour = static_cast<COLORREF>(-1);
    m_backgroundRect = RECT{};
    m_pageBackground.Reset();
    m_storedText = CString();
    const BYTE optionBytes[4] = {0, 0, 1, 27};
    std::copy(std::begin(optionBytes), std::end(optionBytes), m_optionBytes);
    m_optionWord = 0;
    m_frameCounter = 0;
    m_freedPageFrameNumbers.clear();
    m_removedNoteAreas.clear();
    m_bodyNumbersForNoteAreas.clear();
    m_removedPages.clear();
    m_docType = 0;
    m_formatVersion = docfile::kCurrentFormatVersion;
    m_bNewDocument = m_bOpened = FALSE;
    std::fill(std::begin(m_digest), std::end(m_digest), 0);
    m_checkByte = m_storedByte = 0;
    m_bRemember = TRUE;
    m_bSameFile = FALSE;
    m_renderingWhole = 0;
}

void CKivDoc::DeleteContents()
{
    // The root storage is not touched here: whoever replaces the contents releases or keeps
    // it, so that a storage is never forgotten while still open. What was copied from the
    // contents stays on the clipboard for the next ones, made independent of these first.
    HandClipDataOver(this);
    DestroyContents();
    CreateContents();
    ResetFields();
}

void CKivDoc::InitDefaultPages()
{
    KVAppEnv* env = GetAppEnv();
    for (KVPageArray* pages : {m_bodyPages.get(), m_masterPages.get(), m_webPages.get()}) {
        KVPage* first = pages->GetAt(0);
        if (!first)
            continue;
        if (env && env->defaultPaper) {
            const KVPaperSize& paper = *env->defaultPaper;
            first->m_paper->m_width = paper.m_width;
            first->m_paper->m_height = paper.m_height;
            first->m_paper->m_kind = paper.m_kind;
            first->m_paper->m_landscape = paper.m_landscape;
            first->m_paper->m_option = paper.m_option;
            first->m_paper->m_margins = paper.m_margins;
        }
        if (pages == m_webPages.get())
            ApplyWebPaper(first);
        if (!first->GetFirstFrame())
            first->CreateColumnFrames();
    }
    // The text of a new document: one empty paragraph with the default attributes, so that there
    // is a place to type.
    auto firstParagraphs = [this] {
        for (KVPageArray* pages : {m_bodyPages.get(), m_webPages.get()})
            if (KVPage* first = pages->GetAt(0))
                InitFrameLines(first->GetFirstFrame(), FALSE);
    };
    if (!env) {
        firstParagraphs();
        return;
    }
    KVTextAtt text = env->defaultTextAtt;
    KVFontArray& fonts = *m_fonts;
    if (env->koreanFace[0])
        text.faceWide = static_cast<WORD>(fonts.FindOrAddFaceName(CString(env->koreanFace)));
    if (env->latinFace[0])
        text.faceLatin = static_cast<WORD>(fonts.FindOrAddFaceName(CString(env->latinFace)));
    m_textAtts->ElementAt(0) = text;
    m_paraAtts->ElementAt(0) = env->defaultParaAtt;
    auto setBit = [&](DWORD bit, LONG on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); };
    setBit(0x00000004, env->newDocFlagB);
    setBit(0x00000008, env->newDocFlagC);
    setBit(0x00800000, env->newDocFlagA);
    setBit(0x01000000, env->newDocFlagD);
    firstParagraphs();
}

void CKivDoc::SetModifiedFlag(BOOL modified)
{
    CDocument::SetModifiedFlag(modified);
    if (modified)
        m_flags |= kivdoc_flags::kChangedSinceOpen;
}

void CKivDoc::ShowMarks(BOOL show)
{
    if (show)
        m_flags &= ~kivdoc_flags::kMarksHidden;
    else
        m_flags |= kivdoc_flags::kMarksHidden;
}

void CKivDoc::ResetSummaryInfo()
{
    m_summInfo = std::make_unique<KVSummInfo>();
    m_summInfo->StampNewDocument();
}

const BYTE* CKivDoc::Key() const { return (m_flags & kivdoc_flags::kPassword) ? m_digest : nullptr; }
UINT CKivDoc::KeyLength() const { return (m_flags & kivdoc_flags::kPassword) ? 8 : 0; }

void CKivDoc::ReleaseRoot()
{
    if (m_root)
        m_root->Release();
    m_root = nullptr;
    m_storageFile = CString();
}

BOOL CKivDoc::OnNewDocument()
{
    ReleaseRoot();
    if (!CDocument::OnNewDocument())
        return FALSE;
    if (!m_bodyPages->GetAt(0) || !m_masterPages->GetAt(0))
        return FALSE;
    InitDefaultPages();
    m_styles->ResolveFaces(m_fonts.get());
    m_summInfo->StampNewDocument();
    m_bNewDocument = TRUE;
    return TRUE;
}

// ---- opening ----

void CKivDoc::OpenStorageAndLoad(LPCTSTR path)
{
    ReleaseRoot();
    DeleteContents();
    SetModifiedFlag(TRUE);
    // The opener's look at the header may have left the file open as this open would open it.
    IStorage* root = CurrentVersionKnown::TakeCheckedStorage(path);
    if (!root)
        root = OpenOrCreateStorage(path);
    if (!root)
        AfxThrowOleException(STG_E_FILENOTFOUND);
    m_root = root;
    m_storageFile = path;
    LoadContentsStream();
    CDocument::SetModifiedFlag(FALSE);
}

BOOL CKivDoc::OnOpenDocument(LPCTSTR path)
{
    // A document of an older version opens from its conversion into the current format.
    CString converted;
    IStorage* checked = nullptr;
    switch (ConvertOlderVersionForOpening(path, converted, [this] { return CreatePasswordDialog(); }, &checked)) {
    case older_opening::kRefused:
        return FALSE;
    case older_opening::kConverted:
        if (!m_tempSourcePath.IsEmpty())
            DeleteFileW(m_tempSourcePath);
        m_tempSourcePath = converted;
        path = m_tempSourcePath;
        break;
    default:
        break;
    }
    // The look at the header opened the file as the load opens it: the load takes that storage
    // rather than read and parse the whole file a second time. One not taken goes at the end.
    std::optional<CurrentVersionKnown> known;
    if (checked)
        known.emplace(path, checked);
    BoxCounter boxes;
    try {
        OpenStorageAndLoad(path);
    } catch (CException& e) {
        ReleaseRoot();
        DeleteContents();
        m_is900Layout = false;
        // A reader that gave up without a word (a record head it would not take) still must not
        // leave the user thinking nothing happened.
        if (dynamic_cast<CUserException*>(&e) && boxes.Count() == 0) {
            CFileException unexplained(CFileException::genericException);
            ReportSaveLoadException(path, &unexplained, FALSE, document_ids::kFailedToOpen);
        } else {
            ReportSaveLoadException(path, &e, FALSE, document_ids::kFailedToOpen);
        }
        return FALSE;
    }
    m_flags &= ~kivdoc_flags::kChangedSinceOpen;
    if (m_flags & kBackgroundPictureBits)
        if (DocumentImageServices().setPageBackground)
            DocumentImageServices().setPageBackground(*this, nullptr, static_cast<COLORREF>(-1), m_backgroundPicture);
    m_bOpened = TRUE;
    CDocument::SetModifiedFlag(FALSE);
    return TRUE;
}

void CKivDoc::LoadContentsStream()
{
    COleStreamFile stream;
    CFileException error;
    if (!stream.OpenStream(m_root, docfile::kContents, docfile::kOpenStream, &error)) {
        CFileException second;
        if (!stream.CreateStream(m_root, docfile::kContents, kOpenContentsCreating, &second)) {
            if (error.m_cause == CFileException::fileNotFound)
                AfxThrowArchiveException(CArchiveException::badSchema, docfile::kContents);
            throw error;
        }
    }
    CArchive ar(&stream, CArchive::load | CArchive::bNoFlushOnDelete, kArchiveBuffer);
    try {
        if (stream.GetLength() != 0)
            Serialize(ar);
        ar.Close();
        stream.Close();
    } catch (const CException&) {
        ar.Abort();
        stream.Abort();
        ReleaseRoot();
        DeleteContents();
        throw;
    }
}

void CKivDoc::Serialize(CArchive& ar)
{
    ShowMarks(TRUE);
    // The embedded objects of the pages read and write their storages in this root.
    ScopedSerializingRoot published(m_root);
    m_attachments->SetRootStorage(m_root);
    if (ar.IsStoring()) {
        StoreContents(ar);
        WriteStreams(ar);
    } else {
        try {
            LoadContents(ar);
            SetPageRecordLayout900(m_is900Layout);
            ReadStreams(ar);
        } catch (...) {
            m_is900Layout = false;
            SetPageRecordLayout900(false);
            throw;
        }
    }
    m_is900Layout = false;
    SetPageRecordLayout900(false);
}

void CKivDoc::LoadContents(CArchive& ar)
{
    WORD version = 0;
    bool is900 = false;
    docfile::ReadHeader(ar, true, version, is900);
    m_formatVersion = version;
    m_is900Layout = is900;

    KVRecordPtr info = ReadRecordOrFail(ar, kDocInfoTag, kDocInfoSize, kIdDocInfoUnreadable);
    ByteReader r = RecordBody(*info, kDocInfoSize);
    const BYTE formFollows = DocInfoRecord<CKivDoc>::Load(*this, r);
    if (formFollows == 1) {
        auto form = std::make_unique<KVFormInfo>();
        form->Serialize(ar);
        m_formInfo = std::move(form);
    }

    // The streams of a protected document are keyed with the digest of its password, which
    // the file does not hold: it comes from the entry, checked against the stored check byte.
    // A refused entry shows its message and ends the load with the archive exception.
    std::fill(std::begin(m_digest), std::end(m_digest), 0);
    if (m_flags & kivdoc_flags::kPassword) {
        // The prompt takes input: the busy state of an opening is lifted while it shows.
        const BYTE busy = g_documentBusy;
        g_documentBusy = 0;
        KVDocPassword password(CreatePasswordDialog());
        try {
            password.RequireOnOpen(m_digest, m_checkByte);
        } catch (...) {
            g_documentBusy = busy;
            throw;
        }
        g_documentBusy = busy;
    }

    m_attachments->Serialize(ar);
    m_masterPages->SerializeCount(ar);
    m_bodyPages->SerializeCount(ar);
    m_webPages->SerializeCount(ar);
}

void CKivDoc::StoreContents(CArchive& ar)
{
    DocInfoRecord<CKivDoc>::StoreContents(ar, *this, kDocInfoTag);
}

void CKivDoc::SerializeAttribute(CArchive& ar)
{
    m_pagination->Serialize(ar);
    m_typesetInfo->Serialize(ar);
    m_fonts->Serialize(ar);
    m_paraAtts->Serialize(ar);
    m_textAtts->Serialize(ar);
    if (ar.IsStoring()) {
        m_styles->m_writeFilter = 6;
        m_styles->Serialize(ar);
    } else {
        KVStyleAttArray loaded;
        loaded.m_writeFilter = 2;
        loaded.Serialize(ar);
        m_styles->MergeStyles(m_fonts.get(), loaded, TRUE);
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

void CKivDoc::WriteStreams(CArchive& ar)
{
    StreamPart attribute([this](CArchive& a) { SerializeAttribute(a); });
    WriteStream(m_root, docfile::kAttribute, attribute, Key(), KeyLength());
    m_masterPages->Serialize(ar);
    m_bodyPages->Serialize(ar);
    m_webPages->Serialize(ar);
    if (s_saveStepHook)
        s_saveStepHook(docfile::kAttachFiles);
    {
        CMemFile none;
        CArchive ar(&none, CArchive::store);
        m_attachments->ApplyPending(ar);
        ar.Close();
    }
    RefreshFramePageNumbers(*this);
    WriteStream(m_root, docfile::kAnchoredFrame, *m_bodyFrames, Key(), KeyLength());
    WriteStream(m_root, docfile::kMasterAnchoredFrame, *m_masterFrames, Key(), KeyLength());
    try {
        if (m_imageStack)
            WriteStream(m_root, docfile::kImageStack, *m_imageStack.List(), Key(), KeyLength());
    } catch (const CUserException&) {
        throw;
    } catch (const CException&) {
        AfxMessageBox(kIdImageStackUnwritable);
        AfxThrowUserException();
    }
    if (s_saveStepHook)
        s_saveStepHook(KVSummInfo::StreamName());
    m_summInfo->SetPageCount(std::max(1, m_bodyPages->GetSize()));
    if (m_summInfo->Save(m_root) != 1)
        AfxThrowOleException(STG_E_WRITEFAULT);
}

namespace {
// The page streams of the file a document was opened from, read as the open reads them (its key,
// its page layout, its root for embedded objects), for the pages the open left to read later;
// the storage is kept open for them even when the document moves to another.
class OpenedFileStreams : public KVNamedStreams {
public:
    OpenedFileStreams(IStorage* root, const BYTE* key, UINT keyLength, bool layout900)
        : m_root(root), m_keyed(key && keyLength == sizeof m_key), m_layout900(layout900)
    {
        m_root->AddRef();
        if (m_keyed)
            std::copy_n(key, sizeof m_key, m_key);
    }
    ~OpenedFileStreams() override { m_root->Release(); }
    OpenedFileStreams(const OpenedFileStreams&) = delete;
    OpenedFileStreams& operator=(const OpenedFileStreams&) = delete;

    int ReadNamedStream(const CString& name, CObject* object) override { return ReadWith(name, object, kWholeBuffer); }
    // The page record is some 700 bytes: a small buffer decodes little more.
    int ReadNamedStreamStart(const CString& name, CObject* object) override { return ReadWith(name, object, kStartBuffer); }
    int WriteNamedStream(const CString&, CObject*) override { return kFailed; }

private:
    static constexpr int kWholeBuffer = 4096, kStartBuffer = 1024;

    int ReadWith(const CString& name, CObject* object, int bufferSize)
    {
        if (!object)
            return kFailed;
        ScopedSerializingRoot published(m_root);
        const bool layout900 = IsPageRecordLayout900();
        SetPageRecordLayout900(m_layout900);
        const int result = Read(name, *object, bufferSize);
        SetPageRecordLayout900(layout900);
        return result;
    }

    int Read(const CString& name, CObject& object, int bufferSize)
    {
        return ReadNamedCompressedStream(m_root, name, object, m_keyed ? m_key : nullptr, m_keyed ? sizeof m_key : 0,
                                         bufferSize);
    }

    IStorage* m_root;
    bool m_keyed;
    BYTE m_key[8] = {};
    bool m_layout900;
};

bool HoldsPictures(const KVFrameList* list)
{
    // Without the picture classes nothing can tell: the pages are read at once.
    return !PictureFrameServices().listHoldsPictures || PictureFrameServices().listHoldsPictures(list);
}
}  // namespace

BOOL CKivDoc::HasUnreadPages() const { return m_bodyPages && m_bodyPages->HasUnreadPages(); }

void CKivDoc::FinishReadingPages()
{
    if (m_bodyPages)
        m_bodyPages->FinishReading();
}

// Whether the body pages left unread may wait: nothing read so far shows or binds a picture,
// whose binding to the image stack runs over the whole document (and then waits with them).
bool CKivDoc::LaterPagesMayWait() const
{
    if ((m_imageStack && m_imageStack.List()->GetSize() != 0) || HoldsPictures(m_bodyFrames.get()) || HoldsPictures(m_masterFrames.get()))
        return false;
    for (const KVPageArray* pages : {m_masterPages.get(), m_webPages.get(), m_bodyPages.get()})
        for (int i = 0; i < pages->GetReadCount(); ++i)
            if (const KVPage* page = pages->GetAt(i); page && (HoldsPictures(page->m_bodyList) || HoldsPictures(page->m_objectList)))
                return false;
    return true;
}

void CKivDoc::ReadStreams(CArchive& ar)
{
    StreamPart attribute([this](CArchive& a) { SerializeAttribute(a); });
    ReadRequiredStream(m_root, docfile::kAttribute, attribute, Key(), KeyLength());
    m_masterPages->Serialize(ar);
    if (s_readLaterPagesLater)
        m_bodyPages->ReadLaterPagesFrom(std::make_unique<OpenedFileStreams>(m_root, Key(), KeyLength(), m_is900Layout),
                                        kPagesReadAtOpen);
    m_bodyPages->Serialize(ar);
    m_webPages->Serialize(ar);
    KVCompressedStream stream;
    AnchoredFramePages framePages(*this);
    if (!ReadNamedStream(m_root, docfile::kAnchoredFrame, stream, *m_bodyFrames, Key(), KeyLength()))
        AfxMessageBox(kIdFrameListUnreadable);
    if (!ReadNamedStream(m_root, docfile::kMasterAnchoredFrame, stream, *m_masterFrames, Key(),
                         KeyLength()))
        AfxMessageBox(kIdFrameListUnreadable);
    if (m_imageStack && !ReadNamedStream(m_root, docfile::kImageStack, stream, *m_imageStack.List(), Key(), KeyLength())) {
        m_imageStack.List()->RemoveAll();
        AfxMessageBox(kIdImageStackUnreadable);
    }
    if (m_bodyPages->HasUnreadPages() && !LaterPagesMayWait())
        m_bodyPages->FinishReading();
    // Every embedding picture frame gets a stored image, empty when its own is missing; with
    // pages still to read, once they are.
    if (PictureFrameServices().ensureImages) {
        if (m_bodyPages->HasUnreadPages())
            m_bodyPages->SetAfterLastPage([this] { PictureFrameServices().ensureImages(this); });
        else
            PictureFrameServices().ensureImages(this);
    }
    if (m_summInfo->Load(m_root) != 1)
        ResetSummaryInfo();
}

std::unique_ptr<KVPasswordDlg> CKivDoc::CreatePasswordDialog()
{
    return std::make_unique<KVPasswordDlg>();
}

// ---- saving ----

void CKivDoc::SaveContentsStream(CObject* object)
{
    if (s_saveStepHook)
        s_saveStepHook(docfile::kContents);
    COleStreamFile stream;
    CFileException error;
    if (!stream.CreateStream(m_root, docfile::kContents, docfile::kCreateStream, &error))
        throw error;
    {
        CArchive ar(&stream, CArchive::store | CArchive::bNoFlushOnDelete, kArchiveBuffer);
        try {
            if (object)
                object->Serialize(ar);
            else
                Serialize(ar);
            ar.Close();
        } catch (const CException&) {
            ar.Abort();
            stream.Abort();
            throw;
        }
    }
    stream.Close();
    const HRESULT hr = m_root->Commit(STGC_ONLYIFCURRENT);
    if (FAILED(hr))
        AfxThrowOleException(hr);
}

void CKivDoc::LoadUnreadImages()
{
    if (!m_root || !m_imageStack)
        return;
    KVDocumentImageList* images = m_imageStack.List();
    images->VisitUnreadSaved([&](LONG id) { LoadStoredImage(docfile::kImageStack, images, id); });
}

BOOL CKivDoc::LoadStoredImage(LPCTSTR streamName, KVDocumentImageList* images, LONG id)
{
    if (!m_root || !images)
        return FALSE;
    BYTE* image = nullptr;
    StreamPart reader([&](CArchive& ar) { image = images->LoadDIB(ar, id); });
    KVCompressedStream stream;
    try {
        if (!ReadNamedStream(m_root, streamName, stream, reader, Key(), KeyLength()))
            return FALSE;
    } catch (const CException&) {
        return FALSE;
    }
    return image ? TRUE : FALSE;
}

BOOL CKivDoc::SaveToStorage(LPCTSTR path)
{
    const CString target(path ? path : u"");
    m_bSameFile = m_root && !m_storageFile.IsEmpty() && SamePath(target, m_storageFile);
    IStorage* previous = m_root;
    IStorage* created = nullptr;
    // A new file is written beside the target and renamed over it only when complete, so that
    // a failed save never destroys a file that was there.
    const CString sideFile = target + u".saving~";
    try {
        // The stored images and the pages still in the document's own file are read before
        // another file takes its place.
        FinishReadingPages();
        LoadUnreadImages();
        if (!m_bSameFile) {
            const HRESULT hr = StgCreateDocfile(sideFile, docfile::kCreateForSave, 0, &created);
            if (FAILED(hr) || !created)
                AfxThrowOleException(FAILED(hr) ? hr : E_FAIL);
            m_root = created;
            // The attached files' streams move along into the new file before the list that
            // names them is written (the write stores this session's new attachments there).
            if (previous && m_attachments->GetSize() > 0)
                CopyAttachFiles(previous);
        }
        SaveContentsStream(nullptr);
        if (created) {
            created->Release();
            created = nullptr;
            m_root = previous;
            if (OsRename(HostPathFromHandset(sideFile).c_str(), HostPathFromHandset(target).c_str()) != 0)
                AfxThrowFileException(CFileException::OsErrorToException(errno), errno, target);
            if (m_bRemember) {
                IStorage* reopened = OpenOrCreateStorage(target);
                if (!reopened)
                    AfxThrowOleException(STG_E_ACCESSDENIED);
                if (previous)
                    previous->Release();
                m_root = reopened;
                m_storageFile = target;
            }
        }
    } catch (CException& e) {
        // Nothing has reached the target: drop the new storage, or undo what was written into
        // the document's own.
        if (created) {
            created->Release();
            m_root = previous;
        }
        if (!m_bSameFile)
            std::remove(HostPathFromHandset(sideFile).c_str());
        else if (previous)
            previous->Revert();
        m_bRemember = TRUE;
        if (m_imageStack)
            m_imageStack.List()->DiscardWrittenRecords();
        // A temporary copy is one step of an export or an older-version save, whose caller
        // tells the user what failed in the terms of what was asked for.
        if (!m_bTempSave)
            ReportSaveLoadException(target, &e, TRUE, document_ids::kFailedToSave);
        return FALSE;
    }
    // The stored images are read later from the file the document keeps: the new one only when
    // it is remembered (a copy leaves the document with its own file).
    if (KVDocumentImageList* images = m_imageStack.List(); images && (m_bRemember || m_bSameFile))
        images->AdoptWrittenRecords();
    else if (images)
        images->DiscardWrittenRecords();
    if (m_bRemember)
        CDocument::SetModifiedFlag(FALSE);
    m_bRemember = TRUE;
    m_bSameFile = TRUE;
    return TRUE;
}

BOOL CKivDoc::OnSaveDocument(LPCTSTR path)
{
    // Clipboard data still naming this document is made independent of it first. A save also
    // forgets the undo history, unless Shift is held, the pictures are large, or this is a copy.
    HandClipDataOver(this);
    if ((!m_imageStack || m_imageStack.List()->EstimateStoredSize() < kKeepHistoryPictureBytes) && GetKeyState(VK_SHIFT) >= 0 &&
        m_bRemember)
        m_undoManager->Clear();
    const BOOL remember = m_bRemember;
    const BOOL wasModified = IsModified();
    if (!SaveToStorage(path))
        return FALSE;
    if (!remember)
        CDocument::SetModifiedFlag(wasModified);
    else
        CDocument::SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CKivDoc::SaveModified()
{
    if (!IsModified())
        return TRUE;
    CString name;
    TCHAR fileName[MAX_PATH] = {};
    if (m_strPathName.IsEmpty())
        name = m_strTitle;
    else if (GetFileNameFromPath(m_strPathName, fileName, MAX_PATH))
        name = fileName;
    if (name.IsEmpty())
        name.LoadString(document_ids::kUntitled);
    switch (AskSaveChanges(AfxFormatString1(document_ids::kAskToSave, name))) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return TRUE;
    default:
        return FALSE;
    }
}

void CKivDoc::OnCloseDocument()
{
    // The base closing deletes a document that its template made: the storage goes first and
    // nothing of the document is touched after.
    HandClipDataOver(this);
    ReleaseRoot();
    CDocument::OnCloseDocument();
}

// ---- the page arrays' streams and the model's accessors ----

int CKivDoc::DocStreams::ReadNamedStream(const CString& name, CObject* object)
{
    if (!object)
        return kFailed;
    return ReadNamedCompressedStream(m_doc.m_root, name, *object, m_doc.Key(), m_doc.KeyLength());
}

int CKivDoc::DocStreams::HighestPageStream(const CString& prefix)
{
    return HighestPageStreamIndex(m_doc.m_root, prefix);
}

void CKivDoc::DocStreams::RemoveNamedStream(const CString& name)
{
    if (!m_doc.m_root)
        return;
    const HRESULT hr = m_doc.m_root->DestroyElement(name);
    // Failures throw, as a write's do; a stream already gone is what is wanted.
    if (FAILED(hr) && hr != STG_E_FILENOTFOUND)
        AfxThrowOleException(hr);
}

int CKivDoc::DocStreams::WriteNamedStream(const CString& name, CObject* object)
{
    // Failures throw, so that the save as a whole fails.
    if (!object)
        AfxThrowInvalidArgException();
    WriteStream(m_doc.m_root, name, *object, m_doc.Key(), m_doc.KeyLength());
    return kDone;
}

KVPageArray* CKivDoc::GetPageArray() const
{
    if (m_flags & kivdoc_flags::kWebLayout)
        return m_webPages.get();
    if (m_flags & kivdoc_flags::kEditingMaster)
        return m_masterPages.get();
    return m_bodyPages.get();
}

KVFrameList* CKivDoc::GetAnchoredFrameList() const
{
    return (m_flags & kivdoc_flags::kEditingMaster) ? m_masterFrames.get() : m_bodyFrames.get();
}

int CKivDoc::GetPageCount() const { return GetPageArray()->GetSize(); }

WORD CKivDoc::GetBodyPageCount() const { return static_cast<WORD>(m_bodyPages->GetSize()); }

void CKivDoc::OffsetDuplicateFrame(KVPage* page, KVFrame* frame)
{
    KVFrameList* list = GetAnchoredFrameList();
    if (!page || !frame || !list)
        return;
    const KVAppEnv* env = GetAppEnv();
    LONG dx = MulDiv(env ? env->shiftStep1Mm : 2, 14400, 254);
    LONG dy = MulDiv(env ? env->shiftStep2Mm : 2, 14400, 254);
    const LONG width = page->m_paper ? page->m_paper->m_width : 0;
    const LONG height = page->m_paper ? page->m_paper->m_height : 0;
    auto hasTwin = [&] {
        for (KVFrame* other = list->GetHead(); other; other = list->GetNext(other))
            if (other != frame && other->m_pageNumber == frame->m_pageNumber &&
                EqualRect(&other->m_rect, &frame->m_rect))
                return true;
        return false;
    };
    // Either move can be blocked on a small page, and reversed moves can come back to a twin:
    // the tries are bounded so that the loop always ends.
    for (int tries = list->GetCount() + 1; tries > 0 && hasTwin(); --tries) {
        RECT r = frame->m_rect;
        bool moved = false;
        auto step = [&](LONG& delta, LONG RECT::*low, LONG RECT::*high, LONG limit) {
            for (int attempt = 0; attempt < 2; ++attempt) {
                if (r.*low + delta >= 0 && r.*high + delta <= limit) {
                    r.*low += delta;
                    r.*high += delta;
                    moved = true;
                    return;
                }
                delta = -delta;
            }
        };
        step(dx, &RECT::left, &RECT::right, width);
        step(dy, &RECT::top, &RECT::bottom, height);
        if (!moved)
            break;
        frame->SetRect(r, TRUE);
    }
}
