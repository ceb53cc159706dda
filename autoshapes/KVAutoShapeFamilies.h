#pragma once
// The five autoshape families as classes on the autoshape base: what each is made with (its
// class tag and adjust values, all -1 when new), how it copies and stores its own values. The
// outlines of each family's shape codes are built by the family's own builders.
#include "autoshapes/BlockArrow.h"
#include "drawing/KVTemplate.h"

// Basic shapes and flowchart symbols (codes 0-128, 200-241, 313, 318).
class KVBorder : public KVTemplate {
    DECLARE_SERIAL(KVBorder)
public:
    static constexpr DWORD kFamilyTag = 0x11010b01;
    static constexpr UINT kFamilyReadError = 467;
    explicit KVBorder(LONG flag = 0);
    void Serialize(CArchive& ar) override;
    KVTemplate* Clone() const override;
    void ResetAdjustValues() override;
    // The base part, and with withLinks the attachment list as well.
    void CopyFromWithLinks(const KVTemplate& source, BOOL withLinks);

    // Each shape is written on a grid of its own and stretched to the rectangle; the rectangles
    // and rounded rectangles are written in twips. No shape of the family has adjust handles;
    // the arc band and the curved arrow follow adjust values, the rounded rectangles take their
    // corner radius from adjust value 0 and are built again, not scaled, when resized.
    void SetDefaults() override;
    void BuildOutline() override;
    void BuildFillOutline() override;
    void BuildConnectionPoints() override;
    void ScaleToRect(const RECT& r) override;

    LONG m_flag = 0;  // not stored
    LONG m_adjust[8] = {};

private:
    // The shadow, fill and pen style that the framed rectangle codes come with.
    void ApplyStylePresets();
};

// Placards and banners (codes 129, 300-302, 305-307, 310-312, 315, 316).
class KVPlacard : public KVTemplate {
    DECLARE_SERIAL(KVPlacard)
public:
    static constexpr DWORD kFamilyTag = 0x11010b02;
    static constexpr UINT kFamilyReadError = 472;
    KVPlacard();
    void Serialize(CArchive& ar) override;
    KVTemplate* Clone() const override;
    void ResetAdjustValues() override;
    // The base part, then the measure when the source is a placard or a callout.
    void CopyShape(const KVTemplate& source) override;
    BOOL HasAdjustHandles() const override { return TRUE; }

    // The outlines follow the rectangle and one to three handle points: the sheet's fold, the
    // scrolls' roll, the waves' amplitude, the ribbons' band, folds and notches. A shape whose
    // handle points were lost is left without outline.
    void SetDefaults() override;
    void BuildOutline() override;
    void BuildFillOutline() override;
    // The measure follows the width, then everything is scaled.
    void ScaleToRect(const RECT& r) override;
    void ConstrainHandle(POINT* point, int index) override;
    void ApplyHandle(POINT point, int index) override;
    void DrawHandleFeedback(CDC* dc, const RECT& rect, POINT point, int index) override;
    LONG GetHandlePointerKind(int index) const override;

    LONG m_measure = 0;
    LONG m_adjust[4] = {};

private:
    void BuildPlacard(bool fill);
};

// Callouts (codes 400-436).
class KVTag : public KVTemplate {
    DECLARE_SERIAL(KVTag)
public:
    static constexpr DWORD kFamilyTag = 0x11010b03;
    static constexpr UINT kFamilyReadError = 474;
    KVTag();
    void Serialize(CArchive& ar) override;
    KVTemplate* Clone() const override;
    void ResetAdjustValues() override;
    void CopyShape(const KVTemplate& source) override;
    BOOL HasAdjustHandles() const override { return TRUE; }

    // The body is drawn on a 900 x 900 grid over the text box; the tip is handle point 0, in
    // twips, written into the outlines at the tip index. Dragging the tip moves that point and
    // grows the rectangle round the body and the tip, without a rebuild.
    void SetDefaults() override;
    void BuildOutline() override;
    void BuildFillOutline() override;
    void ApplyHandle(POINT point, int index) override;
    void DrawHandleFeedback(CDC* dc, const RECT& rect, POINT point, int index) override;
    // Only the tip, and only while the tip index names a point of the outlines with one before
    // it (and, for a wedge, one after it).
    BOOL CanDragHandle(int index) const override;
    // The callouts whose pointer is part of the body's filled outline.
    static bool IsWedge(LONG code);
    // A tip index read from a file that names no point of the outlines is brought to the
    // nearest one the tip drag accepts; nothing changes when the outlines are too short.
    void ClampTipIndex();

    LONG m_tipIndex = 0;
    LONG m_adjust[4] = {};
};

// Stars (codes 303, 304, 308, 309, 314, 317, 319). Its class tag is 0x11010b04, but its own
// record carries the placard's tag 0x11010b02, as stored documents have it.
class KVStar : public KVTemplate {
    DECLARE_SERIAL(KVStar)
public:
    static constexpr DWORD kClassTag = 0x11010b04;
    static constexpr DWORD kFamilyTag = 0x11010b02;
    static constexpr UINT kFamilyReadError = 467;
    KVStar();
    void Serialize(CArchive& ar) override;
    KVTemplate* Clone() const override;
    void ResetAdjustValues() override;
    BOOL HasAdjustHandles() const override { return TRUE; }

    // One closed polygon of 2n corners on an 800 x 800 grid stretched to the rectangle; handle 0
    // sets how deep the inner corners lie (at the top edge as far out as the outer ones, at the
    // middle in the centre). A shape without handle 0 is left without outline.
    void SetDefaults() override;
    void BuildOutline() override;
    void BuildFillOutline() override;
    void ConstrainHandle(POINT* point, int index) override;
    void ApplyHandle(POINT point, int index) override;
    void DrawHandleFeedback(CDC* dc, const RECT& rect, POINT point, int index) override;
    LONG GetHandlePointerKind(int /*index*/) const override { return kStarPointerKind; }
    // Handle 0 of a code that is a star.
    BOOL CanDragHandle(int index) const override;
    // The corners of an n-pointed star from the top counter-clockwise, outer and inner in turn,
    // each coordinate truncated toward zero; the first kind is a move, the last a close.
    static void AppendStarPoints(KVPointArray& points, CByteArray& kinds, int cx, int cy,
                                 double rOuter, double rInner, double sx, double sy, int n);
    // The number of points of a star code; 0 for any other code.
    static int PointsOfCode(LONG code);

    static constexpr LONG kStarPointerKind = 31;  // moves vertically
    LONG m_adjust[4] = {};

private:
    void BuildStar(KVPointArray& points, CByteArray& kinds) const;
};
