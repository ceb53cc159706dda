/*
 * Resolves frame numbers through two parallel families of recursive walks: the FindObject
 * functions return the frame, the FindId functions tell whether a text node names it and where.
 * Both go down from document to page array, page and frame list, then through FindObjectInside or
 * FindIdInside into groups, tables and text, where an object node leads on into the frame it
 * names. The recursion shares a thread-local depth count and a set of objects already entered,
 * both managed by stack objects. FindId walks also edit the text they pass, since they drop nodes
 * whose frame cannot be resolved.
 */
#include "docmodel/KVObjectLookup.h"

#include <unordered_set>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/ProcessFlags.h"

namespace {

// Objects nest in each other's text, groups and cells. A stored document can make them nest
// in a loop (a frame whose text anchors itself or an ancestor) or name one object from many
// nodes, so within one page's search an object reached through a node is searched once, and
// the walks give up this deep.
constexpr int kMaxNesting = 64;

class NestingGuard {
public:
    NestingGuard() { ++s_depth; }
    ~NestingGuard() { --s_depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool TooDeep() const { return s_depth > kMaxNesting; }

private:
    // One count per thread for all walk functions together, so a text in a cell in a group adds
    // up. The test comes after a walk has counted itself: the 64th nested walk still runs, the
    // 65th returns without a result.
    static inline thread_local int s_depth = 0;
};

// The objects named by text nodes whose content one search has looked into. Lists, groups and
// tables form a tree; only the nodes can lead back or lead twice to the same object. An anchor
// search of a page starts its own set; a walk entered from outside a search starts one too,
// any other joins the running set.
class SearchScope {
public:
    explicit SearchScope(bool fresh)
    {
        // With fresh false and a set already running, m_owns stays false and this scope changes
        // nothing, so nested walks share the outermost set.
        if (fresh || !s_searched) {
            m_saved = s_searched;
            s_searched = &m_own;
            m_owns = true;
        }
    }
    ~SearchScope()
    {
        // s_searched points to m_own inside this stack object. Putting the saved pointer back
        // keeps it from dangling and lets an enclosing search go on with its own set.
        if (m_owns)
            s_searched = m_saved;
    }
    SearchScope(const SearchScope&) = delete;
    SearchScope& operator=(const SearchScope&) = delete;
    // False when the frame's content was looked into already.
    static bool FirstVisit(const KVFrame* frame) { return !s_searched || s_searched->insert(frame).second; }

private:
    static inline thread_local std::unordered_set<const KVFrame*>* s_searched = nullptr;
    std::unordered_set<const KVFrame*> m_own;
    std::unordered_set<const KVFrame*>* m_saved = nullptr;
    bool m_owns = false;
};

constexpr BYTE kPlacementBits = 0x03;

// Clears the bits of all three page sources and sets the floating one again, so that floating
// frames are the one source on a master page: kEverywhere, 0x31F0300, becomes 0x3020300.
LONG MasterFlags(LONG flags) { return (flags & ~0x1F0000) | find_flags::kFloatingFrames; }

bool EditingMaster(const CKivDoc* doc) { return (doc->m_flags & kivdoc_flags::kEditingMaster) != 0; }

// The document's floating-frame list that the page's floating frames belong to.
KVFrameList* FloatingListOf(const CKivDoc* doc, const KVPage* page)
{
    // A page outside an array has no floating list. Every array other than the master pages is
    // given the body's list.
    if (!page || !page->m_owner)
        return nullptr;
    return page->m_owner == doc->m_masterPages.get() ? doc->m_masterFrames.get() : doc->m_bodyFrames.get();
}

// The frame a node of the line names; the line's holder gives the page to search first.
KVFrame* ResolveNodeObject(CKivDoc* doc, DWORD number, const KVLine* line)
{
    const KVFrame* holder = line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr;
    return doc->FindFrameById(number, holder);
}

KVCellContainer* TableOf(KVFrame* frame)
{
    if (!frame || frame->m_kind != frame_kind::kTable)
        return nullptr;
    // PrepareContent comes before the content is fetched, here and in MembersOf, so callers need
    // not prepare the frame themselves.
    frame->PrepareContent();
    return CellContainerOf(frame);
}

KVFrameList* MembersOf(KVFrame* frame)
{
    if (!frame || frame->m_kind != frame_kind::kGroup)
        return nullptr;
    frame->PrepareContent();
    return frame->GetMemberList();
}

// The visitor returns true to end the walk, and that becomes the result. A frame that is not a
// table, null included, counts as having no cells and gives false.
template <class Visit>
bool ForEachCellFrame(KVFrame* table, Visit visit)
{
    const KVCellContainer* content = TableOf(table);
    return content && content->AnyCellFrame([&](KVFrame* cell) { return static_cast<bool>(visit(cell)); });
}

// Searches inside one frame's content: a group's members, a table's cells or its own text.
KVFrame* FindObjectInside(CKivDoc* doc, KVFrame* frame, DWORD id, KVTextPos* pos)
{
    // The frame must not be null: MembersOf accepts null, but the kind test after it does not. The
    // frame's own number is not compared here; callers do that before they come in.
    if (KVFrameList* members = MembersOf(frame))
        return FindObjectInFrameList(doc, members, id, pos);
    if (frame->m_kind == frame_kind::kTable)
        return FindObjectInTable(doc, frame, id, pos);
    if (frame->HoldsLines())
        return FindObjectInText(doc, frame, id, pos);
    return nullptr;
}

// Chooses its path as FindObjectInside does. The flags are handed down unchanged; below page level
// they are passed along without being tested.
BOOL FindIdInside(CKivDoc* doc, KVFrame* frame, DWORD id, KVTextPos* pos, LONG flags)
{
    if (KVFrameList* members = MembersOf(frame))
        return FindIdInFrameList(doc, members, id, pos, flags);
    if (frame->m_kind == frame_kind::kTable)
        return FindIdInTable(doc, frame, id, pos, flags);
    if (frame->HoldsLines())
        return FindIdInText(doc, frame, id, pos, flags);
    return FALSE;
}

// While a document loads, a table found by number takes its page again, with its cells.
void RepageLoadedTable(KVFrame* table, KVPage* page)
{
    table->SetPage(page, 7);
    if (KVCellContainer* content = TableOf(table))
        content->SetCellsPage(page);
}

void SetPos(KVTextPos* pos, KVLine* line, int index)
{
    if (pos)
        pos->Set(line, index);
}

}  // namespace

KVFrame* FindObjectById(CKivDoc* doc, DWORD id)
{
    KVTextPos pos;
    return FindObjectInDoc(doc, id, &pos, find_flags::kEverywhere);
}

KVFrame* FindObjectInDoc(CKivDoc* doc, DWORD id, KVTextPos* pos, LONG flags)
{
    // An id of 0 ends the search at once, here and in the walks below, even if a frame carries
    // that number.
    if (!doc || id == 0)
        return nullptr;
    KVPageArray* masters = doc->m_masterPages.get();
    // In a negative word kMasterFirst and kPageArray are not looked at, and exactly one array is
    // searched. The remaining bits still choose the lists on each page.
    if (flags < 0) {
        if (EditingMaster(doc))
            return FindObjectInPageArray(doc, masters, id, pos, MasterFlags(flags));
        return FindObjectInPageArray(doc, doc->GetPageArray(), id, pos, flags);
    }
    // An absent or empty master array falls through to the page array. A hit on a master page wins
    // over one in the page array.
    if ((flags & find_flags::kMasterFirst) && masters && masters->GetSize() > 0)
        if (KVFrame* found = FindObjectInPageArray(doc, masters, id, pos, MasterFlags(flags)))
            return found;
    if (!(flags & find_flags::kPageArray))
        return nullptr;
    return FindObjectInPageArray(doc, doc->GetPageArray(), id, pos, flags);
}

KVFrame* FindObjectInPageArray(CKivDoc* doc, KVPageArray* pages, DWORD id, KVTextPos* pos, LONG flags)
{
    if (!doc || !pages || id == 0)
        return nullptr;
    for (int i = 0; i < pages->GetSize(); ++i) {
        KVPage* page = pages->GetAt(i);
        KVFrame* found = FindObjectOnPage(doc, page, id, pos, flags);
        if (!found)
            continue;
        // The page is the one whose search gave the hit. Outside the busy state a lookup leaves
        // the table's page alone.
        if (g_documentBusy && found->m_kind == frame_kind::kTable)
            RepageLoadedTable(found, page);
        return found;
    }
    return nullptr;
}

// Each list walk keeps its own set of searched objects: a hit of the floating walk that is
// dropped must not hide what the page's own lists lead to.
KVFrame* FindObjectOnPage(CKivDoc* doc, KVPage* page, DWORD id, KVTextPos* pos, LONG flags)
{
    if (!doc || !page || id == 0)
        return nullptr;
    KVFrame* found = nullptr;
    if (flags & find_flags::kFloatingFrames) {
        // The floating-frame list is shared by every page of the array.
        const KVTextPos before = pos ? *pos : KVTextPos{};
        found = FindObjectInFrameList(doc, FloatingListOf(doc, page), id, pos);
        // The walk stops at its first hit, whatever page that frame is on. When the hit is
        // dropped, the position must go back too: later walks fill in an enclosing object's node
        // only while no position is valid, so a leftover one would be returned with the wrong
        // frame.
        if (found && found->m_pPage != page) {
            found = nullptr;
            if (pos)
                *pos = before;
        }
    }
    if (!found && (flags & find_flags::kOwnFrames))
        found = FindObjectInFrameList(doc, page->m_bodyList, id, pos);
    if (!found && (flags & find_flags::kSecondFrames))
        found = FindObjectInFrameList(doc, page->m_objectList, id, pos);
    return found;
}

KVFrame* FindObjectInFrameList(CKivDoc* doc, KVFrameList* list, DWORD id, KVTextPos* pos)
{
    NestingGuard guard;
    SearchScope scope(false);
    if (!doc || !list || id == 0 || guard.TooDeep())
        return nullptr;
    for (KVFrame* frame = list->GetHead(); frame; frame = list->GetNext(frame)) {
        // A frame's number is tested before its content and its content before the next frame, so
        // a match nested in an early frame wins over a later frame of the list itself. A direct
        // hit leaves pos untouched, because no text node led to it.
        if (frame->m_frameNumber == id)
            return frame;
        if (KVFrame* found = FindObjectInside(doc, frame, id, pos))
            return found;
    }
    return nullptr;
}

KVFrame* FindObjectInTable(CKivDoc* doc, KVFrame* table, DWORD id, KVTextPos* pos)
{
    NestingGuard guard;
    SearchScope scope(false);
    if (!doc || id == 0 || guard.TooDeep())
        return nullptr;
    KVFrame* found = nullptr;
    ForEachCellFrame(table, [&](KVFrame* cell) {
        // A cell that matches itself gives no position. As found is assigned for each visited
        // cell, the walk has to end at the first non-null one, or a later cell would overwrite it.
        found = cell->m_frameNumber == id ? cell : FindObjectInText(doc, cell, id, pos);
        return found != nullptr;
    });
    return found;
}

KVFrame* FindObjectInText(CKivDoc* doc, KVFrame* holder, DWORD id, KVTextPos* pos)
{
    NestingGuard guard;
    SearchScope scope(false);
    if (!doc || !holder || id == 0 || !holder->HoldsLines() || guard.TooDeep())
        return nullptr;
    KVLineList* lines = holder->GetLineList();
    if (!lines)
        return nullptr;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        if (!line->NeedsLayout())
            continue;
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            const KVCharNode* node = line->GetNode(i);
            if (!node->IsObjectAnchor())
                continue;
            // The node holds just a number. One that resolves to no frame is passed over and stays
            // in the text, unlike in FindIdInText.
            KVFrame* object = ResolveNodeObject(doc, node->value, line);
            if (!object)
                continue;
            // This test comes before the visited test, so a node naming the wanted object counts
            // as a hit even when the object's content was searched earlier.
            if (object->m_frameNumber == id) {
                SetPos(pos, line, i);
                return object;
            }
            // This is what ends loops. Say listed frame 5 anchors 7 and 7 anchors 5: 7 is entered,
            // then 5 through its node, and the next node naming 7 is passed over.
            if (!SearchScope::FirstVisit(object))
                continue;
            if (KVFrame* found = FindObjectInside(doc, object, id, pos)) {
                // Found inside an object of this text (a group member, say): the position is
                // that of the object's node unless a deeper text gave one.
                if (pos && !pos->IsValid())
                    pos->Set(line, i);
                return found;
            }
        }
    }
    return nullptr;
}

// Takes the arrays in the same order as FindObjectInDoc and treats the flags alike, but may remove
// stale nodes on every page it passes before the hit.
BOOL FindIdInDoc(CKivDoc* doc, DWORD id, KVTextPos* pos, LONG flags)
{
    if (!doc || id == 0)
        return FALSE;
    KVPageArray* masters = doc->m_masterPages.get();
    if (flags < 0) {
        if (EditingMaster(doc))
            return FindIdInPageArray(doc, masters, id, pos, MasterFlags(flags));
        return FindIdInPageArray(doc, doc->GetPageArray(), id, pos, flags);
    }
    if ((flags & find_flags::kMasterFirst) && masters && masters->GetSize() > 0 &&
        FindIdInPageArray(doc, masters, id, pos, MasterFlags(flags)))
        return TRUE;
    if (!(flags & find_flags::kPageArray))
        return FALSE;
    return FindIdInPageArray(doc, doc->GetPageArray(), id, pos, flags);
}

BOOL FindIdInPageArray(CKivDoc* doc, KVPageArray* pages, DWORD id, KVTextPos* pos, LONG flags)
{
    if (!doc || !pages || id == 0)
        return FALSE;
    for (int i = 0; i < pages->GetSize(); ++i)
        if (FindIdOnPage(doc, pages->GetAt(i), id, pos, flags))
            return TRUE;
    return FALSE;
}

BOOL FindIdOnPage(CKivDoc* doc, KVPage* page, DWORD id, KVTextPos* pos, LONG flags)
{
    // One set serves all three lists of the page, so an object entered from the floating frames is
    // not entered again from the other lists. It is fresh even inside a running search, so what
    // was entered for one page does not hide anything on the next.
    SearchScope scope(true);
    if (!doc || !page || id == 0)
        return FALSE;
    if ((flags & find_flags::kFloatingFrames) && FindIdInFloatingFrames(doc, page, id, pos, flags))
        return TRUE;
    if ((flags & find_flags::kOwnFrames) && FindIdInFrameList(doc, page->m_bodyList, id, pos, flags))
        return TRUE;
    if ((flags & find_flags::kSecondFrames) && FindIdInFrameList(doc, page->m_objectList, id, pos, flags))
        return TRUE;
    return FALSE;
}

BOOL FindIdInFloatingFrames(CKivDoc* doc, KVPage* page, DWORD id, KVTextPos* pos, LONG flags)
{
    if (!doc || !page || id == 0)
        return FALSE;
    KVFrameList* list = FloatingListOf(doc, page);
    if (!list)
        return FALSE;
    SearchScope scope(false);
    for (KVFrame* frame = list->GetHead(); frame; frame = list->GetNext(frame)) {
        // Frames of other pages are skipped before their content is searched, whereas
        // FindObjectOnPage walks the shared list first and judges the hit afterwards.
        if (frame->m_pPage != page || !FindIdInside(doc, frame, id, pos, flags))
            continue;
        if (pos && !pos->IsValid())
            pos->Set(frame->m_pAnchorLine, frame->m_anchorIndex);
        return TRUE;
    }
    return FALSE;
}

BOOL FindIdInFrameList(CKivDoc* doc, KVFrameList* list, DWORD id, KVTextPos* pos, LONG flags)
{
    NestingGuard guard;
    SearchScope scope(false);
    if (!doc || !list || id == 0 || guard.TooDeep())
        return FALSE;
    // The listed frame's own number is not compared: membership in a list is no anchor, and a hit
    // needs a text node that carries the number.
    for (KVFrame* frame = list->GetHead(); frame; frame = list->GetNext(frame))
        if (FindIdInside(doc, frame, id, pos, flags))
            return TRUE;
    return FALSE;
}

BOOL FindIdInTable(CKivDoc* doc, KVFrame* table, DWORD id, KVTextPos* pos, LONG flags)
{
    NestingGuard guard;
    SearchScope scope(false);
    if (!doc || id == 0 || guard.TooDeep())
        return FALSE;
    return ForEachCellFrame(table, [&](KVFrame* cell) { return FindIdInText(doc, cell, id, pos, flags) != FALSE; });
}

BOOL FindIdInText(CKivDoc* doc, KVFrame* holder, DWORD id, KVTextPos* pos, LONG flags)
{
    NestingGuard guard;
    SearchScope scope(false);
    if (!doc || !holder || id == 0 || !holder->HoldsLines() || guard.TooDeep())
        return FALSE;
    KVLineList* lines = holder->GetLineList();
    if (!lines)
        return FALSE;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        if (!line->NeedsLayout())
            continue;
        int i = 0;
        // The index moves on only past a node that stays. Removing the node at index 2 of 5 brings
        // the next one to index 2 and leaves 4, so the count is read again on each turn.
        while (i < line->GetNodeCount()) {
            const KVCharNode* node = line->GetNode(i);
            if (!node->IsObjectAnchor()) {
                ++i;
                continue;
            }
            // The number is taken by value because node points into the line, and RemoveNodes
            // below may leave that pointer stale.
            const DWORD number = node->value;
            KVFrame* object = ResolveNodeObject(doc, number, line);
            if (!object) {
                // A stale anchor: its frame is gone. The next node moves up to this index.
                line->RemoveNodes(i, 1);
                line->MarkForLayout();
                continue;
            }
            if (number == id) {
                SetPos(pos, line, i);
                return TRUE;
            }
            // No fallback position is needed as in FindObjectInText: a hit here is a node, and the
            // text that holds it has already filled pos.
            if (SearchScope::FirstVisit(object) && FindIdInside(doc, object, id, pos, flags))
                return TRUE;
            ++i;
        }
    }
    return FALSE;
}

KVFrame* FindAnchorOwner(CKivDoc* doc, KVFrame* object)
{
    if (!doc || !object || !(object->m_flags[1] & kPlacementBits))
        return nullptr;
    KVTextPos pos;
    // Searches the object's page for the object's own number. The return value is not needed,
    // since the line in pos leads to the holder. Like other FindId walks this call can remove
    // stale nodes, so asking for an owner may change the text.
    FindIdOnPage(doc, object->m_pPage, object->m_frameNumber, &pos, find_flags::kAnchorOwner);
    if (!pos.IsValid() || !pos.m_line->m_pOwner)
        return nullptr;
    return pos.m_line->m_pOwner->m_pOwnerFrame;
}

KVFrame* FindInlineObjectHolder(CKivDoc* doc, KVFrame* object)
{
    if (!doc || !object || !object->m_pPage || !object->m_pPage->m_bodyList)
        return nullptr;
    // Cell frames pass by their kind even when both placement bits are clear.
    if (!(object->m_flags[1] & kPlacementBits) && object->m_kind != frame_kind::kCellText)
        return nullptr;
    KVFrameList* own = object->m_pPage->m_bodyList;
    for (KVFrame* holder = own->GetHead(); holder; holder = own->GetNext(holder)) {
        // Only the direct text of these frames is read, without going down into groups, tables or
        // anchored objects. Numbers are compared without being resolved, so no node is removed.
        holder->PrepareContent();
        KVLineList* lines = holder->GetLineList();
        if (!lines)
            continue;
        // The walk ends at the first unplaced line, so a node in the text behind it is not found.
        for (KVLine* line = lines->GetHead(); line && line->m_position != KVLine::kUnplaced;
             line = lines->GetNext(line)) {
            // The flag saves looking at each node, but a node in a line without it is missed, so
            // the flag has to be kept in step with the line's nodes.
            if (!(line->m_flags[0] & line_flag::kHasAnchors))
                continue;
            for (int i = 0; i < line->GetNodeCount(); ++i) {
                const KVCharNode* node = line->GetNode(i);
                if (node->IsObjectAnchor() && node->value == object->m_frameNumber)
                    return holder;
            }
        }
    }
    return nullptr;
}

KVFrame* FindCellAtPoint(KVKivOp* /*op*/, KVFrame* table, KVFrame* excluded, POINT point)
{
    KVFrame* fallback = nullptr;
    KVFrame* hit = nullptr;
    ForEachCellFrame(table, [&](KVFrame* cell) {
        if (cell == excluded || !cell->GetFirstLine())
            return false;
        const RECT& r = cell->m_rect;
        // Both edges count, so a y on a border shared by two rows fits both, and the cell visited
        // first is taken if x fits too.
        const bool spansY = r.top <= point.y && point.y <= r.bottom;
        // The left edge is not tested, so the choice relies on the cells of a row coming from left
        // to right. With right edges 200 and 400 in one row, x 150 gives the first cell, 300 the
        // second, and 500 gives no hit but leaves the second as fallback.
        if (spansY && r.right >= point.x) {
            hit = cell;
            return true;
        }
        // A cell in the point's row replaces an earlier fallback; one outside it is taken only
        // while there is none. For a y below the whole table the first cell with lines therefore
        // remains.
        if (spansY || !fallback)
            fallback = cell;
        return false;
    });
    return hit ? hit : fallback;
}
