// What the rest of the program asks of the document: its pages and frames, its defaults, its
// notes and its shared items.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/CPresentObj.h"
#include "docmodel/CPresentPage.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVBookmark.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "docmodel/KVViewPort.h"

namespace {
// Answers questions about the document from its page arrays, frame lists, attribute tables and
// typeset settings, and does the small set-up jobs that belong to them, such as making the web
// page or a numbered frame. FindFrameById and GetNodeTextAtt are the links that measuring relies
// on: they turn the number or index stored in a node into a frame or an attribute. Most of the
// simple getters read their member directly, so the document's tables must exist before they are
// called.
constexpr LONG kWebPageMargin = 113;
// 1000 x 297 mm in twips.
constexpr LONG kWebPageHeight = static_cast<LONG>(297000LL * 14400 / 254);
constexpr BYTE kFormKindWithoutLayout = 4;
}  // namespace

// Width, kind, orientation and option come from the default paper if there is one; otherwise the
// page keeps its own. Height and margins are always the web values, about 2 mm for each margin.
void CKivDoc::ApplyWebPaper(KVPage* page)
{
    if (!page || !page->m_paper)
        return;
    if (KVAppEnv* env = GetAppEnv(); env && env->defaultPaper) {
        page->m_paper->m_width = env->defaultPaper->m_width;
        page->m_paper->m_kind = env->defaultPaper->m_kind;
        page->m_paper->m_landscape = env->defaultPaper->m_landscape;
        page->m_paper->m_option = env->defaultPaper->m_option;
    }
    page->m_paper->m_height = kWebPageHeight;
    page->m_paper->m_margins = {kWebPageMargin, kWebPageMargin, kWebPageMargin, kWebPageMargin};
}

// Does nothing once a web page exists, so it can be called repeatedly. The column frames are made
// last, when the page already has its web paper.
void CKivDoc::EnsureWebPage()
{
    if (m_webPages->GetSize() > 0)
        return;
    auto* page = new KVPage(m_webPages.get());
    m_webPages->InsertPage(0, page);
    ApplyWebPaper(page);
    page->CreateColumnFrames();
}

// Compares addresses, not contents; a null page gives FALSE.
BOOL CKivDoc::IsMasterPage(const KVPage* page) const
{
    for (int i = 0; page && i < m_masterPages->GetSize(); ++i)
        if (m_masterPages->GetAt(i) == page)
            return TRUE;
    return FALSE;
}

// With an object on a page, that page's lists are searched first; otherwise the anchored frames
// are. Both ways then fall back to the master frames and the body frames, and null means the
// number was found in none of them.
KVFrame* CKivDoc::FindFrameById(DWORD frameNumber, const KVFrame* object) const
{
    if (object && object->m_pPage) {
        for (KVFrameList* list : {object->m_pPage->m_bodyList, object->m_pPage->m_objectList})
            if (KVFrame* found = list ? list->FindByNumber(frameNumber) : nullptr)
                return found;
    } else if (KVFrame* found = GetAnchoredFrameList()->FindByNumber(frameNumber)) {
        return found;
    }
    for (KVFrameList* list : {m_masterFrames.get(), m_bodyFrames.get()})
        if (KVFrame* found = list->FindByNumber(frameNumber))
            return found;
    return nullptr;
}

// The frame gets its content and a fresh number but joins no list or page here; the caller has to
// place it.
KVFrame* CKivDoc::NewFrame(BYTE kind)
{
    auto* frame = new KVFrame;
    frame->m_kind = kind;
    frame->m_pContent = KVFrame::CreateContent(frame, kind);
    frame->m_frameNumber = NextFrameNumber();
    return frame;
}

// Entry 0 of each attribute table is the default, so the tables must not be empty when these four
// are called.
const KVParaAtt& CKivDoc::GetDefaultParaAtt() const { return m_paraAtts->ElementAt(0); }
const KVTextAtt& CKivDoc::GetDefaultTextAtt() const { return m_textAtts->ElementAt(0); }
void CKivDoc::SetDefaultParaAtt(const KVParaAtt& att) { m_paraAtts->ElementAt(0) = att; }
void CKivDoc::SetDefaultTextAtt(const KVTextAtt& att) { m_textAtts->ElementAt(0) = att; }

WORD CKivDoc::GetEndnoteCount() const { return m_typesetInfo->m_endnote->m_noteCount; }
WORD CKivDoc::GetFootnoteCount() const { return m_typesetInfo->m_footnote->m_noteCount; }
BOOL CKivDoc::IsFootnoteNumberingContinuous() const { return m_typesetInfo->IsFootnoteNumberingContinuous(); }
LONG CKivDoc::GetFootnoteAreaAdjust() const { return m_typesetInfo->m_footnote->m_gap; }
LONG CKivDoc::GetLayoutNoteNumber() const { return m_typesetInfo->m_layoutNoteNumber; }
void CKivDoc::SetLayoutNoteNumber(LONG number) { m_typesetInfo->m_layoutNoteNumber = number; }

BOOL CKivDoc::IsFormLayoutActive() const
{
    return (m_flags & kivdoc_flags::kFormMode) && m_formInfo &&
           m_formInfo->m_style != kFormKindWithoutLayout;
}

// IsImageFrame is the only test applied. Frames from the master list come first, and the pointers
// still belong to the document's lists.
int CKivDoc::GetAnimatedImageFrames(std::vector<KVFrame*>& frames) const
{
    frames.clear();
    for (KVFrameList* list : {m_masterFrames.get(), m_bodyFrames.get()})
        for (KVFrame* frame = list->GetHead(); frame; frame = list->GetNext(frame))
            if (frame->IsImageFrame())
                frames.push_back(frame);
    return static_cast<int>(frames.size());
}

// Page numbers count from one. Both outputs are written even when the result is FALSE, which
// happens when the last page is below 1 or past the end of the page array.
BOOL CKivDoc::GetVisiblePageRange(int* first, int* last) const
{
    int low = 0;
    int high = 0;
    const std::vector<CView*>& views = GetViews();
    const KVKivOp* caretContext = m_caret ? m_caret->m_context : nullptr;
    // With at most one view the caret's context is enough. Otherwise the views' ranges are merged,
    // gaps included: 2 to 4 and 6 to 7 give 2 to 7.
    if (views.size() <= 1 && caretContext) {
        low = caretContext->m_firstVisiblePage;
        high = caretContext->m_lastVisiblePage;
    } else {
        bool any = false;
        for (CView* view : views) {
            auto* kivView = dynamic_cast<KVViewPort*>(view);
            const KVKivOp* op = kivView ? kivView->GetKivOp() : nullptr;
            if (!op)
                continue;
            // The first view replaces the starting zeros; a plain minimum would stay at 0.
            low = any ? std::min<int>(low, op->m_firstVisiblePage) : op->m_firstVisiblePage;
            high = any ? std::max<int>(high, op->m_lastVisiblePage) : op->m_lastVisiblePage;
            any = true;
        }
    }
    if (first)
        *first = low;
    if (last)
        *last = high;
    const KVPageArray* pages = GetPageArray();
    return pages && high >= 1 && high <= pages->GetSize();
}

// A match replaces the whole record, not just its LOGFONT; a face that is not found keeps its
// record.
void CKivDoc::UpdateFontRecords()
{
    if (!m_fonts)
        return;
    for (int i = 0; i < m_fonts->GetSize(); ++i)
        if (const KVFontRecord* installed = LookupFontRecord((*m_fonts)[i].logFont.lfFaceName))
            (*m_fonts)[i] = *installed;
}

// Zero means no picture. The document's background comes first, then the pages in order, and a
// picture used twice is listed twice.
int CKivDoc::CollectPresentationPictures(std::vector<LONG>& pictures) const
{
    pictures.clear();
    if (m_presentObj && m_presentObj->UsesBackgroundPicture() && m_presentObj->m_backgroundPicture != 0)
        pictures.push_back(m_presentObj->m_backgroundPicture);
    for (int i = 0; i < m_bodyPages->GetSize(); ++i) {
        const KVPage* page = m_bodyPages->GetAt(i);
        // A page's picture is its value P3: the member a copy of the settings clears, since a
        // picture number means nothing in another document.
        if (page && page->m_present && page->m_present->m_valueP3 != 0)
            pictures.push_back(page->m_present->m_valueP3);
    }
    return static_cast<int>(pictures.size());
}

BOOL CKivDoc::HasSharedItems() const
{
    return m_typesetInfo->m_bookmarks->GetSize() > 0 || GetFootnoteCount() > 0 ||
           m_typesetInfo->m_captions->GetSize() > 0 || !m_bodyFrames->IsEmpty() ||
           m_bullets->GetSize() > 0;
}

// Null only when there is no attribute table. The pointer leads into that table, so it should not
// be kept across changes to it.
const KVTextAtt* CKivDoc::GetNodeTextAtt(const KVCharNode& node) const
{
    return m_textAtts ? &m_textAtts->GetAttOrDefault(node.attIndex) : nullptr;
}
