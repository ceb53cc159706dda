#include "docmodel/KVPageArray.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "dialogs/CDlgProgressive.h"
#include "docmodel/KVPage.h"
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

KVPageArray::KVPageArray() : KVPageArray(nullptr) {}

KVPageArray::KVPageArray(CKivDoc* document) : m_document(document)
{
    m_pages.push_back(new KVPage(this));
}

KVPageArray::~KVPageArray() { RemoveAll(); }

KVPage* KVPageArray::GetAt(int index) const
{
    return index >= 0 && index < GetSize() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

void KVPageArray::RemoveAll()
{
    for (KVPage* p : m_pages)
        delete p;
    m_pages.clear();
}

void KVPageArray::InsertPage(int index, KVPage* page)
{
    if (!page)
        return;
    index = std::clamp(index, 0, GetSize());
    page->m_owner = this;
    m_pages.insert(m_pages.begin() + index, page);
    RenumberPages(index + 1);
}

void KVPageArray::InsertPageAt(int number, KVPage* page) { InsertPage(number - 1, page); }

void KVPageArray::DeletePages(int first, int count, BOOL destroy)
{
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
    if (first < 1 || first > GetSize())
        return;
    for (int i = first - 1; i < GetSize(); ++i)
        if (m_pages[static_cast<size_t>(i)])
            m_pages[static_cast<size_t>(i)]->m_pageNumber = static_cast<WORD>(i + 1);
}

void KVPageArray::ClearMasterAssignments()
{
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
    if (!m_streams || index < 0 || index > GetSize())
        return KVNamedStreams::kFailed;
    auto page = std::make_unique<KVPage>(nullptr);
    const int result = m_streams->ReadNamedStream(PageStreamName(prefix, index), page.get());
    if (result == KVNamedStreams::kDone) {
        page->m_owner = this;
        if (index == GetSize())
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

void KVPageArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        for (int i = 0; i < GetSize(); ++i)
            SavePage(i, m_prefix);
        return;
    }
    const DWORD count = m_storedCount;
    m_storedCount = 0;
    RemoveAll();
    std::unique_ptr<CDlgProgressive> progress;
    if (m_prefix.IsEmpty() && m_showProgress) {
        progress = std::make_unique<CDlgProgressive>();
        progress->Create();
        progress->ShowWindow(1);
        CString first;
        first.Format(u"파일을 읽는 중 %d%%", 0);
        progress->SetProgress(first, 0);
        progress->UpdateWindow();
        m_progress = progress.get();
    }
    // A missing or unreadable page stream becomes a blank page, so that the pages after it keep
    // their places and the next save writes them all; the user is told once. A count larger
    // than the streams present ends at the last stream there.
    const int highest = m_streams ? m_streams->HighestPageStream(m_prefix) : KVNamedStreams::kUnknown;
    const DWORD present = highest == KVNamedStreams::kUnknown ? count : static_cast<DWORD>(highest + 1);
    bool told = false;
    for (DWORD i = 0; i < count; ++i) {
        if (progress) {
            const int index = static_cast<int>(i);
            progress->SetProgress(LoadProgressText(index, static_cast<int>(count)),
                                  static_cast<int>(int64_t{100} * (i + 1) / count));
            progress->UpdateWindow();
        }
        const int result = i < present ? LoadPage(static_cast<int>(i), m_prefix) : KVNamedStreams::kMissing;
        if (result == KVNamedStreams::kDone)
            continue;
        if (!told)
            MessageBoxById(kIdPageStreamUnreadable, 0, 0);
        told = true;
        if (i >= present || (result == KVNamedStreams::kMissing && highest == KVNamedStreams::kUnknown))
            break;
        m_pages.push_back(new KVPage(this));
    }
    if (m_pages.empty())
        m_pages.push_back(new KVPage(this));
    if (progress) {
        progress->DestroyWindow();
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
