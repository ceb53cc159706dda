#pragma once
// The ordered lines of one text holder (body text, text frame, cell, note area, header, footer):
// a ring through a sentinel line. The list owns its lines and deletes them.
#include "docmodel/KVLine.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVFrame;

class KVLineList : public CObject {
    DECLARE_SERIAL(KVLineList)
public:
    static constexpr DWORD kRecordTag = 0x11010200;
    static constexpr DWORD kBodySize = 4;

    KVLineList();
    ~KVLineList() override;
    KVLineList(const KVLineList&) = delete;
    KVLineList& operator=(const KVLineList&) = delete;

    // The record (0x11010200: the number of lines) and the lines' records. Loaded lines go
    // after the lines already there. A failed read shows 9625 and throws CUserException.
    void Serialize(CArchive& ar) override;

    // Membership; every link sets the line's owner to this list. A null line does nothing.
    void AddTail(KVLine* line);
    void AddHead(KVLine* line);
    // Before position; no position: before the first line (or as the only line).
    void InsertBefore(KVLine* position, KVLine* line);
    // After position; no position: at the end.
    void InsertAfter(KVLine* position, KVLine* line);
    // Takes the line out of the ring; it keeps its owner pointer and is not deleted.
    virtual void Unlink(KVLine* line);
    virtual void DeleteAll();
    virtual void UnlinkAndDelete(KVLine* line);

    // Moves every line of source here, keeping their order. A list moved into itself stays.
    void AppendList(KVLineList& source);
    void PrependList(KVLineList& source);
    void InsertListBefore(KVLine* position, KVLineList& source);
    void InsertListAfter(KVLine* position, KVLineList& source);
    // Puts the source lines into line at a character offset: before it at offset 0, after it at
    // or beyond its end, else between the two halves of the line split at the offset (the tail
    // half takes the paragraph end). Nothing is laid out.
    void InsertListAt(KVLine* line, int offset, KVLineList& source);

    // Walking; null past either end.
    KVLine* GetHead() const;
    KVLine* GetTail() const;
    KVLine* GetNext(const KVLine* line) const;
    KVLine* GetPrev(const KVLine* line) const;
    // As GetNext / GetPrev, but past the last (first) line of a body text, cell or note holder
    // the walk goes on with the first (last) line of the next (previous) holder that has lines.
    KVLine* GetNextInFlow(const KVLine* line) const;
    KVLine* GetPrevInFlow(const KVLine* line) const;

    int GetCount() const;
    BOOL IsEmpty() const { return m_pSentinel->m_pNext == m_pSentinel; }
    // The n-th line counting from 1 (0 and 1 give the first); passed tells how many lines were
    // passed; null when the list is shorter.
    KVLine* GetAt(int n, int* passed) const;
    // 1-based index; false when the line is not in the list.
    BOOL GetIndexOf(const KVLine* line, int* index) const;

    KVLine* m_pSentinel;
    KVFrame* m_pOwnerFrame = nullptr;

private:
    // Links line between before and after.
    void Link(KVLine* line, KVLine* before, KVLine* after);

    // The lines in the ring, kept by every link and unlink: a list is counted each time it is
    // stored, and walking it for that touches every line once more.
    int m_count = 0;
};

// Walks within the flow of lines (see GetNextInFlow).
KVLine* GetNextLineInFlow(const KVLine* line);
KVLine* GetPrevLineInFlow(const KVLine* line);
KVLine* GetChainFirstLine(KVLine* line);
KVLine* GetChainLastLine(KVLine* line);
// Back (forward) to the line with the paragraph-start (paragraph-end) flag.
KVLine* GetParagraphFirstLine(KVLine* line);
KVLine* GetParagraphLastLine(KVLine* line);
// Back within the line's own list: stops at a paragraph start, at the list's first line, and at
// a line needing layout whose previous line is not the first of its list.
KVLine* GetParagraphFirstLineInHolder(KVLine* line);
// Forward while the next line has the same note number.
KVLine* GetNoteLastLine(KVLine* line);
// True when other is reached walking back in flow from line.
BOOL IsLineBefore(const KVLine* line, const KVLine* other);
