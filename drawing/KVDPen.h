#pragma once
// The line attribute of a graphic attribute set: style, width, two colours and a pattern,
// stored as record 0x11010500. While an outline is stroked, a pen (usually a temporary copy
// whose width is in device pixels) also holds its width metrics, the direction of the segment
// being dashed and the GDI objects that BeginDraw selects and EndDraw removes.
#include "drawing/DashPattern.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "platform/gdi/GdiObjects.h"

class CArchive;
class CDC;

// How a dashed stroke asks whether a dash unit is painted: run mode for strokes painted as
// thick runs, dot mode for strokes that put a disc at every step (the disc reaches half a
// width further, so long dashes and dots are one unit shorter).
enum class DashMode { Run, Dot };

// Whether dash unit k of a line of the style is painted; a negative k is off for the dashed
// styles 2 to 5, every other style is always on.
BOOL IsDashUnitOn(LONG style, LONG k, DashMode mode);

class KVDPen : public CObject {
    DECLARE_SERIAL(KVDPen)
public:
    static constexpr DWORD kRecordTag = 0x11010500;
    static constexpr DWORD kBodySize = 24;
    static constexpr UINT kReadError = 471;

    // Line styles.
    static constexpr LONG kNoLine = 0;
    static constexpr LONG kSolid = 1;
    static constexpr LONG kDash = 2;
    static constexpr LONG kLongDash = 3;
    static constexpr LONG kDashDot = 4;
    static constexpr LONG kDashDotDot = 5;
    static constexpr LONG kDouble = 6;
    static constexpr LONG kThickThin = 7;
    static constexpr LONG kThinThick = 8;
    static constexpr LONG kTriple = 9;

    KVDPen() = default;
    ~KVDPen() override = default;  // the three GDI holders delete their objects
    KVDPen(const KVDPen&) = delete;
    KVDPen& operator=(const KVDPen&) = delete;

    // Stores or loads the record. A short or damaged record shows 471 and throws
    // CUserException; an unacceptable head throws without the message. Loading leaves the
    // width metrics alone.
    void Serialize(CArchive& ar) override;
    virtual DWORD GetStoredSize() const { return 48; }

    // Style and width (metrics recomputed), then colours, pattern and the stored value.
    void CopyFrom(const KVDPen& other);
    // The device pixels a stroke occupies: 0 for no line, the fixed row counts of the
    // multi-stroke styles (more when printing), else the width.
    LONG GetEffectiveWidth(BOOL printing) const;
    // halfWidth, oddWidth and dashStep from width.
    void UpdateWidthMetrics();
    // Pattern 1 or 2 and a screen width of at most 1: drawn with the platform's own lines.
    BOOL IsThinSolid() const;

    // Select the pen, brush and colours every stroke routine paints with, and put back what
    // they replaced. style, width and pattern must not change in between.
    void BeginDraw(CDC* dc);
    void EndDraw(CDC* dc);

    // Whether dash unit k (pixel steps so far / dashStep) is painted.
    BOOL IsDashOn(LONG k, DashMode mode) const { return IsDashUnitOn(style, k, mode); }

    LONG style = kSolid;
    LONG width = 6;                  // twips; device pixels in a drawing-time copy
    COLORREF foreColor = 0x000000;
    COLORREF backColor = 0xFFFFFF;   // background of patterns, gaps of multi-stroke lines
    int8_t pattern = 2;              // 1-based pattern number; 0 no line
    LONG auxValue = 0;               // stored as 16 bits and copied; nothing draws with it

    // Drawing-time state.
    LONG halfWidth = 0;
    LONG oddWidth = 0;
    LONG dashStep = 0;
    double angle = 0;                // direction of the segment being dashed, degrees
    HGDIOBJ savedPen = nullptr;
    HGDIOBJ savedBrush = nullptr;
    COLORREF savedTextColor = 0;
    COLORREF savedBackColor = 0;
    CPen gdiPen;
    CBrush gdiBrush;
    CBitmap gdiBitmap;
    PatternRows patternBits;

private:
    enum class DrawCase { ThinSolid, ThickSolid, Pattern };
    DrawCase GetDrawCase() const;
};
