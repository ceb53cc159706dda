/*
 * Keeps the state of one view on a document: its resolution, zoom, page origins and extent, and
 * the attribute tables and selection that commands work with. Page layout runs in two steps:
 * ComputePagePositions sets the origin of each page, then UpdateDocExtent measures the area they
 * cover and tells the view when it changed. The second step reads the origins left by the first,
 * so the order matters. Bound objects are only pointed at, while the page origins, the work buffer
 * and a selection set made on demand belong to the context.
 */
#include "docmodel/KVKivOp.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/KVSelectionSet.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVViewPort.h"
#include "docmodel/ViewEnvironment.h"
#include "platform/base/CArchive.h"
#include "platform/base/MulDiv.h"

IMPLEMENT_SERIAL(KVKivOp, CObject, 0)

namespace {

constexpr UINT kIdKivOpUnreadable = 9627;

// Millimetres to twips, rounded to the nearest: 1 mm is 57, 210 mm is 11906 and 297 mm is 16838.
LONG Mm(int mm) { return MulDiv(mm, 14400, 254); }

// Page origins and extents are summed in 64 bits and wrapped back, so that damaged paper sizes
// give wrong positions rather than undefined arithmetic.
LONG Wrap(int64_t v) { return static_cast<LONG>(static_cast<uint32_t>(v)); }

std::vector<SIZE> PaperSizes(const KVPageArray* pages)
{
    std::vector<SIZE> sizes;
    if (!pages)
        return sizes;
    // Pages still waiting to be read give the sizes their page records tell.
    for (int i = 0; i < pages->GetSize(); ++i)
        sizes.push_back(pages->GetPaperSize(i));
    return sizes;
}

}  // namespace

// The origins array is made here once and kept for the context's whole life, so the other methods
// use it without a null check.
KVKivOp::KVKivOp() : m_pageOrigins(new KVVectorArray) { ResetView(); }

// The document, view, caret, tables and a selection bound from outside are left alone; the set
// made by Selection() goes with its unique_ptr.
KVKivOp::~KVKivOp()
{
    delete m_pageOrigins;
    std::free(m_ownedBuffer);
    delete m_ownedObject;
}

void KVKivOp::EmptyOwnedSelections()
{
    if (m_ownSelection)
        m_ownSelection->RemoveAll(FALSE);
    // The owned object can be of another class, or missing; the cast then gives null and nothing
    // is emptied.
    if (auto* owned = dynamic_cast<KVSelectionSet*>(m_ownedObject))
        owned->RemoveAll(FALSE);
}

// Bindings, selection and page origins stay as they are; only the view state goes back to its
// defaults and the work buffer is freed.
void KVKivOp::ResetView()
{
    m_dpiX = GetScreenDpiX();
    m_dpiY = GetScreenDpiY();
    m_options.InitFromSettings();
    m_zoom = 100;
    m_firstVisiblePage = m_lastVisiblePage = 1;
    m_originX = m_originY = 0;
    // The extent of a single A4 page with a 1 mm border all round, 12020 by 16952 twips, which is
    // what UpdateExtentFor works out for such a page at its first origin.
    m_extentWidth = Mm(210) + 2 * Mm(1);
    m_extentHeight = Mm(297) + 2 * Mm(1);
    m_scrollPosX = m_scrollPosY = 0;
    m_savedZoom = 100;
    m_savedFirstPage = m_savedLastPage = 1;
    m_savedOriginX = m_savedOriginY = 0;
    m_savedExtentWidth = m_extentWidth;
    m_savedExtentHeight = m_extentHeight;
    m_tool = m_autoShapeType = m_mode = m_previousMode = m_currentPage = 0;
    std::free(m_ownedBuffer);
    m_ownedBuffer = nullptr;
}

// Bound objects are shared by pointer, whereas the page origins are copied into this context's own
// array. A new member that views should take over needs a line here.
void KVKivOp::CopyFrom(const KVKivOp& other)
{
    if (&other == this)
        return;
    m_document = other.m_document;
    m_view = other.m_view;
    m_textAtts = other.m_textAtts;
    m_paraAtts = other.m_paraAtts;
    m_styles = other.m_styles;
    m_bullets = other.m_bullets;
    m_caret = other.m_caret;
    m_selection = other.m_selection;
    m_pageOrigins->Copy(*other.m_pageOrigins);
    m_dpiX = other.m_dpiX;
    m_dpiY = other.m_dpiY;
    m_options = other.m_options;
    m_zoom = other.m_zoom;
    m_firstVisiblePage = other.m_firstVisiblePage;
    m_lastVisiblePage = other.m_lastVisiblePage;
    m_originX = other.m_originX;
    m_originY = other.m_originY;
    m_extentWidth = other.m_extentWidth;
    m_extentHeight = other.m_extentHeight;
    m_scrollPosX = other.m_scrollPosX;
    m_scrollPosY = other.m_scrollPosY;
    m_savedZoom = other.m_savedZoom;
    m_savedOriginX = other.m_savedOriginX;
    m_savedOriginY = other.m_savedOriginY;
    m_savedExtentWidth = other.m_savedExtentWidth;
    m_savedExtentHeight = other.m_savedExtentHeight;
    m_tool = other.m_tool;
    m_autoShapeType = other.m_autoShapeType;
    m_mode = other.m_mode;
    m_previousMode = other.m_previousMode;
    m_currentPage = other.m_currentPage;
}

// The body is 48 bytes, and loading must take the fields in the order they are stored. Of the
// working state only the tool is kept; mode, current page and scroll position are not.
void KVKivOp::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.I32(m_dpiX);
        w.I32(m_dpiY);
        w.Bytes(m_options.bytes, 4);
        w.U8(0);
        w.U8(0);
        w.I16(m_zoom);
        w.I16(m_firstVisiblePage);
        w.I16(m_lastVisiblePage);
        w.I32(m_originX);
        w.I32(m_originY);
        w.I32(m_extentWidth);
        w.I32(m_extentHeight);
        w.Zeros(8);
        w.I16(m_tool);
        w.Zeros(2);
        WriteRecordBytes(ar, kRecordTag, w.Data());
        m_pageOrigins->Serialize(ar);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kIdKivOpUnreadable);
    ByteReader r = RecordBody(*record, kBodySize);
    m_dpiX = r.I32();
    m_dpiY = r.I32();
    r.Bytes(m_options.bytes, 4);
    r.Skip(2);
    m_zoom = r.I16();
    m_firstVisiblePage = r.I16();
    m_lastVisiblePage = r.I16();
    m_originX = r.I32();
    m_originY = r.I32();
    m_extentWidth = r.I32();
    m_extentHeight = r.I32();
    r.Skip(8);
    m_tool = r.I16();
    // The reader works on this record, so it must not be used from here on.
    record.reset();
    m_pageOrigins->Serialize(ar);
}

// Each origin builds on earlier ones, so the loop runs upwards and the pages before from must
// already be in place.
void KVKivOp::LayOutPageOrigins(const std::vector<SIZE>& papers, int from, bool sideBySide)
{
    const int count = static_cast<int>(papers.size());
    m_pageOrigins->SetCount(count);
    const LONG g = Mm(1);
    auto height = [&](int n) { return papers[static_cast<size_t>(n - 1)].cy; };
    auto width = [&](int n) { return papers[static_cast<size_t>(n - 1)].cx; };
    auto origin = [&](int n) { return m_pageOrigins->GetAt(n); };
    for (int n = std::max(from, 1); n <= count; ++n) {
        POINT p{g, g};
        if (!sideBySide) {
            // With A4 pages, page 1 starts at (57, 57) and page 2 at y = 57 + 16838 + 114 = 17009.
            if (n > 1)
                p.y = Wrap(int64_t{origin(n - 1).y} + height(n - 1) + 2 * g);
        } else if (n > 1 && n % 2 == 1) {
            // An odd page starts a new row at the left border, below the page two numbers back,
            // which is the left page of the row above.
            p.y = Wrap(int64_t{origin(n - 2).y} + height(n - 2) + 2 * g);
        } else if (n % 2 == 0) {
            // An even page stands to the right of the page before it, at the same height: beside
            // an A4 page, x is 11906 + 114 = 12020.
            p = POINT{Wrap(int64_t{width(n - 1)} + 2 * g), origin(n - 1).y};
        }
        m_pageOrigins->SetAt(n, p);
    }
}

// Reads the origins, so they must be laid out for the same papers first. Without pages the extent
// becomes 0 by 0.
bool KVKivOp::UpdateExtentFor(const std::vector<SIZE>& papers, const KVPageArray* webPages)
{
    const LONG g = Mm(1);
    LONG width = 0, height = 0;
    for (int n = 1; n <= static_cast<int>(papers.size()); ++n) {
        const POINT p = m_pageOrigins->GetAt(n);
        width = std::max(width, Wrap(int64_t{p.x} + papers[static_cast<size_t>(n - 1)].cx + g));
        height = std::max(height, Wrap(int64_t{p.y} + papers[static_cast<size_t>(n - 1)].cy + g));
    }
    // Fitting comes before the comparison, so the result tells whether the final extent changed,
    // not the one taken from the paper sizes.
    if (webPages && !papers.empty())
        FitExtentToWebPage(webPages, width, height);
    if (width == m_extentWidth && height == m_extentHeight)
        return false;
    m_extentWidth = width;
    m_extentHeight = height;
    return true;
}

void KVKivOp::ComputePagePositions(const KVPageArray* pages, int fromPage, int arrangement)
{
    // Arrangement 1 follows the facing-pages setting; any other value except 0 is side by side
    // regardless of it.
    const bool sideBySide = arrangement != 0 && (arrangement != 1 || IsFacingPagesSettingOn());
    LayOutPageOrigins(PaperSizes(pages), fromPage, sideBySide);
}

bool KVKivOp::UpdateDocExtent(const KVPageArray* pages)
{
    // The pages are handed on for fitting only when the bound document is in web layout; a context
    // without a document measures by paper size.
    const bool web = m_document && (m_document->m_flags & kivdoc_flags::kWebLayout);
    if (!UpdateExtentFor(PaperSizes(pages), web ? pages : nullptr))
        return false;
    // The bars' range is the extent: every change of it reaches them, whoever made it.
    if (m_view)
        m_view->UpdateScrollBars(3);
    return true;
}

// A table bound to the context wins over the document's. The result is null when neither a table
// nor a document is bound, and ParaAtts works the same way.
KVTextAttArray* KVKivOp::TextAtts() const
{
    if (m_textAtts)
        return m_textAtts;
    return m_document ? m_document->m_textAtts.get() : nullptr;
}

KVParaAttArray* KVKivOp::ParaAtts() const
{
    if (m_paraAtts)
        return m_paraAtts;
    return m_document ? m_document->m_paraAtts.get() : nullptr;
}

// Makes the set on first use and binds it, so later calls return the same one. If m_selection is
// set to null afterwards, the next call makes a new set and destroys the earlier one, so pointers
// to that one must not be kept.
KVSelectionSet* KVKivOp::Selection() const
{
    if (!m_selection) {
        m_ownSelection = std::make_unique<KVSelectionSet>();
        // m_ownSelection is mutable but m_selection is not, hence the cast in a const method.
        const_cast<KVKivOp*>(this)->m_selection = m_ownSelection.get();
    }
    return m_selection;
}
