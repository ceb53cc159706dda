#pragma once
// An ordered list of pages (body, master or web layout) with their counts and page streams: each
// page is a stream of its own named "%sPAGE%d" with the array's prefix and the 0-based index.
#include <functional>
#include <memory>
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class KVProgressPrompt;
class CKivDoc;
class KVContents;
class KVPage;

// Reading and writing one named stream of the open document through its compressed streams;
// the document (or an import body) provides it.
class KVNamedStreams {
public:
    enum Result { kMissing = -1, kFailed = 0, kDone = 1 };
    virtual ~KVNamedStreams() = default;
    virtual int ReadNamedStream(const CString& name, CObject* object) = 0;
    virtual int WriteNamedStream(const CString& name, CObject* object) = 0;
    // The highest n of the streams prefix + "PAGE" + n present, -1 for none; kUnknown when the
    // streams cannot be listed.
    static constexpr int kUnknown = -2;
    virtual int HighestPageStream(const CString& prefix) { (void)prefix; return kUnknown; }
    // As ReadNamedStream, for an object that reads only the stream's first record.
    virtual int ReadNamedStreamStart(const CString& name, CObject* object) { return ReadNamedStream(name, object); }
    // Takes a stream out of the file being written (a page stream a save no longer writes).
    virtual void RemoveNamedStream(const CString& name) { (void)name; }
};

// "PAGE0", "MasterPAGE3" ...
CString PageStreamName(const CString& prefix, int index);
// The progress text after page index (0-based) of count.
CString LoadProgressText(int index, int count);

class KVPageArray : public CObject {
    DECLARE_SERIAL(KVPageArray)

public:
    static constexpr DWORD kCountRecordTag = 0x12000000;

    // One blank page owned by the array.
    KVPageArray();
    explicit KVPageArray(CKivDoc* document);
    ~KVPageArray() override;
    KVPageArray(const KVPageArray&) = delete;
    KVPageArray& operator=(const KVPageArray&) = delete;

    // Both count the pages not read yet (see ReadLaterPagesFrom); GetAt reads them first when asked
    // for one of them.
    int GetSize() const;
    KVPage* GetAt(int index) const;
    // Whether the page is one of the array's (a page not read yet is none), reading none.
    bool Holds(const KVPage* page) const;
    // A page's paper width and height (0, 0 past the end) without reading a page that waits:
    // its stream's page record tells them.
    SIZE GetPaperSize(int index) const;
    void RemoveAll();
    // 0-based index and 1-based number; both renumber from the inserted page.
    void InsertPage(int index, KVPage* page);
    void InsertPageAt(int number, KVPage* page);
    void DeletePages(int first, int count, BOOL destroy);
    // Page numbers from the 1-based page first on become positions.
    void RenumberPages(int first);
    void ClearMasterAssignments();

    // The page-count record. Loading drops every page and keeps the count for Serialize. An
    // unreadable record shows 9699 and throws CUserException.
    void SerializeCount(CArchive& ar);
    int LoadPage(int index, const CString& prefix);
    int SavePage(int index, const CString& prefix);
    // Every page through its stream.
    void Serialize(CArchive& ar) override;
    // The same for an import body, through its own streams and without the progress box.
    virtual void SerializeForContents(CArchive& ar);

    // Asks the next loading Serialize to read only the first `readAtOnce` pages when more page
    // streams are there, and to keep `streams` (which read the same file) for the rest. Those
    // are read when anything looks at or changes the array past the pages read, or when
    // FinishReading is called, so that whatever runs sees the whole document; the progress box
    // shows only while the first pages are read.
    void ReadLaterPagesFrom(std::unique_ptr<KVNamedStreams> streams, int readAtOnce);
    BOOL HasUnreadPages() const { return m_unread != nullptr; }
    // The pages read so far: the first ones while some wait.
    int GetReadCount() const { return static_cast<int>(m_pages.size()); }
    // Called once the last waiting page is read (never when none waited).
    void SetAfterLastPage(std::function<void()> afterLast);
    void FinishReading();
    // Whether a page read later turned out to have another paper size than its record told
    // before (a page whose stream could not be read whole becomes a blank one): the positions
    // laid out from those sizes are to be laid out again. Asking clears it.
    BOOL TakePaperSizesChanged();

    CString m_prefix;  // "" body, "Master", "Web"
    KVProgressPrompt* m_progress = nullptr;
    BYTE m_showProgress = 1;
    CKivDoc* m_document = nullptr;
    KVContents* m_contents = nullptr;
    KVNamedStreams* m_streams = nullptr;  // not owned

private:
    struct UnreadPages;
    // Reads page i as the loading loop does: the page, or a blank one in its place when its
    // stream is missing or unreadable (the user told once). False when the loop ends there.
    bool ReadPage(DWORD i, KVNamedStreams* streams, DWORD present, int highest, bool& told);
    int LoadPageFrom(KVNamedStreams* streams, int index, const CString& prefix);

    std::vector<KVPage*> m_pages;  // owned
    DWORD m_storedCount = 0;       // from the count record, until the pages are read
    std::unique_ptr<KVNamedStreams> m_laterStreams;  // asked for by ReadLaterPagesFrom
    int m_readAtOnce = 0;
    std::unique_ptr<UnreadPages> m_unread;  // the pages waiting to be read
    BOOL m_paperSizesChanged = FALSE;
};
