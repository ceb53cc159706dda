/*
 * Takes the cell defaults from the settings object, or from built-in ones when there is none, and
 * writes them onto a new cell's frame. The result only borrows its fill, so the frame gets a copy
 * of it; the lines are handed through to the caller and not used here.
 */
#include "tables/NewCellSettings.h"

#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVDBrush.h"
#include "docmodel/KVFrame.h"

namespace {
constexpr DWORD kVerticalAlignmentBits = 0x0C;  // frame flag word
}

NewCellSettings CurrentNewCellSettings()
{
    // Static, because the returned settings can point into it after the function has ended.
    static const KVCellDefaults kBuiltIn;
    const KVAppEnv* env = GetAppEnv();
    const KVCellDefaults& d = env ? env->cellDefaults : kBuiltIn;
    NewCellSettings s;
    s.inUse = d.useMargins != 0;
    if (s.inUse) {
        s.margins = {d.margins[0], d.margins[1], d.margins[2], d.margins[3]};
        s.lines = d.lines;
        s.fill = d.fill.get();
    }
    s.verticalAlignment = d.cellFlags & 3;
    return s;
}

void ApplyNewCellSettings(KVFrame* frame, const NewCellSettings& settings)
{
    if (!frame)
        return;
    frame->m_textMargins = settings.margins;
    // Only bits 2 and 3 change: alignment 2 is stored as 0x08.
    frame->SetFlagWord((frame->GetFlagWord() & ~kVerticalAlignmentBits) |
                       ((static_cast<DWORD>(settings.verticalAlignment) & 3) << 2));
    if (!settings.inUse || !settings.fill || settings.fill->fillKind == KVDBrush::kNoFill)
        return;
    auto* border = new KVBorder(0);
    // The shape's rectangle starts at 0,0: a frame from 500 to 1700 gives a width of 1200.
    border->CreateShape(RECT{0, 0, frame->m_rect.right - frame->m_rect.left, frame->m_rect.bottom - frame->m_rect.top}, 0);
    border->m_brush.CopyFrom(*settings.fill);
    delete frame->m_pOutlineShape;
    frame->m_pOutlineShape = border;
    frame->m_outlineShapeTag = border->m_classTag;
}
