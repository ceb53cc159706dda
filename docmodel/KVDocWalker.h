#pragma once
// A walk over a document's content in reading order: pages, their frame lists, frames, text
// lines and character nodes, groups, tables and objects anchored in the text, with a virtual
// callback at every step. A subclass does its work in the callbacks it overrides.
//
// The walk only reads the model: a line without nodes is passed over, never removed.
#include <vector>

#include "platform/base/Types.h"

class CKivDoc;
class CObject;
class CTableCell;
class KVFrame;
class KVFrameList;
class KVLine;
class KVPage;
class KVPageArray;
struct KVCharNode;
struct KVTextPosInfo;

namespace walk_flag {
inline constexpr DWORD kPageFrames = 0x01;
inline constexpr DWORD kFloatingFrames = 0x02;
inline constexpr DWORD kHeaderFooter = 0x04;
inline constexpr DWORD kAnchoredObjects = 0x08;
inline constexpr DWORD kGroups = 0x10;
inline constexpr DWORD kTables = 0x20;
inline constexpr DWORD kMasterPagesFirst = 0x40;
inline constexpr DWORD kDefault = 63;
}  // namespace walk_flag

// 1 for a text node of code 10 whose flag byte is 1 or 2, else 0.
int IsParagraphEndNode(const KVCharNode* node);

class KVDocWalker {
public:
    // Step codes: a step sets the negative code when it starts and the positive one when it ends.
    enum Step { kWalk = 2, kPage = 3, kFrameList = 4, kFrame = 5, kLines = 6, kNodes = 7, kTable = 8 };

    KVDocWalker() = default;
    virtual ~KVDocWalker() = default;

    // 1 when ready; -1 for a null document, no page array or a first page outside 1..count, -2
    // for an empty array. Flags 0 keep the present flags. The pages are those being edited, or
    // the body pages (after the master pages) with kMasterPagesFirst.
    int Init(CKivDoc* document, int firstPage, DWORD flags);
    // The same over page arrays without a document (an import body); with kMasterPagesFirst the
    // array given is the body pages.
    int InitPages(KVPageArray* pages, int firstPage, DWORD flags, KVPageArray* masterPages = nullptr);
    // The anchored-frame lists of the body and master arrays: floating frames and objects
    // anchored in text are found there.
    void SetAnchoredFrames(KVFrameList* body, KVFrameList* master)
    {
        m_anchored = body;
        m_masterAnchored = master;
    }

    // The final state: 2 after a complete walk, -2..-8 the step that failed, 0 an interruption
    // between steps.
    int Run();

    int GetState() const { return m_state; }
    DWORD GetFlags() const { return m_flags; }
    int GetPageNumber() const { return m_pageNumber; }
    KVPage* GetPage() const { return m_page; }

protected:
    virtual void OnBegin() {}
    virtual void OnEnd() {}
    virtual void OnPageBegin() {}
    virtual void OnPageEnd() {}
    virtual void OnFrameListBegin(KVFrameList*) {}
    virtual void OnFrameListEnd(KVFrameList*) {}
    virtual void OnFrameBegin(KVFrame*) {}
    virtual void OnFrameEnd(KVFrame*) {}
    virtual void OnTextFrameBegin(KVFrame*) {}
    virtual void OnTextFrameEnd(KVFrame*) {}
    virtual void OnAnchoredFrame(KVFrame*) {}
    virtual void OnImageFrame(KVFrame*) {}
    virtual void OnDrawingFrame(KVFrame*) {}
    virtual void OnGroupFrame(KVFrame*) {}
    virtual void OnOtherFrame(KVFrame*) {}
    virtual void OnLineBegin(KVLine*) {}
    virtual void OnLineEnd(KVLine*) {}
    virtual int OnNode(KVLine*, int, const KVCharNode*, const KVTextPosInfo*) { return 0; }
    virtual void OnNodeEnd(const KVCharNode*) {}
    // A table part (its CTable), then each of its cells in row order around the visit of the
    // cell's frame.
    virtual void OnTableBegin(CObject*) {}
    virtual void OnTableEnd(CObject*) {}
    virtual void OnCellBegin(CTableCell*) {}
    virtual void OnCellEnd(CTableCell*) {}

    CKivDoc* m_document = nullptr;
    KVPageArray* m_pages = nullptr;
    int m_pageNumber = 1;
    KVPage* m_page = nullptr;
    DWORD m_flags = walk_flag::kDefault;
    int m_state = 0;
    int m_pageCount = 0;
    int m_trackPositions = 0;

private:
    void WalkPages(KVPageArray* pages, int first, KVFrameList* anchored, bool master);
    void WalkFrameList(KVFrameList* list);
    void WalkFloatingFrames(KVFrameList* anchored);
    void VisitFrame(KVFrame* frame);
    void WalkLines(KVFrame* frame);
    void WalkTable(KVFrame* frame);

    KVPageArray* m_masterPages = nullptr;
    KVFrameList* m_anchored = nullptr;
    KVFrameList* m_masterAnchored = nullptr;
    KVFrameList* m_currentAnchored = nullptr;
    // Frames being visited, so that an object anchored in its own text is not entered again.
    std::vector<const KVFrame*> m_visiting;
};
