#pragma once
// An ordered list of pages (body, master or web layout) with their counts and page streams: each
// page is a stream of its own named "%sPAGE%d" with the array's prefix and the 0-based index.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class CDlgProgressive;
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

    int GetSize() const { return static_cast<int>(m_pages.size()); }
    KVPage* GetAt(int index) const;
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

    CString m_prefix;  // "" body, "Master", "Web"
    CDlgProgressive* m_progress = nullptr;
    BYTE m_showProgress = 1;
    CKivDoc* m_document = nullptr;
    KVContents* m_contents = nullptr;
    KVNamedStreams* m_streams = nullptr;  // not owned

private:
    std::vector<KVPage*> m_pages;  // owned
    DWORD m_storedCount = 0;       // from the count record, until the pages are read
};
