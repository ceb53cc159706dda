/*
 * Holds one page: paper, column layout, guides, header and footer, and two owned frame lists, one
 * for body text and one for other areas such as notes. Storing writes a fixed-size record followed
 * by the optional parts, header, footer and both lists; loading takes the same order, because
 * flags in the record decide which optional parts follow. While the lists are read, a global names
 * the page so that frames can ask for it through the frame services. The remaining code edits
 * guides, builds column frames and measures how far a frame reaches into the header or footer
 * area.
 */
#include "docmodel/KVPage.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CPresentPage.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/KVRunAroundArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVPage, CObject, VERSIONABLE_SCHEMA | 0)

namespace {

constexpr UINT kIdPageUnreadable = 9697;

// One switch for all pages. It stays as set, so whoever turns it on has to turn it off before
// records of the current size are read.
bool g_layout900 = false;
// The page whose frame lists are being read: its frames belong to it.
KVPage* g_pageBeingRead = nullptr;

// The arguments are ignored. The result is null unless a page is reading its frame lists at that
// moment.
KVPage* FindPageBeingRead(CArchive&, int, LONG) { return g_pageBeingRead; }

// 0 body, 1 master, 2 web page array, by the prefix of the page's array.
int PageArrayKind(const KVPage* page)
{
    // -1 stands for a page without an array and for an array with some other prefix.
    if (!page || !page->m_owner)
        return -1;
    const CString& prefix = page->m_owner->m_prefix;
    if (prefix.IsEmpty())
        return 0;
    return prefix == CString(u"Master") ? 1 : prefix == CString(u"Web") ? 2 : -1;
}

// Puts the previous page back on leaving, also when reading throws, so the global does not keep
// pointing to a page that may be deleted.
struct PageBeingRead {
    explicit PageBeingRead(KVPage* page) : saved(g_pageBeingRead) { g_pageBeingRead = page; }
    ~PageBeingRead() { g_pageBeingRead = saved; }
    KVPage* saved;
};

// Every slot is written whatever the count says, which keeps the page record at a fixed size.
// LoadGuides relies on this.
void StoreGuides(ByteWriter& w, const KVGuideList& g)
{
    w.I32(g.count);
    for (LONG p : g.pos)
        w.I32(p);
}

KVGuideList LoadGuides(ByteReader& r)
{
    KVGuideList g;
    g.count = r.I32();
    for (LONG& p : g.pos)
        p = r.I32();
    return g;
}

// A stored count outside 0..10 is kept as read but never indexes past the ten entries.
LONG GuideCount(const KVGuideList& g) { return std::clamp<LONG>(g.count, 0, KVGuideList::kMaxGuides); }

// The result counts from 1, with 0 for no hit. The first guide within the tolerance is taken, not
// the nearest: with guides at 1000 and 1040, position 1030 and tolerance 50 give 1.
int HitGuide(const KVGuideList& g, LONG position, LONG tolerance)
{
    for (LONG i = 0; i < GuideCount(g); ++i)
        if (g.pos[i] >= position - tolerance && g.pos[i] <= position + tolerance)
            return static_cast<int>(i + 1);
    return 0;
}

void RemoveGuide(KVGuideList& g, int index)
{
    // Index 0 clears the whole list. It is also what HitGuide returns for a miss, so callers must
    // test that result before passing it on.
    if (index == 0) {
        g = KVGuideList{};
        return;
    }
    const LONG count = GuideCount(g);
    if (index < 1 || index > count)
        return;
    // Moves the later entries down by one. With 4 guides and index 2, guides 3 and 4 go to places
    // 2 and 3, the fourth slot becomes 0 and the count 3. A stored count above ten is brought into
    // range here as well.
    std::copy(g.pos + index, g.pos + count, g.pos + index - 1);
    g.pos[count - 1] = 0;
    g.count = count - 1;
}

void MoveGuide(KVGuideList& g, int index, LONG position, LONG tolerance)
{
    const LONG count = GuideCount(g);
    if (index < 1 || index > count)
        return;
    for (LONG i = 0; i < count; ++i) {
        // A guide dropped within half the tolerance of another one merges with it, so the moved
        // guide is removed. With tolerance 50 and another guide at 1000, a move to 1020 removes
        // it, while a move to 1030 keeps both.
        if (i + 1 != index && g.pos[i] >= position - tolerance / 2 &&
            g.pos[i] <= position + tolerance / 2) {
            RemoveGuide(g, index);
            return;
        }
    }
    g.pos[index - 1] = position;
}

KVFrame* FirstOfKind(const KVFrameList* list, BYTE kind)
{
    if (!list)
        return nullptr;
    for (KVFrame* f = list->GetHead(); f; f = list->GetNext(f))
        if (f->m_kind == kind)
            return f;
    return nullptr;
}

}  // namespace

void FillPageReadingServices(KVFrameServices& services)
{
    // Has to be installed before frames are read, as these callbacks are how a frame learns its
    // page and the kind of its array.
    services.findPage = &FindPageBeingRead;
    services.getPageArrayKind = &PageArrayKind;
}

void SetPageRecordLayout900(bool on) { g_layout900 = on; }
bool IsPageRecordLayout900() { return g_layout900; }

KVPage::KVPage(KVPageArray* owner)
    : m_paper(new KVPaperSize),
      m_pageDef(new KVPageDef),
      m_bodyList(new KVFrameList),
      m_objectList(new KVFrameList),
      m_owner(owner)
{
    // Reset deletes the header, footer, run-around and presentation objects before it replaces
    // them, so those pointers must already be null when the constructor body starts.
    Reset();
    m_bodyList->SetPage(this, this, 0);
    m_objectList->SetPage(this, this, 0);
}

KVPage::~KVPage()
{
    delete m_paper;
    delete m_pageDef;
    delete m_bodyList;
    delete m_objectList;
    delete m_header;
    delete m_footer;
    delete m_runAround;
    delete m_present;
}

void KVPage::Reset()
{
    // Puts back the page's own values but leaves the paper, the column layout and both frame lists
    // as they are.
    m_pageNumber = 1;
    m_masterNumber = 1;
    m_horizontalGuides = KVGuideList{};
    m_verticalGuides = KVGuideList{};
    delete m_header;
    delete m_footer;
    m_header = new KVHeaderFooter;
    m_footer = new KVHeaderFooter;
    m_flags = 1;
    delete m_runAround;
    m_runAround = nullptr;
    delete m_present;
    m_present = nullptr;
    m_storedValue1 = m_storedValue2 = 0;
    m_unstored = 0;
}

void KVPage::SetBodyFrameList(KVFrameList* list)
{
    // The page owns its list and deletes the old one, so setting the same list again must do
    // nothing. Null is accepted here, but Serialize needs both lists to be present.
    if (list == m_bodyList)
        return;
    delete m_bodyList;
    m_bodyList = list;
    if (m_bodyList)
        m_bodyList->SetPage(this, this, 5);
}

void KVPage::SetObjectFrameList(KVFrameList* list)
{
    if (list == m_objectList)
        return;
    delete m_objectList;
    m_objectList = list;
    if (m_objectList)
        m_objectList->SetPage(this, this, 5);
}

KVFrame* KVPage::CreateColumnFrames()
{
    const int blocks = m_pageDef->GetBlockCount();
    if (blocks == 0 || !m_bodyList)
        return nullptr;
    // The rectangles lie in a grid of eight slots per block, so column k of block j is at j * 8 +
    // k, the same index as in columnOrder.
    RECT rects[kMaxColumns]{};
    m_pageDef->GetColumnRects(rects, m_paper->m_width);
    // A single column without a number gets number 1. This changes the page definition itself, so
    // the number is stored with the page from then on.
    if (blocks == 1 && m_pageDef->GetColumnCount(0) == 1 && m_pageDef->columnOrder[0] == 0)
        m_pageDef->columnOrder[0] = 1;
    struct Column {
        std::unique_ptr<KVFrame> frame;
        int order;
    };
    // The frames stay owned here until AddFrame takes them, so an exception on the way does not
    // leak them.
    std::vector<Column> columns;
    for (int j = 0; j < blocks; ++j) {
        for (int k = 0; k < m_pageDef->GetColumnCount(j); ++k) {
            auto frame = std::make_unique<KVFrame>();
            frame->SetPage(this, 0);
            frame->m_kind = frame_kind::kBodyText;
            frame->m_pContent = KVFrame::CreateContent(frame.get(), frame_kind::kBodyText);
            frame->m_direction = m_pageDef->vertical;
            frame->SetRect(rects[j * 8 + k], TRUE);
            columns.push_back({std::move(frame), m_pageDef->columnOrder[j * 8 + k]});
        }
    }
    // Body text flows through the columns by their running numbers; a column whose number is
    // missing or repeated follows the numbered ones in grid order, so that none is lost.
    const int n = static_cast<int>(columns.size());
    // Each number takes the first column that carries it and is not placed yet. With orders 2, 0,
    // 2 for three columns, number 1 finds none, 2 places the first column and 3 finds none; the
    // second and third column follow in the loop below. A number above n ends up there too.
    for (int r = 1; r <= n; ++r) {
        for (Column& c : columns) {
            if (c.frame && c.order == r) {
                m_bodyList->AddFrame(c.frame.release(), KVFrame::kNoOrder);
                break;
            }
        }
    }
    for (Column& c : columns)
        if (c.frame)
            m_bodyList->AddFrame(c.frame.release(), KVFrame::kNoOrder);
    // This is the head of the whole list, which need not be one of the new frames if the list had
    // frames before.
    return m_bodyList->GetHead();
}

KVLine* KVPage::GetFirstLine() const
{
    if (!m_bodyList)
        return nullptr;
    // Frames that cannot hold lines and frames without a line are passed over, so an empty first
    // column does not hide the text of the next.
    for (KVFrame* f = m_bodyList->GetHead(); f; f = m_bodyList->GetNext(f))
        if (f->HoldsLines())
            if (KVLine* line = f->GetFirstLine())
                return line;
    return nullptr;
}

KVLine* KVPage::GetLastLine() const
{
    if (!m_bodyList)
        return nullptr;
    for (KVFrame* f = m_bodyList->GetTail(); f; f = m_bodyList->GetPrev(f))
        if (f->HoldsLines())
            if (KVLine* line = f->GetLastLine())
                return line;
    return nullptr;
}

KVFrame* KVPage::FindFrame(DWORD frameNumber) const
{
    // The body list is asked first, so it wins if both lists hold the number.
    KVFrame* f = m_bodyList ? m_bodyList->FindByNumber(frameNumber) : nullptr;
    if (!f && m_objectList)
        f = m_objectList->FindByNumber(frameNumber);
    return f;
}

KVFrame* KVPage::GetFirstFrame() const { return m_bodyList ? m_bodyList->GetHead() : nullptr; }
KVFrame* KVPage::GetLastFrame() const { return m_bodyList ? m_bodyList->GetTail() : nullptr; }
KVFrame* KVPage::GetFirstObjectFrame() const { return m_objectList ? m_objectList->GetHead() : nullptr; }
KVFrame* KVPage::GetNoteArea() const { return FirstOfKind(m_objectList, frame_kind::kNoteArea); }
KVFrame* KVPage::GetHeaderArea() const { return FirstOfKind(m_objectList, frame_kind::kHeader); }
KVFrame* KVPage::GetFooterArea() const { return FirstOfKind(m_objectList, frame_kind::kFooter); }

KVFrame* KVPage::FindNoteArea(LONG number, KVFrame** before) const
{
    // The caller's pointer is cleared first. It stays null when nothing is found and also when the
    // note area heads the list, so only the return value tells the two apart.
    if (before)
        *before = nullptr;
    if (number <= 0 || !m_objectList)
        return nullptr;
    KVFrame* previous = nullptr;
    for (KVFrame* f = m_objectList->GetHead(); f; f = m_objectList->GetNext(f)) {
        if (f->m_kind == frame_kind::kNoteArea && f->m_frameNumber == static_cast<DWORD>(number)) {
            if (before)
                *before = previous;
            return f;
        }
        // The frame before the note area may be of another kind; it is simply the list neighbour.
        previous = f;
    }
    return nullptr;
}

int KVPage::HitHorizontalGuide(LONG position, LONG tolerance) const
{
    return HitGuide(m_horizontalGuides, position, tolerance);
}
int KVPage::HitVerticalGuide(LONG position, LONG tolerance) const
{
    return HitGuide(m_verticalGuides, position, tolerance);
}
void KVPage::RemoveHorizontalGuide(int index) { RemoveGuide(m_horizontalGuides, index); }
void KVPage::RemoveVerticalGuide(int index) { RemoveGuide(m_verticalGuides, index); }
void KVPage::MoveHorizontalGuide(int index, LONG position, LONG tolerance)
{
    MoveGuide(m_horizontalGuides, index, position, tolerance);
}
void KVPage::MoveVerticalGuide(int index, LONG position, LONG tolerance)
{
    MoveGuide(m_verticalGuides, index, position, tolerance);
}

void KVPage::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // A presentation object that holds only defaults is dropped, so the record below says
        // there is none. Storing therefore changes the page, and pointers to m_present do not
        // survive it.
        if (m_present && m_present->IsDefault()) {
            delete m_present;
            m_present = nullptr;
        }
        ByteWriter w;
        w.I32(m_paper->m_width);
        w.I32(m_paper->m_height);
        w.U8(m_paper->m_kind);
        w.U8(m_paper->m_landscape);
        w.U16(m_paper->m_option);
        w.I32(m_paper->m_margins.left);
        w.I32(m_paper->m_margins.top);
        w.I32(m_paper->m_margins.right);
        w.I32(m_paper->m_margins.bottom);
        w.U16(m_pageNumber);
        w.U16(m_masterNumber);
        w.U32(m_flags);
        StoreGuides(w, m_horizontalGuides);
        StoreGuides(w, m_verticalGuides);
        w.I32(m_storedValue1);
        w.I32(m_storedValue2);
        m_pageDef->Store(w);
        // These two bytes tell the reader which objects follow the record, so they must agree with
        // the two conditional writes below.
        w.U8(m_runAround ? 1 : 0);
        w.U8(m_present ? 1 : 0);
        w.Zeros(2);
        WriteRecordBytes(ar, kRecordTag, w.Data());
        if (m_runAround)
            m_runAround->Serialize(ar);
        if (m_present)
            m_present->Serialize(ar);
        m_header->Serialize(ar);
        m_footer->Serialize(ar);
        // Each list chooses its own form by whether it has an import body; the loading branch
        // makes the same choice from the list it already holds.
        for (KVFrameList* list : {m_bodyList, m_objectList}) {
            if (list->m_pImportBody)
                list->SerializeImport(ar);
            else
                list->Serialize(ar);
        }
        return;
    }
    // Comes first because it creates or removes m_runAround and m_present according to the record.
    // The tests below then read just what was written.
    LoadRecord(ar);
    if (m_runAround)
        m_runAround->Serialize(ar);
    if (m_present)
        m_present->Serialize(ar);
    m_header->Serialize(ar);
    m_footer->Serialize(ar);
    {
        // The scope covers only the two lists. Frames read in them get this page through
        // FindPageBeingRead.
        PageBeingRead reading(this);
        for (KVFrameList* list : {m_bodyList, m_objectList}) {
            if (list->m_pImportBody)
                list->SerializeImport(ar);
            else
                list->Serialize(ar);
        }
    }
    // Ties the lists to this page once more after reading, as the constructor did for the empty
    // ones.
    m_bodyList->SetPage(this, this, 0);
    m_objectList->SetPage(this, this, 0);
}

void KVPage::LoadRecord(CArchive& ar)
{
    // The older layout differs in the record's size and in the form of its column definition; the
    // fields before that are read alike for both.
    const bool older = IsPageRecordLayout900();
    const DWORD size = older ? kBodySize900 : kBodySize;
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, size, kIdPageUnreadable);
    ByteReader r = RecordBody(*record, size);
    // Everything is read into locals and checked before the first member changes, so a record that
    // is refused leaves the page as it was.
    KVPaperSize paper;
    paper.m_width = r.I32();
    paper.m_height = r.I32();
    paper.m_kind = r.U8();
    paper.m_landscape = r.U8();
    paper.m_option = r.U16();
    paper.m_margins.left = r.I32();
    paper.m_margins.top = r.I32();
    paper.m_margins.right = r.I32();
    paper.m_margins.bottom = r.I32();
    const WORD pageNumber = r.U16();
    const WORD masterNumber = r.U16();
    const DWORD flags = r.U32();
    const KVGuideList horizontal = LoadGuides(r);
    const KVGuideList vertical = LoadGuides(r);
    const LONG value1 = r.I32();
    const LONG value2 = r.I32();
    KVPageDef def{KVPageDef::NoDefaults{}};
    if (older)
        KVPageDef::ConvertFrom300(def, r);
    else
        def = KVPageDef::Load(r);
    const BYTE hasRunAround = r.U8();
    const BYTE hasPresent = r.U8();
    // A column count beyond the eight columns of a block would index past the column arrays.
    if (!def.HasValidColumnCounts()) {
        AfxMessageBox(kIdPageUnreadable);
        AfxThrowUserException();
    }
    *m_paper = paper;
    *m_pageDef = def;
    // From here on nothing is refused any more.
    m_pageNumber = pageNumber;
    m_masterNumber = masterNumber;
    m_flags = flags;
    m_horizontalGuides = horizontal;
    m_verticalGuides = vertical;
    m_storedValue1 = value1;
    m_storedValue2 = value2;
    delete m_runAround;
    // Only the value 1 announces the object; any other value counts as absent, and nothing is then
    // read for it from the archive.
    m_runAround = hasRunAround == 1 ? new KVRunAroundArray : nullptr;
    m_readWithoutRunAround = hasRunAround != 1;
    delete m_present;
    m_present = hasPresent == 1 ? new CPresentPageInfo : nullptr;
}

void KVPage::AddRunAroundObject(const KVFrame& frame)
{
    // The array is made on first use. From then on the page stores it, even if it was read without
    // one.
    if (!m_runAround)
        m_runAround = new KVRunAroundArray;
    m_runAround->SetEntry(frame);
}

void KVPage::AddRunAroundGroup(const KVFrameList& frames)
{
    if (!m_runAround)
        m_runAround = new KVRunAroundArray;
    m_runAround->AddGroup(frames);
}

namespace {
bool WritesVertically(const KVFrame& frame) { return frame.m_direction != 0; }

const KVFrame* FooterAreaOf(const KVPage& page, const KVFrame& frame)
{
    // A linked frame is measured against the note area with that number. If there is none on this
    // page, or the frame has no link, the footer area takes its place.
    if (frame.m_linkId != 0)
        if (const KVFrame* note = page.FindNoteArea(static_cast<LONG>(frame.m_linkId), nullptr))
            return note;
    return page.GetFooterArea();
}
}  // namespace

LONG KVPage::GetHeaderOverlap(const KVFrame& frame) const
{
    const KVFrame* header = GetHeaderArea();
    if (!header)
        return 0;
    const RECT area = header->GetOuterRect();
    const RECT r = frame.GetOuterRect();
    // In vertical writing the frame's right edge is what enters the header area, and the overlap
    // counts from the area's left edge: an area from 5000 to 6000 and a right edge of 5300 give
    // 300.
    if (WritesVertically(frame))
        return r.right > area.left && r.right <= area.right ? r.right - area.left : 0;
    // Only a top edge inside the area counts. With the header from 0 to 1000, a top of 800 gives
    // 200, while 1000 gives 0 and so does a top above the area.
    return r.top < area.bottom && r.top >= area.top ? area.bottom - r.top : 0;
}

LONG KVPage::GetFooterOverlap(const KVFrame& frame) const
{
    const KVFrame* footer = FooterAreaOf(*this, frame);
    if (!footer)
        return 0;
    const RECT area = footer->GetOuterRect();
    const RECT r = frame.GetOuterRect();
    // The mirror of the header case: vertical frames enter with their left edge, measured to the
    // area's right edge.
    if (WritesVertically(frame))
        return r.left < area.right && r.left >= area.left ? area.right - r.left : 0;
    // With the area from 9000 to 10000, a bottom of 9300 gives 300. A bottom of 10500 has passed
    // the whole area and gives 0, so 0 does not prove that the two are apart.
    return r.bottom > area.top && r.bottom <= area.bottom ? r.bottom - area.top : 0;
}

LONG KVPage::GetFooterAreaEdge(const KVFrame& frame) const
{
    if (const KVFrame* footer = FooterAreaOf(*this, frame)) {
        const RECT area = footer->GetOuterRect();
        // The edge that faces the text: the right one in vertical writing, the top one otherwise.
        return WritesVertically(frame) ? area.right : area.top;
    }
    // Without a note or footer area the page's own limit is used, 0 on the left for vertical
    // writing and the paper height for horizontal.
    if (WritesVertically(frame))
        return 0;
    return m_paper ? m_paper->m_height : 0;
}
