#pragma once
// The undo record of headers and footers set for a range of pages (code 8495): the areas the
// command replaced, each with its page's settings, taken out of the pages and held until an
// undo puts them back (and takes the newer ones in their place).
#include <memory>
#include <vector>

#include "docmodel/KVViewOptions.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVHeaderFooter;
class KVKivOp;
class KVUndoManager;

inline constexpr UINT kUndoHeaderFooter = 8495;

// A frame anchored in the text of an area, out of the document's anchored frames with it.
struct KVAreaObject {
    KVFrame* frame = nullptr;   // owned while out of the document
    DWORD previousFrame = 0;    // the frame it followed in the anchored frames, 0 none
};

struct KVHeaderFooterItem {
    SHORT pageNumber = 0;
    KVFrame* frame = nullptr;             // owned while out of the page
    DWORD previousFrame = 0;              // the frame it followed in the page's list, 0 none
    std::unique_ptr<KVHeaderFooter> settings;
    std::vector<KVAreaObject> objects;    // in the order of the anchored frames
};

class KVUndoHeaderFooter : public CObject {
public:
    KVUndoHeaderFooter() = default;
    ~KVUndoHeaderFooter() override;
    KVUndoHeaderFooter(const KVUndoHeaderFooter&) = delete;
    KVUndoHeaderFooter& operator=(const KVUndoHeaderFooter&) = delete;

    std::vector<KVHeaderFooterItem> m_headers;
    std::vector<KVHeaderFooterItem> m_footers;
    SHORT m_first = 0;
    SHORT m_last = 0;
    signed char m_filter = -1;  // negative: every page, else the parity a page must have
    // The in-use mark of each style (the area styles a command takes into use go back out).
    std::vector<BYTE> m_stylesInUse;
    // For each page of the range, whether it held a text-wrap array.
    std::vector<BYTE> m_runAroundShown;
    // The view state the command changes when it opens the areas for editing (the areas shown,
    // the text tool), when the command kept it.
    bool m_hasViewState = false;
    KVViewOptions m_viewOptions{};
    SHORT m_tool = 0;

    // Keeps the view state of the edit context before the command changes it.
    void KeepViewState(const KVKivOp& op);
};

// Takes the header (parts bit 0) and footer (bit 1) areas of the pages first..last that pass the
// filter out of their pages into a new record, with the frames anchored in their text; null for a
// page number out of range.
KVUndoHeaderFooter* CreateHeaderFooterUndo(KVUndoManager* undo, CKivDoc* doc, int firstPage, int lastPage, int parts,
                                           int filter);
// Exchanges the areas on the pages with those of the record (undo and redo alike); 1 when done.
int UndoHeaderFooter(KVUndoManager* undo, KVKivOp* context, CObject* record, int flag);
