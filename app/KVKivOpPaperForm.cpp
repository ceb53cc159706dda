// Writing on a paper form: manuscript, grid or letter paper switched on and off. The page takes
// the form's paper and margins, and the body text the character size of its cells.
#include "app/SelectionBeforePageSetup.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFormInfo.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/TextFlow.h"
#include "layout/ManuscriptGrid.h"
#include "platform/ui/Controls.h"
#include "platform/ui/WaitCursor.h"

namespace {

constexpr UINT kManuscriptPaper = 4619;
constexpr UINT kGridPaper = 4620;
constexpr UINT kLetterPaper = 4621;
constexpr DWORD kCellBreakFlags = 0x4000 | 0x8000;

KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

bool HasCellGrid(const KVFormInfo& form) { return form.m_columns > 1; }

// Both size fields of every character of the body text take the form's size.
void SetBodyCharSize(CKivDoc* doc, int size)
{
    for (KVLine* line = doc->GetFirstTextLine(); line; line = GetNextLineInFlow(line)) {
        const KVFrame* holder = HolderOf(line);
        if (!holder || holder->m_kind != frame_kind::kBodyText)
            break;
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            KVCharNode& node = line->m_pNodes->GetAt(i);
            KVTextAtt att = *doc->GetNodeTextAtt(node);
            if (att.sizeWide == size && att.sizeLatin == size)
                continue;
            att.sizeWide = att.sizeLatin = static_cast<WORD>(size);
            node.attIndex = static_cast<WORD>(doc->m_textAtts->FindOrAdd(att));
        }
        line->m_flags[2] |= line_flag::kNeedsLayout;
    }
}

}  // namespace

BOOL KVKivOp::SetPaperForm(UINT command)
{
    CKivDoc* doc = m_document;
    if (!doc || !doc->m_textAtts)
        return FALSE;
    if (doc->m_flags & kivdoc_flags::kEditingMaster) {
        MessageBeep(static_cast<UINT>(-1));
        return FALSE;
    }
    CWaitCursor wait;
    if (command == 0) {
        if (doc->m_flags & kivdoc_flags::kFormMode) {
            doc->m_flags &= ~kivdoc_flags::kFormMode;
            if (KVLine* first = doc->GetFirstTextLine()) {
                for (KVLine* l = first; l; l = GetNextLineInFlow(l))
                    l->m_flags[2] |= line_flag::kNeedsLayout;
                doc->ReflowFrom(first, nullptr, TRUE);
            }
            doc->InvalidateView();
            doc->SetModifiedFlag(TRUE);
            if (m_caret && m_caret->m_mode == caret_mode::kCaret)
                m_caret->Update();
        }
        return TRUE;
    }
    KVPage* page = GetCurPage(FALSE);
    if (!page || !page->m_paper)
        return FALSE;
    const LONG width = page->m_paper->m_width;
    const LONG height = page->m_paper->m_height;
    const bool portrait = height >= width;
    if (!doc->m_formInfo)
        doc->m_formInfo = std::make_unique<KVFormInfo>();
    KVFormInfo& form = *doc->m_formInfo;
    bool already = false;
    BYTE style = portrait ? form_style::k400 : form_style::k200;
    if (command == kGridPaper) {
        style = form_style::kGraph;
        already = HasCellGrid(form) && form.m_rowGap == 0;
    } else if (command == kLetterPaper) {
        style = form_style::kLetter;
        already = form.m_columns == 1;
    } else {
        already = HasCellGrid(form) && form.m_rowGap != 0;
    }
    if (!already)
        form.SetPaper(width, height, style);
    doc->m_flags &= ~kCellBreakFlags;
    doc->m_flags |= kivdoc_flags::kFormMode;

    KVPagination pagination;
    if (doc->m_pagination)
        pagination.Copy(*doc->m_pagination);
    KVPaperSize paper;
    paper.m_width = form.m_paperWidth;
    paper.m_height = form.m_paperHeight;
    paper.m_landscape = form.m_paperWidth > form.m_paperHeight ? 1 : 0;
    KVPageDef def;
    def.SetMargins(&paper, form.m_margins.left, form.m_margins.top, form.m_margins.right, form.m_margins.bottom);

    const int size = GetPaperFormCharSize(form.m_cellHeight);
    // A block ends before the text takes its new size: taking its highlight away lays out the
    // lines it covers, and laid out at the new size before the pages are, those lines may go.
    EndSelectionBeforePageSetup(*this);
    SetBodyCharSize(doc, size);
    // What is typed next at a caret in the body takes the form's size too.
    if (m_caret && m_caret->m_mode != caret_mode::kNone) {
        const KVFrame* holder = HolderOf(m_caret->m_line);
        if (holder && holder->m_kind == frame_kind::kBodyText) {
            KVTextAtt pending = m_caret->GetCharAttr();
            pending.sizeWide = pending.sizeLatin = static_cast<WORD>(size);
            m_caret->SetCharAttr(pending);
        }
    }
    ApplyPageSetup(TRUE, paper, pagination, def, def);
    // The form sets the page up anew, which cannot be undone: the recorded steps would act on
    // pages whose frames the page setup made again.
    if (KVUndoManager* undo = doc->GetUndoManager())
        undo->Clear();
    return TRUE;
}
