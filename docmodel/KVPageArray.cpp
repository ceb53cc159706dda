#include "docmodel/KVPageArray.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "docmodel/KVDocPrompts.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/MessageBoxes.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVPageArray, CObject, 0)

namespace {
constexpr UINT kIdPageStreamUnreadable = 9698;
constexpr UINT kIdPageCountUnreadable = 9699;
}  // namespace

CString PageStreamName(const CString& prefix, int index)
{
    CString name;
    name.Format(u"%sPAGE%d", prefix, index);
    return name;
}

CString LoadProgressText(int index, int count)
{
    const int64_t percent = count > 0 ? int64_t{100} * (index + 1) / count : 100;
    CString text;
    text.Format(u"파일을 읽는 중 %d%%", static_cast<int>(percent));
    return text;
}

// The pages a loading Serialize left to read later, and what reads them.
struct KVPageArray::UnreadPages {
    std::unique_ptr<KVNamedStreams> streams;
    DWORD next = 0;     // the first page not read
    DWORD count = 0;    // the stored page count
    DWORD present = 0;  // page streams there (the loop ends at the last one)
    int highest = 0;
    bool told = false;  // the unreadable-page message was shown
    std::function<void()> afterLast;
    std::vector<SIZE> paperSizes;  // of the pages from paperFrom on, as their page records tell
    DWORD paperFrom = 0;
};

namespace {
// Reads only the paper size from a page stream: its first record, the page record.
class PaperSizeOfPage : public CObject {
public:
    void Serialize(CArchive& ar) override
    {
        const DWORD size = IsPageRecordLayout900() ? KVPage::kBodySize900 : KVPage::kBodySize;
        KVRecordPtr record = ReadRecordOrFail(ar, KVPage::kRecordTag, size, 0);
        ByteReader r = RecordBody(*record, size);
        m_size.cx = r.I32();
        m_size.cy = r.I32();
    }
    SIZE m_size{};
};

SIZE PaperSizeOf(const KVPage& page) { return page.m_paper ? SIZE{page.m_paper->m_width, page.m_paper->m_height} : SIZE{}; }
}  // namespace

KVPageArray::KVPageArray() : KVPageArray(nullptr) {}

KVPageArray::KVPageArray(CKivDoc* document) : m_document(document)
{
    m_pages.push_back(new KVPage(this));
}

KVPageArray::~KVPageArray() { RemoveAll(); }

int KVPageArray::GetSize() const
{
    // The pages left to read all become pages (a blank one for a stream that cannot be read), up
    // to the last stream there, as when the loop reads them all at once.
    if (m_unread)
        return static_cast<int>(std::min(m_unread->count, m_unread->present));
    return static_cast<int>(m_pages.size());
}

KVPage* KVPageArray::GetAt(int index) const
{
    if (m_unread && index >= static_cast<int>(m_pages.size()) && index < GetSize())
        const_cast<KVPageArray*>(this)->FinishReading();
    return index >= 0 && index < static_cast<int>(m_pages.size()) ? m_pages[static_cast<size_t>(index)] : nullptr;
}

bool KVPageArray::Holds(const KVPage* page) const
{
    return page && std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end();
}

SIZE KVPageArray::GetPaperSize(int index) const
{
    if (m_unread && index >= static_cast<int>(m_pages.size()) && index < GetSize())
        return m_unread->paperSizes[static_cast<size_t>(index) - m_unread->paperFrom];
    const KVPage* page = GetAt(index);
    return page ? PaperSizeOf(*page) : SIZE{};
}

BOOL KVPageArray::TakePaperSizesChanged()
{
    const BOOL changed = m_paperSizesChanged;
    m_paperSizesChanged = FALSE;
    return changed;
}

void KVPageArray::RemoveAll()
{
    m_unread.reset();
    for (KVPage* p : m_pages)
        delete p;
    m_pages.clear();
}

void KVPageArray::InsertPage(int index, KVPage* page)
{
    if (!page)
        return;
    FinishReading();
    index = std::clamp(index, 0, GetSize());
    page->m_owner = this;
    m_pages.insert(m_pages.begin() + index, page);
    RenumberPages(index + 1);
}

void KVPageArray::InsertPageAt(int number, KVPage* page) { InsertPage(number - 1, page); }

void KVPageArray::DeletePages(int first, int count, BOOL destroy)
{
    FinishReading();
    if (first < 1 || first > GetSize() || count < 1)
        return;
    const int n = std::min(count, GetSize() - (first - 1));
    const auto begin = m_pages.begin() + (first - 1);
    if (destroy)
        for (auto it = begin; it != begin + n; ++it)
            delete *it;
    m_pages.erase(begin, begin + n);
    RenumberPages(std::min(first, GetSize()));
}

void KVPageArray::RenumberPages(int first)
{
    // Page numbers follow positions in every array, also one without a document; telling the
    // views about the new positions is the document's part.
    FinishReading();
    if (first < 1 || first > GetSize())
        return;
    for (int i = first - 1; i < GetSize(); ++i)
        if (m_pages[static_cast<size_t>(i)])
            m_pages[static_cast<size_t>(i)]->m_pageNumber = static_cast<WORD>(i + 1);
}

void KVPageArray::ClearMasterAssignments()
{
    FinishReading();
    for (KVPage* p : m_pages) {
        if (p) {
            p->m_masterNumber = 0;
            p->m_flags &= ~DWORD{1};
        }
    }
}

void KVPageArray::SerializeCount(CArchive& ar)
{
    if (ar.IsStoring()) {
        FinishReading();
        ByteWriter w;
        w.U32(static_cast<DWORD>(m_pages.size()));
        WriteRecordBytes(ar, kCountRecordTag, w.Data());
        return;
    }
    RemoveAll();
    KVRecordPtr record = ReadRecordOrFail(ar, kCountRecordTag, 4, kIdPageCountUnreadable);
    ByteReader r = RecordBody(*record, 4);
    // The count is kept, not allocated: only the page streams really there become pages.
    m_storedCount = r.U32();
}

int KVPageArray::LoadPage(int index, const CString& prefix)
{
    FinishReading();
    return LoadPageFrom(m_streams, index, prefix);
}

int KVPageArray::LoadPageFrom(KVNamedStreams* streams, int index, const CString& prefix)
{
    if (!streams || index < 0 || index > static_cast<int>(m_pages.size()))
        return KVNamedStreams::kFailed;
    auto page = std::make_unique<KVPage>(nullptr);
    const int result = streams->ReadNamedStream(PageStreamName(prefix, index), page.get());
    if (result == KVNamedStreams::kDone) {
        page->m_owner = this;
        if (index == static_cast<int>(m_pages.size()))
            m_pages.push_back(page.release());
        else {
            delete m_pages[static_cast<size_t>(index)];
            m_pages[static_cast<size_t>(index)] = page.release();
        }
    }
    return result;
}

int KVPageArray::SavePage(int index, const CString& prefix)
{
    KVPage* page = GetAt(index);
    if (!m_streams || !page)
        return KVNamedStreams::kFailed;
    return m_streams->WriteNamedStream(PageStreamName(prefix, index), page);
}

bool KVPageArray::ReadPage(DWORD i, KVNamedStreams* streams, DWORD present, int highest, bool& told)
{
    const int result = i < present ? LoadPageFrom(streams, static_cast<int>(i), m_prefix) : KVNamedStreams::kMissing;
    if (result == KVNamedStreams::kDone)
        return true;
    if (!told)
        MessageBoxById(kIdPageStreamUnreadable, 0, 0);
    told = true;
    if (i >= present || (result == KVNamedStreams::kMissing && highest == KVNamedStreams::kUnknown))
        return false;
    m_pages.push_back(new KVPage(this));
    return true;
}

void KVPageArray::ReadLaterPagesFrom(std::unique_ptr<KVNamedStreams> streams, int readAtOnce)
{
    m_laterStreams = std::move(streams);
    m_readAtOnce = std::max(1, readAtOnce);
}

void KVPageArray::SetAfterLastPage(std::function<void()> afterLast)
{
    if (m_unread)
        m_unread->afterLast = std::move(afterLast);
}

void KVPageArray::FinishReading()
{
    if (!m_unread)
        return;
    // While they are read the array holds the pages read so far, as while the loop reads them
    // all at once; a failure that escapes leaves the rest waiting for the next look.
    std::unique_ptr<UnreadPages> unread = std::move(m_unread);
    for (; unread->next < unread->count; ++unread->next) {
        try {
            if (!ReadPage(unread->next, unread->streams.get(), unread->present, unread->highest, unread->told))
                break;
            const size_t k = unread->next - unread->paperFrom;
            if (k < unread->paperSizes.size()) {
                const SIZE read = PaperSizeOf(*m_pages.back());
                const SIZE told = unread->paperSizes[k];
                m_paperSizesChanged = m_paperSizesChanged || read.cx != told.cx || read.cy != told.cy;
            }
        } catch (...) {
            m_unread = std::move(unread);
            throw;
        }
    }
    if (unread->afterLast)
        unread->afterLast();
}

void KVPageArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        FinishReading();
        for (int i = 0; i < GetSize(); ++i)
            SavePage(i, m_prefix);
        // A save into the document's own file leaves the streams of pages deleted since: they
        // would keep the deleted text in the file, and a repair that counts the streams would
        // bring the pages back.
        if (m_streams)
            for (int i = m_streams->HighestPageStream(m_prefix); i >= GetSize(); --i)
                m_streams->RemoveNamedStream(PageStreamName(m_prefix, i));
        return;
    }
    const DWORD count = m_storedCount;
    m_storedCount = 0;
    RemoveAll();
    std::unique_ptr<KVNamedStreams> laterStreams = std::move(m_laterStreams);
    const DWORD readAtOnce = static_cast<DWORD>(m_readAtOnce);
    m_readAtOnce = 0;
    std::unique_ptr<KVProgressPrompt> progress;
    if (m_prefix.IsEmpty() && m_showProgress) {
        progress = BeginProgress();
        m_progress = progress.get();
    }
    if (progress) {
        CString first;
        first.Format(u"파일을 읽는 중 %d%%", 0);
        progress->SetProgress(first, 0);
    }
    // A missing or unreadable page stream becomes a blank page, so that the pages after it keep
    // their places and the next save writes them all; the user is told once. A count larger
    // than the streams present ends at the last stream there.
    const int highest = m_streams ? m_streams->HighestPageStream(m_prefix) : KVNamedStreams::kUnknown;
    const DWORD present = highest == KVNamedStreams::kUnknown ? count : static_cast<DWORD>(highest + 1);
    bool told = false;
    for (DWORD i = 0; i < count; ++i) {
        // The rest waits only where the streams present tell how many pages it becomes.
        if (laterStreams && i == readAtOnce && i < present && highest != KVNamedStreams::kUnknown &&
            m_pages.size() == i) {
            m_unread = std::make_unique<UnreadPages>();
            m_unread->streams = std::move(laterStreams);
            m_unread->next = i;
            m_unread->count = count;
            m_unread->present = present;
            m_unread->highest = highest;
            m_unread->told = told;
            m_unread->paperFrom = i;
            // A page whose record cannot be read becomes a blank page, of the blank page's paper.
            const SIZE blank = PaperSizeOf(KVPage(nullptr));
            for (DWORD k = i; k < std::min(count, present); ++k) {
                PaperSizeOfPage paper;
                const bool read = m_unread->streams->ReadNamedStreamStart(PageStreamName(m_prefix, static_cast<int>(k)), &paper) ==
                                  KVNamedStreams::kDone;
                m_unread->paperSizes.push_back(read ? paper.m_size : blank);
            }
            break;
        }
        if (progress) {
            const int index = static_cast<int>(i);
            progress->SetProgress(LoadProgressText(index, static_cast<int>(count)),
                                  static_cast<int>(int64_t{100} * (i + 1) / count));
        }
        if (!ReadPage(i, m_streams, present, highest, told))
            break;
    }
    if (m_pages.empty())
        m_pages.push_back(new KVPage(this));
    if (m_prefix.IsEmpty() && m_showProgress) {
        progress.reset();
        m_progress = nullptr;
        m_showProgress = 0;
    }
}

void KVPageArray::SerializeForContents(CArchive& ar)
{
    const BYTE showProgress = m_showProgress;
    m_showProgress = 0;
    try {
        Serialize(ar);
    } catch (...) {
        m_showProgress = showProgress;
        throw;
    }
    m_showProgress = showProgress;
}
