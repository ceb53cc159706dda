/*
 * Finds the way through a document's text: up from a line to its holder frame, page and document,
 * along the frames in which a text continues, and from object to object in document order. Body
 * frames hang in lists of their pages, cells in the container of their table, and floating frames
 * of all pages share one anchored list, so walks over that list filter by page. StepObjectDeep
 * makes the single steps on which the text object walks are built; the line numbering, containment
 * and ordering functions follow the same links.
 */
#include "docmodel/TextFlow.h"

#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextPos.h"

namespace {
// No document holds this many objects; a damaged ring of frames ends a walk here.
constexpr int kMaxWalk = 1 << 20;

// A line reaches its frame only through the list that owns it, so a line taken out of its list has
// no holder and, through LinePage, no page.
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

KVPageArray* ArrayOf(const KVPage* page) { return page ? page->m_owner : nullptr; }

// These are the kinds whose text can run on in another frame. A text frame is not among them, so
// GetNextLineHolder and GetPrevLineHolder give null for it.
bool IsChainKind(BYTE kind)
{
    return kind == frame_kind::kBodyText || kind == frame_kind::kCellText || kind == frame_kind::kNoteArea;
}

// Note areas are left out here, so the text object walks pass over them and GetObjectFirstLine
// gives null for one.
bool IsTextHolderKind(BYTE kind)
{
    return kind == frame_kind::kBodyText || kind == frame_kind::kTextFrame || kind == frame_kind::kCellText;
}

// The page array a frame's page belongs to and the page's index in it.
KVPage* PageAtOffset(const KVPage* page, int delta)
{
    KVPageArray* pages = ArrayOf(page);
    const int index = GetPageIndex(page);
    if (!pages || index < 0)
        return nullptr;
    // A target before the first or past the last page gives null, which is what ends the page
    // loops that step by 1 or -1.
    const int target = index + delta;
    return target >= 0 && target < pages->GetSize() ? pages->GetAt(target) : nullptr;
}

KVFrame* FirstCellFrame(const KVFrame* table)
{
    const KVCellContainer* cells = CellContainerOf(table);
    return cells ? cells->GetFirstCellFrame() : nullptr;
}

KVFrame* LastCellFrame(const KVFrame* table)
{
    const KVCellContainer* cells = CellContainerOf(table);
    return cells ? cells->GetLastCellFrame() : nullptr;
}

// The group whose member list holds the frame, or null.
KVFrame* OwnerGroup(const KVFrame* frame) { return frame && frame->m_pOwner ? frame->m_pOwner->m_pOwnerGroup : nullptr; }

CKivDoc* DocumentOfPage(const KVPage* page)
{
    const KVPageArray* pages = ArrayOf(page);
    return pages ? pages->m_document : nullptr;
}

// The list of frames floating over the pages that the page belongs to.
KVFrameList* AnchoredListOf(const KVPage* page)
{
    CKivDoc* doc = DocumentOfPage(page);
    if (!doc)
        return nullptr;
    return ArrayOf(page) == doc->m_masterPages.get() ? doc->m_masterFrames.get() : doc->m_bodyFrames.get();
}

bool IsAnchoredListOfPage(const KVFrameList* list, const KVPage* page)
{
    // The test for null comes first because AnchoredListOf is null for a page without a document,
    // and two nulls would otherwise count as a match.
    return list && list == AnchoredListOf(page);
}

// The object standing for a frame in its page's lists: a cell stands for its table frame.
KVFrame* Representative(KVFrame* object)
{
    if (object && object->m_kind == frame_kind::kCellText && object->m_pCell)
        if (KVFrame* table = GetCellTableFrame(object))
            return table;
    return object;
}

bool IsFloating(const KVFrame* frame) { return frame && !frame->m_pAnchorLine && !frame->IsPlacedInText(); }

bool HasLines(const KVFrame* frame) { return frame && frame->GetFirstLine() != nullptr; }

// A text object answer of the walks: text holders, a table's first cell.
KVFrame* TextAnswer(KVFrame* frame, BOOL requireLines)
{
    if (!frame)
        return nullptr;
    if (IsTextHolderKind(frame->m_kind))
        return !requireLines || HasLines(frame) ? frame : nullptr;
    // A table answers with its first cell even when lines are required and that cell has none;
    // requireLines is applied to text holders only.
    if (frame->m_kind == frame_kind::kTable)
        return FirstCellFrame(frame);
    return nullptr;
}

// Backward counterpart of TextAnswer: a table is entered at its last cell, so that further steps
// back go through the cells before it.
KVFrame* LastTextAnswer(KVFrame* frame, BOOL requireLines)
{
    if (!frame)
        return nullptr;
    if (IsTextHolderKind(frame->m_kind))
        return !requireLines || HasLines(frame) ? frame : nullptr;
    if (frame->m_kind == frame_kind::kTable)
        return LastCellFrame(frame);
    return nullptr;
}

KVFrame* FirstMember(KVFrame* group)
{
    // The content is prepared before the member list is read, as wherever a group is entered here.
    // A group without members gives null, and StepObjectDeep goes on to its sibling.
    group->PrepareContent();
    KVFrameList* members = group->GetMemberList();
    return members ? members->GetHead() : nullptr;
}

KVFrame* LastMember(KVFrame* group)
{
    group->PrepareContent();
    KVFrameList* members = group->GetMemberList();
    return members ? members->GetTail() : nullptr;
}

// The page a line lies on (a cell through its table).
KVPage* LinePage(const KVLine* line) { return GetHolderPage(HolderOf(line)); }
}  // namespace

bool IsFieldMarkerNode(const KVCharNode* node)
{
    // Either of the two low flag bits makes a field node a marker: flags 1, 2 and 3 do, 4 does
    // not.
    return node && node->kind == node_kind::kField && (node->flags & 3) != 0;
}

int GetPageIndex(const KVPage* page)
{
    const KVPageArray* pages = ArrayOf(page);
    if (!pages)
        return -1;
    // The stored page number counts from 1 and serves only as a hint: page number 3 is tried at
    // index 2. It is accepted only if that slot holds this very page; otherwise the array is
    // searched.
    const int guess = static_cast<int>(page->m_pageNumber) - 1;
    if (guess >= 0 && guess < pages->GetSize() && pages->GetAt(guess) == page)
        return guess;
    for (int i = 0; i < pages->GetSize(); ++i)
        if (pages->GetAt(i) == page)
            return i;
    return -1;
}

KVPage* GetHolderPage(const KVFrame* holder)
{
    // Climbs until a frame has a page of its own: a cell goes to its table, any other frame to the
    // group that owns it. A cell of a table inside a group may thus take two steps. The limit of
    // 64 ends the climb if damaged owner links form a circle.
    for (int depth = 0; holder && depth < 64; ++depth) {
        if (holder->m_pPage)
            return holder->m_pPage;
        if (holder->m_kind == frame_kind::kCellText && holder->m_pCell)
            holder = GetCellTableFrame(holder);
        else
            holder = OwnerGroup(holder);
    }
    return nullptr;
}

CKivDoc* GetLineDocument(const KVLine* line)
{
    if (CKivDoc* doc = DocumentOfPage(LinePage(line)))
        return doc;
    // A line that is on no page, or on a page outside a document, is taken to belong to the active
    // document, so the result may be a document that does not hold the line.
    return GetActiveKivDoc();
}

CKivDoc* KVLine::GetDocument() const { return GetLineDocument(this); }

KVFrame* KVCharNode::GetAnchoredFrame(CKivDoc* document) const
{
    return document && IsObjectAnchor() ? document->FindFrameById(value) : nullptr;
}

void KVCharNode::SetAnchoredFrame(CKivDoc* document, KVFrame* frame)
{
    KVFrameList* list = document ? document->GetAnchoredFrameList() : nullptr;
    if (!list || !frame)
        return;
    list->AddTail(frame);
    // The node keeps the frame's number, not a pointer; GetAnchoredFrame looks it up again by that
    // number. Without a list or a frame the old value stays.
    value = frame->m_frameNumber;
}

KVFrame* GetNextLineHolder(KVFrame* holder)
{
    if (!holder || !IsChainKind(holder->m_kind))
        return nullptr;
    // The next frame in the same list comes first, but only if it is of the same kind; a neighbour
    // of another kind does not continue this text, and the search goes on by cell or by page.
    if (KVFrame* next = holder->m_pOwner ? holder->m_pOwner->GetNext(holder) : nullptr)
        if (next->m_kind == holder->m_kind)
            return next;
    if (holder->m_kind == frame_kind::kCellText) {
        if (!holder->m_pCell)
            return nullptr;
        // This query may change the frame: a page found here is stored in the cell itself, so
        // GetHolderPage then stops at the cell instead of climbing to its table.
        if (!GetHolderPage(holder)) {
            // A cell frame that lost its page finds it again through its number.
            KVTextPos pos;
            if (CKivDoc* doc = GetActiveKivDoc(); doc && FindIdInDoc(doc, holder->m_frameNumber, &pos, find_flags::kEverywhere))
                holder->m_pPage = LinePage(pos.m_line);
        }
        const KVCellContainer* cells = CellContainerOfCell(holder);
        return cells ? cells->GetNextCellPieceFrame(GetLineDocument(holder->GetFirstLine()), holder) : nullptr;
    }
    // Pages without a body frame or note area are skipped, so the text may continue several pages
    // further on.
    for (KVPage* page = PageAtOffset(holder->m_pPage, 1); page; page = PageAtOffset(page, 1)) {
        KVFrame* first = holder->m_kind == frame_kind::kBodyText ? page->GetFirstFrame() : page->GetNoteArea();
        if (first)
            return first;
    }
    return nullptr;
}

KVFrame* GetPrevLineHolder(KVFrame* holder)
{
    if (!holder || !IsChainKind(holder->m_kind))
        return nullptr;
    if (KVFrame* prev = holder->m_pOwner ? holder->m_pOwner->GetPrev(holder) : nullptr)
        if (prev->m_kind == holder->m_kind)
            return prev;
    if (holder->m_kind == frame_kind::kCellText) {
        const KVCellContainer* cells = CellContainerOfCell(holder);
        return cells ? cells->GetPrevCellPieceFrame(GetLineDocument(holder->GetFirstLine()), holder) : nullptr;
    }
    for (KVPage* page = PageAtOffset(holder->m_pPage, -1); page; page = PageAtOffset(page, -1)) {
        // Body frames and note areas are kept in different lists of the page, and the object list
        // also holds other kinds, which the loop has to pass over.
        KVFrameList* list = holder->m_kind == frame_kind::kBodyText ? page->m_bodyList : page->m_objectList;
        for (KVFrame* f = list ? list->GetTail() : nullptr; f; f = list->GetPrev(f)) {
            if (holder->m_kind == frame_kind::kNoteArea && f->m_kind != frame_kind::kNoteArea)
                continue;
            f->PrepareContent();
            // Going back, a frame counts only if it has a line list once prepared; the forward
            // search takes the first frame of a page without this test.
            if (f->GetLineList())
                return f;
        }
    }
    return nullptr;
}

KVFrame* GetNextSiblingObject(KVFrame* object)
{
    return object && object->m_pOwner ? object->m_pOwner->GetNext(object) : nullptr;
}

KVFrame* GetPrevSiblingObject(KVFrame* object)
{
    return object && object->m_pOwner ? object->m_pOwner->GetPrev(object) : nullptr;
}

namespace {
// One step in document order, forward or back: into a group or table, to the next (previous)
// cell, sibling or enclosing group's sibling, and for body text on to the following (earlier)
// pages.
KVFrame* StepObjectDeep(KVFrame* object, bool forward)
{
    KVPage* page = GetHolderPage(object);
    // The page is needed to tell the anchored list from other lists and to move on to other pages,
    // so an object on no page, or on one outside a document, has no next step.
    if (!object || !page || !ArrayOf(page) || !DocumentOfPage(page))
        return nullptr;
    auto sibling = [forward](KVFrame* f) { return forward ? GetNextSiblingObject(f) : GetPrevSiblingObject(f); };
    if (object->m_kind == frame_kind::kGroup) {
        // An empty group, like a table without cells below, falls through to the sibling step
        // instead of ending the walk.
        if (KVFrame* member = forward ? FirstMember(object) : LastMember(object))
            return member;
    } else if (object->m_kind == frame_kind::kTable) {
        if (KVFrame* cell = forward ? FirstCellFrame(object) : LastCellFrame(object))
            return cell;
    } else if (object->m_kind == frame_kind::kCellText && object->m_pCell) {
        const KVCellContainer* cells = CellContainerOfCell(object);
        if (KVFrame* cell = !cells ? nullptr : forward ? cells->GetNextCellFrame(object) : cells->GetPrevCellFrame(object))
            return cell;
        // Past the last cell (or before the first) the table takes the cell's place, so the steps
        // below look for the table's siblings and groups.
        object = cells ? cells->GetTableFrame() : nullptr;
        if (!object)
            return nullptr;
    }
    // Neighbours in the anchored list may lie on other pages, so the step ends here;
    // GetNextFloatingObject carries on from such a frame. The test comes after the descent, so the
    // contents of a floating group or table are still visited.
    if (IsAnchoredListOfPage(object->m_pOwner, page))
        return nullptr;
    if (KVFrame* next = sibling(object))
        return next;
    // After the last member of a group the walk leaves it, and leaves the outer groups too until
    // one has a sibling. Reaching a group that floats itself ends the step, for the same reason as
    // above.
    for (int depth = 0; depth < 64; ++depth) {
        KVFrame* group = OwnerGroup(object);
        if (!group)
            break;
        if (IsAnchoredListOfPage(group->m_pOwner, page))
            return nullptr;
        if (KVFrame* next = sibling(group))
            return next;
        object = group;
    }
    // Only body text goes on to other pages, counted from the page of the object the step began
    // with; pages without body frames are skipped.
    if (object->m_kind == frame_kind::kBodyText)
        for (KVPage* p = PageAtOffset(page, forward ? 1 : -1); p; p = PageAtOffset(p, forward ? 1 : -1))
            if (KVFrame* body = forward ? p->GetFirstFrame() : p->GetLastFrame())
                return body;
    return nullptr;
}
}  // namespace

KVFrame* GetNextObjectDeep(KVFrame* object) { return StepObjectDeep(object, true); }

KVFrame* GetPrevObjectDeep(KVFrame* object) { return StepObjectDeep(object, false); }

KVFrame* GetNextFloatingObject(KVFrame* object)
{
    // A cell is replaced by its table, since only the table can be in the anchored list. A member
    // of a group is not in that list either and gets null below.
    KVFrame* self = Representative(object);
    KVPage* page = GetHolderPage(self);
    KVFrameList* list = AnchoredListOf(page);
    if (!self || !list || self->m_pOwner != list || !IsFloating(self))
        return nullptr;
    // The order is by page first, then by list. With A on page 1, B on page 2, C on page 1 and D
    // on page 2, the walk gives A, C, B, D: first the rest of the list for this page, then the
    // whole list again for each later page.
    for (KVFrame* f = list->GetNext(self); f; f = list->GetNext(f))
        if (f->m_pPage == page && IsFloating(f))
            return f;
    for (KVPage* p = PageAtOffset(page, 1); p; p = PageAtOffset(p, 1))
        for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
            if (f->m_pPage == p && IsFloating(f))
                return f;
    return nullptr;
}

KVFrame* GetNextTextObject(KVFrame* object, BOOL requireLines)
{
    if (!object)
        return nullptr;
    const KVPage* page = GetHolderPage(object);
    KVFrame* r = object;
    for (int i = 0; i < kMaxWalk; ++i) {
        // The first search goes deep but answers only with objects on the starting page; the
        // second, below, goes through floating frames and may reach later pages.
        r = GetNextObjectDeep(r);
        if (!r)
            break;
        // Objects on other pages are passed over, not taken as the end, since a deep step from
        // body text can leave the page. Frames anchored to a line are passed over too.
        if (GetHolderPage(r) != page || r->m_pAnchorLine)
            continue;
        if (r->m_kind == frame_kind::kGroup)
            continue;  // the next deep step enters it
        if (KVFrame* answer = TextAnswer(r, requireLines))
            return answer;
    }
    // The floating search starts again from the object given, because the deep walk has run out
    // and left r null.
    KVFrame* f = object;
    for (int i = 0; i < kMaxWalk; ++i) {
        f = GetNextFloatingObject(f);
        if (!f)
            return nullptr;
        if (KVFrame* answer = TextAnswer(f, requireLines))
            return answer;
    }
    return nullptr;
}

KVFrame* GetPrevTextObject(KVFrame* object, BOOL requireLines)
{
    if (!object)
        return nullptr;
    const KVPage* page = GetHolderPage(object);
    KVFrame* r = object;
    for (int i = 0; i < kMaxWalk; ++i) {
        r = GetPrevObjectDeep(r);
        // There is no second search through floating frames here as in GetNextTextObject: when the
        // deep walk ends, the answer is null.
        if (!r)
            return nullptr;
        if (GetHolderPage(r) != page || r->m_pAnchorLine)
            continue;
        if (r->m_kind == frame_kind::kGroup)
            continue;
        if (KVFrame* answer = LastTextAnswer(r, requireLines))
            return answer;
    }
    return nullptr;
}

KVLine* GetObjectFirstLine(KVFrame* object)
{
    if (!object)
        return nullptr;
    if (IsTextHolderKind(object->m_kind))
        return object->GetFirstLine();
    // Only the first cell is asked, so a table whose first cell has no line gives null, and a
    // group holding it goes on to its next member.
    if (object->m_kind == frame_kind::kTable) {
        KVFrame* cell = FirstCellFrame(object);
        return cell ? cell->GetFirstLine() : nullptr;
    }
    if (object->m_kind != frame_kind::kGroup)
        return nullptr;
    object->PrepareContent();
    KVFrameList* members = object->GetMemberList();
    for (KVFrame* m = members ? members->GetHead() : nullptr; m; m = members->GetNext(m))
        if (KVLine* line = GetObjectFirstLine(m))
            return line;
    return nullptr;
}

// Takes the last cell of a table and the members of a group from the tail, so nested groups also
// give the last line found in member order.
KVLine* GetObjectLastLine(KVFrame* object)
{
    if (!object)
        return nullptr;
    if (IsTextHolderKind(object->m_kind))
        return object->GetLastLine();
    if (object->m_kind == frame_kind::kTable) {
        KVFrame* cell = LastCellFrame(object);
        return cell ? cell->GetLastLine() : nullptr;
    }
    if (object->m_kind != frame_kind::kGroup)
        return nullptr;
    object->PrepareContent();
    KVFrameList* members = object->GetMemberList();
    for (KVFrame* m = members ? members->GetTail() : nullptr; m; m = members->GetPrev(m))
        if (KVLine* line = GetObjectLastLine(m))
            return line;
    return nullptr;
}

KVPage* GetDocPage(int number, CKivDoc* document)
{
    if (!document)
        document = GetActiveKivDoc();
    KVPageArray* pages = document ? document->GetPageArray() : nullptr;
    // Page numbers count from 1: number 1 is index 0, and 0 or a number above the page count gives
    // null.
    if (!pages || number < 1 || number > pages->GetSize())
        return nullptr;
    return pages->GetAt(number - 1);
}

KVLine* GetPageFirstLine(KVPage* page) { return page ? page->GetFirstLine() : nullptr; }
KVLine* GetPageLastLine(KVPage* page) { return page ? page->GetLastLine() : nullptr; }

KVLine* GetDocFirstLine(CKivDoc* document)
{
    if (!document)
        document = GetActiveKivDoc();
    KVPageArray* pages = document ? document->GetPageArray() : nullptr;
    // Pages without a line are skipped, so the answer need not lie on the first page.
    for (int i = 0; pages && i < pages->GetSize(); ++i)
        if (KVLine* line = GetPageFirstLine(pages->GetAt(i)))
            return line;
    return nullptr;
}

KVLine* GetDocLastLine(CKivDoc* document)
{
    if (!document)
        document = GetActiveKivDoc();
    KVPageArray* pages = document ? document->GetPageArray() : nullptr;
    // Without a page array the index starts at -1 and the loop does not run.
    for (int i = pages ? pages->GetSize() - 1 : -1; i >= 0; --i)
        if (KVLine* line = GetPageLastLine(pages->GetAt(i)))
            return line;
    return nullptr;
}

KVFrame* GetFirstTextHolder(CKivDoc* document)
{
    if (!document)
        document = GetActiveKivDoc();
    KVPageArray* pages = document ? document->GetPageArray() : nullptr;
    KVFrameList* list = document ? document->GetAnchoredFrameList() : nullptr;
    if (!pages || !list)
        return nullptr;
    for (int i = 0; i < pages->GetSize(); ++i) {
        const KVPage* page = pages->GetAt(i);
        for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f)) {
            if (f->m_pPage != page || f->m_pAnchorLine)
                continue;
            // The first frame found that is not tied to a line decides the result, even if it is
            // null; later frames and pages are not tried. For a table the line's holder is the
            // cell, not the table frame.
            if (KVLine* line = GetObjectFirstLine(f))
                return HolderOf(line);
            return GetNextTextObject(f, FALSE);
        }
    }
    return nullptr;
}

int GetLineNumber(const KVLine* line)
{
    KVFrame* holder = HolderOf(line);
    if (!holder)
        return -1;
    int index = 0;
    // The result counts from 0, and -1 means that the line has no holder or is not found in its
    // list. Outside body text the index within the line's own list is the whole answer.
    if (!line->m_pOwner->GetIndexOf(line, &index))
        return -1;
    if (holder->m_kind != frame_kind::kBodyText)
        return index;
    KVPage* page = holder->m_pPage;
    KVPageArray* pages = ArrayOf(page);
    const int pageIndex = GetPageIndex(page);
    // A body line whose page has no place in a document gives 0, not -1, so 0 does not prove that
    // it is the first line.
    if (!pages || pageIndex < 0 || !DocumentOfPage(page))
        return 0;
    // Lines of earlier pages and of earlier body frames on this page are added up: 40 on earlier
    // pages, 12 in the frame before and index 3 give 55. The cost grows with the number of pages
    // before.
    int before = 0;
    for (int p = 0; p < pageIndex; ++p) {
        const KVFrameList* body = pages->GetAt(p)->m_bodyList;
        for (KVFrame* f = body ? body->GetHead() : nullptr; f; f = body->GetNext(f))
            if (const KVLineList* lines = f->GetLineList())
                before += lines->GetCount();
    }
    for (KVFrame* f = page->m_bodyList ? page->m_bodyList->GetHead() : nullptr; f && f != holder;
         f = page->m_bodyList->GetNext(f))
        if (const KVLineList* lines = f->GetLineList())
            before += lines->GetCount();
    return before + index;
}

BOOL TextObjectContainsLine(CKivDoc* document, KVFrame* object, const KVLine* line)
{
    const KVLineList* lines = object ? object->GetLineList() : nullptr;
    if (!lines || !line)
        return FALSE;
    // A line directly in the object's list is settled by its owner pointer, without a walk; only
    // lines nested in anchored objects need the search below.
    if (line->m_pOwner == lines)
        return TRUE;
    if (!document)
        document = GetLineDocument(line);
    for (KVLine* l = lines->GetHead(); l; l = lines->GetNext(l)) {
        // A missing anchor flag rules out only a line that is placed and laid out; one that is
        // unplaced or still needs layout has its nodes searched regardless.
        const bool searched = l->GetNodeCount() > 0 &&
                              (l->m_position == KVLine::kUnplaced || (l->m_flags[2] & line_flag::kNeedsLayout) ||
                               (l->m_flags[0] & line_flag::kHasAnchors));
        if (!searched || !document)
            continue;
        for (int i = 0; i < l->GetNodeCount(); ++i) {
            const KVCharNode* node = l->GetNode(i);
            if (!node->IsObjectAnchor())
                continue;
            KVFrame* anchored = document->FindFrameById(node->value, object);
            // The search calls itself through ObjectContainsLine, so objects inside anchored
            // objects are found at any depth. Leaving out the object itself keeps a frame whose
            // own text refers to it from recursing endlessly.
            if (anchored && anchored != object && ObjectContainsLine(document, anchored, line))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL ObjectContainsLine(CKivDoc* document, KVFrame* object, const KVLine* line)
{
    if (!object || !line)
        return FALSE;
    // Groups and tables have no lines of their own to compare, so the question is passed to
    // members and cells until it reaches a frame with a line list.
    if (object->m_kind == frame_kind::kGroup) {
        object->PrepareContent();
        KVFrameList* members = object->GetMemberList();
        for (KVFrame* m = members ? members->GetHead() : nullptr; m; m = members->GetNext(m))
            if (ObjectContainsLine(document, m, line))
                return TRUE;
        return FALSE;
    }
    if (object->m_kind == frame_kind::kTable) {
        const KVCellContainer* cells = CellContainerOf(object);
        return cells && cells->AnyCellFrame([&](KVFrame* cell) { return ObjectContainsLine(document, cell, line) != FALSE; });
    }
    return TextObjectContainsLine(document, object, line);
}

int OrderTextPositions(KVLine*& lineA, int& offsetA, KVLine*& lineB, int& offsetB)
{
    KVFrame* holderA = HolderOf(lineA);
    KVFrame* holderB = HolderOf(lineB);
    // The caller's lines and offsets are exchanged in place and 1 is returned when B comes first.
    // A 0 means they were left alone, either because they are in order or because no order could
    // be found, as here.
    if (!holderA || !holderB)
        return 0;
    auto swap = [&] {
        std::swap(lineA, lineB);
        std::swap(offsetA, offsetB);
        return 1;
    };
    if (holderA == holderB) {
        // Offsets 9 and 4 in one line become 4 and 9 with result 1; equal offsets give 0.
        if (lineA == lineB)
            return offsetB < offsetA ? swap() : 0;
        const bool placedA = lineA->m_position != KVLine::kUnplaced;
        const bool placedB = lineB->m_position != KVLine::kUnplaced;
        // A placed line comes before an unplaced one in the same holder.
        if (placedA != placedB)
            return placedB ? swap() : 0;
        int steps = 0;
        // Nothing compares two lines directly, so the flow is followed from B: meeting A on the
        // way proves that A is later. If it is not met, the order given stands.
        for (const KVLine* l = GetNextLineInFlow(lineB); l && steps < kMaxWalk; l = GetNextLineInFlow(l), ++steps)
            if (l == lineA)
                return swap();
        return 0;
    }
    KVPage* pageA = GetHolderPage(holderA);
    KVPage* pageB = GetHolderPage(holderB);
    if (!pageA || !pageB)
        return 0;
    if (pageA != pageB) {
        const int a = GetPageIndex(pageA);
        const int b = GetPageIndex(pageB);
        // Page indexes can be compared only within one array; a master page and a body page have
        // no order between them.
        if (a < 0 || b < 0 || ArrayOf(pageA) != ArrayOf(pageB))
            return 0;
        return b < a ? swap() : 0;
    }
    if (holderA->m_kind == holderB->m_kind &&
        (holderB->m_kind == frame_kind::kBodyText || holderB->m_kind == frame_kind::kNoteArea)) {
        // Frames of one kind on the same page are ordered by their list: if A's holder follows
        // B's, the positions are swapped.
        for (KVFrame* f = GetNextSiblingObject(holderB); f; f = GetNextSiblingObject(f))
            if (f == holderA)
                return swap();
        return 0;
    }
    if (holderA->m_kind == frame_kind::kCellText && holderB->m_kind == frame_kind::kCellText) {
        const KVCellContainer* cells = CellContainerOfCell(holderB);
        if (cells && cells->IsLaterCellPiece(GetLineDocument(lineB), holderB, holderA))
            return swap();
    }
    // Other pairs on one page, such as a text frame and body text, keep the order they were given
    // in.
    return 0;
}

int OrderLines(KVLine*& lineA, KVLine*& lineB)
{
    int a = 0;
    int b = 0;
    // Both offsets are 0, so two references to the same line are never swapped.
    return OrderTextPositions(lineA, a, lineB, b);
}

int FindFieldStartBefore(const KVLine* line, int index)
{
    // Steps back over markers without bit 1 to the nearest marker that has it, or to an ordinary
    // node. With a start marker at 1 and an end marker at 2, index 2 gives 1; an index on an
    // ordinary character is returned unchanged.
    for (int i = index; line && i >= 0; --i) {
        const KVCharNode* node = line->GetNode(i);
        if (!node)
            continue;
        if (!IsFieldMarkerNode(node) || (node->flags & 1))
            return i;
    }
    return 0;
}

int FindFieldEndIndex(const KVLine* line, int start)
{
    const int count = line ? line->GetNodeCount() : 0;
    for (int i = start; i < count; ++i) {
        const KVCharNode* node = line->GetNode(i);
        // The flags must be exactly 2 here. The result is one past the end marker, so a marker at
        // 6 gives 7, while start itself comes back when there is none or the line is null.
        if (node->kind == node_kind::kField && node->flags == 2)
            return i + 1;
    }
    return start;
}
