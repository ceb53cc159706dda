// Applying a change mask of graphic attributes to every selected object (or selected table cell):
// the masked fields of a source KVGrapAtt are copied into each target's drawing object or outline
// shape, with the rules that make a changed line or fill visible. Members of groups are reached
// through ApplyGrapAttToFrameList.
#include "objedit/GraphicAttributes.h"

#include <vector>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVSelectionSet.h"
#include "drawing/KVDrawObj.h"
#include "imaging/KVImgObj.h"
#include "tables/FrameReplacement.h"
#include "tables/KVGrapAttMask.h"
#include "docmodel/KVTableEditor.h"

namespace {
// As an unsigned 32-bit value this is 0xFFFFFFFF, which RGB() cannot produce because it leaves the
// top byte zero, so the marker never collides with a mixed colour.
constexpr COLORREF kNone = static_cast<COLORREF>(-1);
constexpr BYTE kGradientFlag = 0x02;
constexpr BYTE kPictureOption = 0x20;  // bit 5 of the picture flags

// Kind 21 falls between the two ranges and stays a kind of its own: 18 and 22 give true, 21 gives
// false. Kind 2, the stored form, also gives false, so a brush that has already been stored has to
// be recognised by its gradient flag instead.
bool BecomesGradient(LONG kind) { return (kind >= 17 && kind <= 20) || kind >= 22; }

// The stored kind of a fill kind: the gradient kinds are kept as kind 2.
LONG StoredKind(LONG kind) { return BecomesGradient(kind) ? 2 : kind; }

void SetGradientFlag(KVDBrush& b, bool on)
{
    // The operands are promoted to int, hence the cast back. The other flag bits pass through
    // unchanged.
    b.flags = static_cast<BYTE>(on ? b.flags | kGradientFlag : b.flags & ~kGradientFlag);
}

void MakeLineShow(KVDPen& p)
{
    // A style that is already set is kept, so a dashed line is not turned into style 1.
    if (p.style == 0)
        p.style = 1;
}

// The fields common to both levels, in the mask's order. member: the rules of group members.
void ApplyFields(KVGrapAtt& t, const KVGrapAtt& s, const KVGrapAttMask& m, bool member)
{
    KVDPen& pen = t.m_pen;
    KVDBrush& fill = t.m_brush;
    // Group members take the masked values as they are; the steps below that force a line to show
    // apply to directly selected objects.
    const bool showLine = m.makeLineVisible && !member;
    if (m.lineStyle) {
        pen.style = s.m_pen.style;
        // Choosing style 0 leaves the pattern alone; with another style, a pattern of 0 would keep
        // the line hidden, so it is raised to 2.
        if (showLine && pen.style != 0 && pen.pattern == 0)
            pen.pattern = 2;
    }
    if (m.lineWidth) {
        // The width comes from the mask, not from the source's pen. The metrics are refreshed
        // after the assignment because they depend on the new width.
        pen.width = m.widthValue;
        pen.UpdateWidthMetrics();
        if (showLine) {
            if (pen.pattern == 0)
                pen.pattern = 2;
            MakeLineShow(pen);
        }
    }
    if (m.lineColor) {
        // For a selected object, -1 means no line: the pattern goes to 0 and the old colour stays
        // in the pen. For a member the -1 itself is stored as the colour.
        if (s.m_pen.foreColor == kNone && !member) {
            pen.pattern = 0;
        } else {
            pen.foreColor = s.m_pen.foreColor;
            if (showLine) {
                MakeLineShow(pen);
                // Patterns above 1 already show something and are kept. The second colour below
                // uses the mirrored rule, so when both colours are masked with makeLineVisible,
                // pattern 0 goes to 2 here and then to 1 there.
                if (pen.pattern == 0 || pen.pattern == 1)
                    pen.pattern = 2;
            }
        }
    }
    if (m.lineSecondColor) {
        if (s.m_pen.backColor == kNone && !member) {
            pen.pattern = 0;
        } else {
            pen.backColor = s.m_pen.backColor;
            if (showLine) {
                MakeLineShow(pen);
                if (pen.pattern == 0 || pen.pattern == 2)
                    pen.pattern = 1;
            }
        }
    }
    // Placed after the colours so that an explicitly chosen pattern replaces whatever they forced.
    if (m.linePattern)
        pen.pattern = s.m_pen.pattern;
    if (m.fillKind) {
        fill.fillKind = StoredKind(s.m_brush.fillKind);
        if (member)
            SetGradientFlag(fill, BecomesGradient(s.m_brush.fillKind));
    } else if (m.fillKindIfNone && fill.fillKind == 0) {
        // Reached when fillKind itself is not masked: the source's kind fills in for a target
        // without a fill, and an existing fill is kept.
        fill.fillKind = StoredKind(s.m_brush.fillKind);
        SetGradientFlag(fill, BecomesGradient(s.m_brush.fillKind));
    }
    // Makes a newly coloured fill visible, when the mask asks for it. The argument tells which of
    // the two colours was set.
    auto showFill = [&](bool background) {
        if (!m.autoFill)
            return;
        // A stored gradient has kind 2 and passes this test untouched; kinds 0 and 17 to 20 become
        // the plain kind 1, which must not carry the gradient flag.
        if (fill.fillKind == 0 || (fill.fillKind >= 17 && fill.fillKind <= 20)) {
            fill.fillKind = 1;
            SetGradientFlag(fill, false);
        }
        // Setting the foreground turns mode 0 or 1 into 2, setting the background turns 0 or 2
        // into 1, and other modes are kept. With both colours masked, mode 0 therefore ends as 1.
        if (background ? (fill.fillMode == 0 || fill.fillMode == 2) : (fill.fillMode == 0 || fill.fillMode == 1))
            fill.fillMode = background ? 1 : 2;
    };
    // Kind 1 has nothing to show without a mode, so it drops to 0; other kinds survive with mode
    // 0.
    auto noFillColour = [&]() {
        fill.fillMode = 0;
        if (fill.fillKind == 1)
            fill.fillKind = 0;
    };
    if (m.fillColor) {
        if (member && s.m_brush.foreColor == kNone) {
            noFillColour();
        } else {
            fill.foreColor = s.m_brush.foreColor;
            showFill(false);
        }
    }
    if (m.fillBackColor) {
        if (member && s.m_brush.foreColor == kNone) {
            noFillColour();
        } else {
            t.SetFillBackColor(s.GetFillBackColor());
            showFill(true);
        }
    }
    if (m.brushLevel && !member)
        fill.opacity = s.m_brush.opacity;
    // Runs after the colours, so the source's mode overrides the one showFill picked. Mode 0 with
    // kind 1 means no fill, and the kind is cleared to match.
    if (m.fillPattern) {
        fill.fillMode = s.m_brush.fillMode;
        if (fill.fillMode == 0 && fill.fillKind == 1)
            fill.fillKind = 0;
    }
    if (m.gradientWord1)
        fill.gradientAngle = s.m_brush.gradientAngle;
    if (m.gradientWords23) {
        fill.centreX = s.m_brush.centreX;
        fill.centreY = s.m_brush.centreY;
    }
    if (m.gradientFlagBits && !member) {
        fill.paramA = s.m_brush.paramA;
        // Bit 0 alone is taken from the source; the gradient flag in bit 1 stays the target's.
        fill.flags = static_cast<BYTE>((fill.flags & ~1) | (s.m_brush.flags & 1));
    }
    if (m.fillEffect) {
        fill.fillKind = StoredKind(s.m_brush.fillKind);
        SetGradientFlag(fill, BecomesGradient(s.m_brush.fillKind));
        KVColorArray colours;
        s.m_brush.GetGradientColors(&colours);
        fill.colors.CopyFrom(colours);
        // The source's own bit has the last word. A source already stored as kind 2 fails
        // BecomesGradient, so the kind alone would lose its gradient flag.
        SetGradientFlag(fill, (s.m_brush.flags & kGradientFlag) != 0);
    }
    if (m.shadeColor || m.shadePattern || m.shadeOffsets) {
        COLORREF colour = 0, sourceColour = 0;
        int8_t kind = 0, sourceKind = 0;
        SHORT dx = 0, dy = 0, sdx = 0, sdy = 0;
        DWORD on = 0, sourceOn = 0;
        // The shade is read and written as a whole, so the target's current values are fetched
        // first and those not masked go back unchanged. The on value travels with the offsets.
        t.m_shade.GetValues(&colour, &kind, &dx, &dy, &on);
        s.m_shade.GetValues(&sourceColour, &sourceKind, &sdx, &sdy, &sourceOn);
        if (m.shadeColor)
            colour = sourceColour;
        if (m.shadePattern)
            kind = sourceKind;
        if (m.shadeOffsets) {
            dx = sdx;
            dy = sdy;
            on = sourceOn;
        }
        t.m_shade.SetValues(colour, kind, dx, dy, on);
    }
    if (m.arrows) {
        t.m_startArrow = s.m_startArrow;
        t.m_endArrow = s.m_endArrow;
    }
    if (m.lineOn)
        MakeLineShow(pen);
    // Coming last, this wins over the earlier steps: a fill whose kind was just cleared for mode 0
    // gets kind 1 again, while its mode stays 0.
    if (m.fillOn && fill.fillKind == 0) {
        fill.fillKind = 1;
        SetGradientFlag(fill, false);
    }
}

// A picture frame standing in for frame when the mask carries a picture fill; null otherwise.
// The property sheet always hands its picture frame over, for its preview; only a frame that
// holds a picture is a picture fill (a colour chosen there gives the picture back).
KVFrame* MakeImageFrame(const KVFrame* frame, const KVGrapAttMask& mask)
{
    if (!mask.pictureFrame || !mask.fillKind || mask.pictureFrame->m_imageId == 0)
        return nullptr;
    // Each target gets its own clone, since the mask's frame serves the whole selection. The clone
    // takes over the target's number, page and rectangle, and the caller passes it to
    // ReplaceFrame.
    KVFrame* picture = mask.pictureFrame->Clone();
    if (!picture)
        return nullptr;
    picture->m_frameNumber = frame->m_frameNumber;
    picture->SetPage(frame->m_pPage, 0);
    picture->SetRect(frame->m_rect, TRUE);
    return picture;
}

void ApplyPictureOption(KVFrame* frame, const KVGrapAttMask& mask)
{
    auto* picture = dynamic_cast<KVImgObj*>(frame);
    // Word 0 says whether the option is to change at all; bit 0 of word 1 is its new value.
    if (!mask.frameFlagWords[0] || !picture || !frame->IsImageFrame())
        return;
    picture->m_pictureFlags = static_cast<BYTE>((mask.frameFlagWords[1] & 1) ? picture->m_pictureFlags | kPictureOption
                                                                            : picture->m_pictureFlags & ~kPictureOption);
    // Images cached before the flag changed are dropped.
    picture->ReleaseCachedImages();
}

// The object that holds a frame's attributes; with create, a frame that holds lines or a table
// gets a rectangle outline first.
KVDrawObj* AttributeHolder(CKivDoc* doc, KVFrame* frame, bool create)
{
    // The content is prepared before m_pContent is read.
    if (frame->IsGraphicFrame()) {
        frame->PrepareContent();
        return dynamic_cast<KVDrawObj*>(frame->m_pContent);
    }
    if (!frame->HoldsLines() && frame->m_kind != frame_kind::kTable)
        return nullptr;
    if (auto* shape = dynamic_cast<KVDrawObj*>(frame->m_pOutlineShape))
        return shape;
    if (!create)
        return nullptr;
    auto* border = new KVBorder(0);
    const LONG w = frame->m_rect.right - frame->m_rect.left, h = frame->m_rect.bottom - frame->m_rect.top;
    // The outline is measured from the frame's own corner: a frame from (100, 50) to (400, 250)
    // gets the rectangle 0, 0, 300, 200.
    border->CreateShape(RECT{0, 0, w, h}, 0);
    if (doc && doc->GetDefaultGrapAtt())
        border->m_pen.foreColor = doc->GetDefaultGrapAtt()->m_pen.foreColor;
    // An outline can still be here when it is not a KVDrawObj, because the cast above then gave
    // null. The frame owns the new one, and its tag must follow the shape.
    delete frame->m_pOutlineShape;
    frame->m_pOutlineShape = border;
    frame->m_outlineShapeTag = border->m_classTag;
    return border;
}

bool ApplyToHolder(KVDrawObj* holder, const KVGrapAtt& source, const KVGrapAttMask& mask, bool member)
{
    if (!holder)
        return false;
    // Works on a copy, so fields outside the mask go back as they were read. The result is true
    // whenever a holder exists, even if no value differs.
    KVGrapAtt working;
    holder->GetAttributes(&working);
    ApplyFields(working, source, mask, member);
    holder->SetAttributes(working);
    return true;
}

// The selection sets the engine works on: the table editor's rows in cell mode, else the view's.
std::vector<KVSelectionSet*> TargetSets(KVKivOp& op)
{
    std::vector<KVSelectionSet*> sets;
    KVTableEditor* editor = GetTableEditor(&op);
    // Selected rows take precedence: the view's own selection is then not touched.
    if (editor && editor->m_selectedRows.GetSize() > 0) {
        for (INT_PTR i = 0; i < editor->m_selectedRows.GetSize(); ++i)
            sets.push_back(static_cast<KVSelectionSet*>(editor->m_selectedRows[i]));
    } else if (op.m_selection) {
        sets.push_back(op.m_selection);
    }
    return sets;
}
}  // namespace

BOOL ApplyGrapAttToFrameList(KVKivOp* context, KVFrameList* members, const KVGrapAtt& source, const KVGrapAttMask& mask)
{
    if (!context || !members)
        return FALSE;
    BOOL changed = FALSE;
    // The next member is looked up from f, which is why f must name the replacement once a picture
    // has taken the old member's place.
    for (KVFrame* f = members->GetHead(); f; f = members->GetNext(f)) {
        if (f->m_kind == frame_kind::kGroup) {
            f->PrepareContent();
            changed |= ApplyGrapAttToFrameList(context, f->GetMemberList(), source, mask);
            continue;
        }
        // Lines and connectors never become pictures but still take the attributes; cell text is
        // passed over entirely.
        if (f->m_kind == frame_kind::kCellText || f->m_kind == frame_kind::kLine || f->m_kind == frame_kind::kConnector) {
            if (f->m_kind == frame_kind::kCellText)
                continue;
        } else if (KVFrame* picture = MakeImageFrame(f, mask)) {
            // The old member has left the ring for good: it is deleted with the replacement.
            KVFrame* entry = f;
            ReplaceFrame(&entry, f, picture, TRUE);
            f = picture;
        }
        ApplyPictureOption(f, mask);
        if (ApplyToHolder(AttributeHolder(context->m_document, f, false), source, mask, true))
            changed = TRUE;
    }
    return changed;
}

BOOL KVKivOp::ApplyGrapAtt(const KVGrapAtt& source, const KVGrapAttMask& mask, BOOL tablesOnly)
{
    if (!m_document)
        return FALSE;
    BOOL changed = FALSE;
    for (KVSelectionSet* set : TargetSets(*this)) {
        for (KVSelectionNode* n = set ? set->GetHeadNode() : nullptr; n; n = set->GetNextNode(n)) {
            KVFrame* f = n->m_object;
            if (!f)
                continue;
            // A group that holds no lines is skipped here too, together with the tables inside it.
            if (tablesOnly && f->m_kind != frame_kind::kTable && !f->HoldsLines())
                continue;
            if (f->m_kind == frame_kind::kGroup) {
                f->PrepareContent();
                changed |= ApplyGrapAttToFrameList(this, f->GetMemberList(), source, mask);
                continue;
            }
            if (f->m_kind != frame_kind::kLine && f->m_kind != frame_kind::kConnector)
                if (KVFrame* picture = MakeImageFrame(f, mask)) {
                    // The node's own pointer is handed over, where the walk through group members
                    // passes a local one.
                    ReplaceFrame(&n->m_object, f, picture, TRUE);
                    f = picture;
                }
            ApplyPictureOption(f, mask);
            // Unlike for group members, a missing outline is created here, so a selected table or
            // text frame can receive a border.
            if (ApplyToHolder(AttributeHolder(m_document, f, true), source, mask, false))
                changed = TRUE;
        }
    }
    // The document is marked once, after all sets; ApplyGrapAttToFrameList leaves this to its
    // caller.
    if (changed)
        m_document->SetModifiedFlag(TRUE);
    return changed;
}
