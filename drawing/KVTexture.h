#pragma once
// Text art: text turned into outlines. The glyph contours of a string in a font are kept as the
// drawing object's points with one path point kind each (6 move, 2 line, 4 Bezier, each
// possibly with the close bit 1), with the string, the font and six layout values. It is
// stored, copied, transformed and painted as stored; the text is never laid out again. Stored as
// record 0x11010c00 after the drawing object's records; held by frames of kind 22.
#include "drawing/KVDrawObj.h"
#include "drawing/KVPathData.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/gdi/Gdi.h"

class KVTexture : public KVDrawObj {
    DECLARE_SERIAL(KVTexture)
public:
    static constexpr DWORD kRecordTag = 0x11010c00;
    static constexpr DWORD kBodySize = 124;
    static constexpr UINT kReadError = 466;

    KVTexture();

    // A damaged record, or text and kinds the extra block does not hold, show 466 and throw
    // CUserException.
    void Serialize(CArchive& ar) override;
    KVDrawObj* Clone() const override;
    // The drawing object, text, font, layout values and flags, one kind per copied point.
    void CopyFrom(const KVTexture& source);
    void Assign(const KVTexture& source) { CopyFrom(source); }

    // Text art paints only on the document road.
    void Draw(CDC* /*dc*/) override {}
    int DrawWithMode(CDC* /*dc*/, LONG, LONG, LONG, LONG, const KVDrawContext&, LONG) override
    {
        return 0;
    }
    int DrawInContext(CDC* dc, LONG x, LONG y, LONG right, LONG bottom,
                      const KVDrawContext& context) override;
    // The device copies: points placed at (x, y) under the context, pen, brush, shade and the
    // path of polygons.
    void PrepareDraw(CDC* dc, const KVDrawContext& context, LONG x, LONG y, KVPathData& path,
                     KVDPen& pen, KVDBrush& brush, KVDShade& shade);
    void DrawOutline(CDC* dc, KVPathData& path, KVDPen& pen);
    void DrawFill(CDC* dc, KVPathData& path, KVDBrush& brush);
    void DrawShadow(CDC* dc, KVPathData& path, KVDPen& pen, KVDBrush& brush, KVDShade& shade);
    // The outline as device polygons, for a frame that needs the area.
    void GetDevicePolygons(KVPointArray& points, CArray<INT, INT>& counts, int* n,
                           const KVDrawContext& context, LONG x, LONG y, const RECT& rect,
                           int mode);
    // The points as exported: with the skip flag set and plain contours 0, every closing point
    // goes with the three before it and the point before those takes the close bit.
    void ExportPoints(KVPointArray& points, CByteArray& kinds) const;

    CString m_text;
    LOGFONT m_font;
    LONG m_layout[6] = {};
    LONG m_skipPolygons = 0;
    LONG m_plainContours = 1;
    CByteArray m_kinds;
    KVPathData m_path;

private:
    // Device points of the object placed at (x, y).
    void MapPoints(const KVDrawContext& context, LONG x, LONG y, KVPointArray& out) const;
};
