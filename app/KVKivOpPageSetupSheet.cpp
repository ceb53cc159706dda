// The page setup commands: the page-layout sheet over the current page's records, and on OK the
// records carried into the pages. A body given no columns loses its text, so that is asked first.
#include "app/CKivView.h"
#include "dialogs/PageLayoutSheet.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/ProcessFlags.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kSectionsCommand = 4239;
constexpr UINT kWholePageSetup = 4344;
constexpr UINT kBodyWillBeLost = 20059;

bool HasNoColumns(const KVPageDef& def) { return def.columnCount[0] == 0; }

bool HoldsText(CKivDoc* doc)
{
    for (KVLine* line = doc->GetFirstTextLine(); line; line = GetNextLineInFlow(line))
        for (int i = 0; i < line->GetNodeCount(); ++i)
            if (const KVCharNode* node = line->GetNode(i); node && node->Code() != 10 && node->Code() != 13)
                return true;
    return false;
}
}  // namespace

void KVKivOp::RunPageSetup(UINT command)
{
    if (!m_document || !m_view)
        return;
    if ((m_document->m_flags & kivdoc_flags::kReadOnly) && !g_documentBusy)
        return;
    KVPageSetupData data;
    const int current = GetPageSetup(&data.pagination, &data.paper, &data.leftDef, &data.rightDef);
    data.twoSided = data.pagination.m_arrangement == 1 ? 1 : 0;
    data.startSide = data.pagination.m_defaultDefChoice == 1 ? 1 : 0;
    data.command = command == kSectionsCommand ? kSectionsCommand : kWholePageSetup;
    data.currentPage = current;
    data.pageCount = m_document->GetPageCount();
    data.applyAll = data.command == kWholePageSetup ? 1 : 0;
    data.target = 0;
    data.masterEditing = (m_document->m_flags & kivdoc_flags::kEditingMaster) ? 1 : 0;
    if (RunPageSetupSheet(data, m_view) != IDOK)
        return;
    if (HasNoColumns(data.leftDef) || HasNoColumns(data.rightDef)) {
        if (!data.applyAll) {
            KVPageArray* pages = m_document->GetPageArray();
            KVPage* page = pages && current >= 1 && current <= pages->GetSize() ? pages->GetAt(current - 1) : nullptr;
            if (!CheckColumnsRemovable(page))
                return;
        }
        if (HoldsText(m_document)) {
            CString question;
            question.LoadString(kBodyWillBeLost);
            if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
                return;
        }
    }
    // The sheet's two-sided setting belongs to the pagination; a one-sided document uses the
    // right-hand definition for every page.
    data.pagination.m_arrangement = data.twoSided;
    data.pagination.m_defaultDefChoice = data.startSide;
    const KVPageDef& first = data.twoSided ? data.leftDef : data.rightDef;
    m_view->UpdateWindow();
    ApplyPageSetup(data.applyAll, data.paper, data.pagination, first, data.rightDef);
    // A page setup cannot be undone.
    if (KVUndoManager* undo = m_document->GetUndoManager())
        undo->Clear();
}
