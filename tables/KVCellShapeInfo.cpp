/*
 * Matches the lines of a cell selection against the border presets, fills the bundle for new cells
 * from the table settings or fixed defaults, and derives the pen and fill that a dialog previews.
 * The three functions meet only in the bundle's fields: the classifier reads states and lines,
 * while the other two write lines, margins or drawing attributes. A side state can also be 2 for
 * mixed, so states are compared with exact numbers and not tested as true or false.
 */
#include "tables/KVCellShapeInfo.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/KVDBrush.h"
#include "docmodel/KVDPen.h"
#include "docmodel/KVFrame.h"
#include "imaging/KVImgObj.h"

namespace {
bool Same(const KVBorderLineInfo& a, const KVBorderLineInfo& b) { return IsSameBorderLine(&a, &b) != FALSE; }
bool OuterEqual(const KVCellShapeInfo& s)
{
    return Same(s.left, s.top) && Same(s.top, s.right) && Same(s.right, s.bottom);
}
}  // namespace

int GetBorderSetState(const KVCellShapeInfo* info)
{
    if (!info)
        return -1;
    const KVCellShapeInfo& s = *info;
    if (s.hasDiagonals)
        return -1;
    const LONG states[6] = {s.innerVerticalState, s.innerHorizontalState, s.topState,
                            s.bottomState, s.leftState, s.rightState};
    bool allZero = true, allOne = true;
    for (LONG state : states) {
        allZero &= state == 0;
        allOne &= state == 1;
    }
    // Tested before the single-cell case, so a lone cell without lines gives 0 even though its
    // four equal lines would pass OuterEqual.
    if (allZero)
        return 0;
    if (s.singleCell)
        return OuterEqual(s) ? 1 : -1;
    const bool outerZero = s.topState == 0 && s.bottomState == 0 && s.leftState == 0 && s.rightState == 0;
    const bool outerOne = s.topState == 1 && s.bottomState == 1 && s.leftState == 1 && s.rightState == 1;
    const bool innerOne = s.innerVerticalState == 1 && s.innerHorizontalState == 1;
    const bool innerZero = s.innerVerticalState == 0 && s.innerHorizontalState == 0;
    // Matching states alone do not make a preset; the line definitions must agree too. One mixed
    // outer side makes both outerZero and outerOne false, so the result falls through to -1.
    if (innerOne && outerZero && Same(s.innerVertical, s.innerHorizontal))
        return 3;
    if (innerZero && outerOne && OuterEqual(s))
        return 2;
    if (allOne && Same(s.innerVertical, s.top) && Same(s.innerHorizontal, s.top) && OuterEqual(s))
        return 1;
    return -1;
}

void KVCellShapeInfo::InitFromShape(const NewCellSettings& settings, BOOL check)
{
    // The settings are passed over only when check is set and they are not in use. The fill at the
    // end does not depend on this choice.
    const bool fromSettings = !check || settings.inUse;
    const KVBorderLineInfo kDefault;
    KVBorderLineInfo* lines[6] = {&left, &top, &right, &bottom, &innerVertical, &innerHorizontal};
    for (int i = 0; i < 6; ++i)
        *lines[i] = fromSettings && settings.lines ? settings.lines[i] : kDefault;
    const RECT margins = fromSettings ? settings.margins : RECT{60, 0, 60, 0};
    marginLeft = margins.left;
    marginTop = margins.top;
    marginRight = margins.right;
    marginBottom = margins.bottom;
    sidesChanged = cell_sides::kAll;
    applySides[0] = applySides[1] = applySides[2] = 1;
    if (settings.fill)
        att.m_brush.CopyFrom(*settings.fill);
}

void KVCellShapeInfo::PrepareGrapAtt(CKivDoc* document, const KVFrame* frame)
{
    if (const auto* picture = dynamic_cast<const KVImgObj*>(frame)) {
        if (KVFrame* copy = picture->Clone()) {
            copy->m_pCell = nullptr;
            picturePreview.reset(copy);
        }
    } else if (!picturePreview && document) {
        auto preview = std::make_shared<KVImgObj>();
        preview->SetImageStack(document->m_imageStack.get());
        picturePreview = std::move(preview);
    }
    // The dialogs preview the picture fill, and drop the picture for a colour, through the mask.
    mask.pictureFrame = dynamic_cast<KVImgObj*>(picturePreview.get());
    const KVBorderLineInfo* sides[4] = {&left, &top, &right, &bottom};
    const LONG states[4] = {leftState, topState, rightState, bottomState};
    const KVBorderLineInfo kDefault;
    const KVBorderLineInfo* line = &kDefault;
    // With left and top at 2 and right at 0, the right line is taken: a side without a line still
    // counts as not mixed.
    for (int i = 0; i < 4; ++i)
        if (states[i] != 2) {
            line = sides[i];
            break;
        }
    att.m_pen.style = line->style;
    att.m_pen.width = line->width;
    att.m_pen.foreColor = line->lineColor;
    att.m_pen.backColor = line->backColor;
    att.m_pen.pattern = static_cast<int8_t>(line->pattern);
    att.m_pen.UpdateWidthMetrics();
    fillKind = att.m_brush.fillKind;
}
