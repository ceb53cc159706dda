// The two outline dialogs' commands: the start-number dialog and the outline-type dialog over
// the caret paragraph; what the user chose is numbered by the outline edits.
#include "dialogs/OutlineDialogs.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "editing/OutlineNumbering.h"
#include "platform/ui/MessageBox.h"

// Runs the two outline dialogs modally and, on OK, hands the answer to the outline edits; Cancel
// applies no numbering.
void KVKivOp::OnOutlineStartNumber()
{
    CDlgOutlineStartNumber dialog;
    dialog.m_nStart = 1;
    if (dialog.DoModal() == IDOK)
        InsertOutlineNumber(static_cast<int>(dialog.m_nStart));
}

void KVKivOp::OnOutlineType()
{
    KVAppEnv* env = GetAppEnv();
    if (!env || !env->defaultBullets || !m_caret || !m_caret->m_line)
        return;
    CDlgOutlineType dialog(env->defaultBullets.get());
    int level = 0;
    // GetCaretBullet also fills level, so it has to run before the level is checked below.
    if (const KVBullet* bullet = GetCaretBullet(&level); bullet && !IsSymbolLikeBullet(bullet))
        dialog.SelectMatching(*bullet);
    // A level outside 0 to kMaxLevel opens the dialog at level 0.
    dialog.m_nLevel = level >= 0 && level <= outline_line::kMaxLevel ? level : 0;
    KVLine* line = m_caret->m_mode == caret_mode::kBlock && m_caret->m_anchorLine ? m_caret->m_anchorLine : m_caret->m_line;
    // The start number offered is that of the paragraph's first line; in block mode the paragraph
    // is the one holding the anchor line.
    dialog.m_nStart = GetParagraphFirstLine(line)->m_numbering;
    if (dialog.DoModal() != IDOK)
        return;
    const KVBullet* chosen = dialog.m_nSelected >= 0 && dialog.m_nSelected < CDlgOutlineType::kPresets
                                 ? dialog.m_presets[dialog.m_nSelected]
                                 : nullptr;
    // Without a start number of the user's own, 0 is passed instead of m_nStart.
    if (chosen)
        ApplyOutlineNumbering(chosen, dialog.m_bUseStart ? static_cast<int>(dialog.m_nStart) : 0);
}
