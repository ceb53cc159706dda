#pragma once
// The line, fill and shadow settings of a drawn thing: a pen, a brush, a shade, the corner
// roundness of rounded boxes and the arrowhead kinds that dialogs and commands work with. The
// document keeps one as the look of new objects; drawing objects derive from it.
#include "docmodel/KVDBrush.h"
#include "docmodel/KVDPen.h"
#include "docmodel/KVDShade.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVGrapAtt : public CObject {
    DECLARE_SERIAL(KVGrapAtt)
public:
    static constexpr DWORD kRecordTag = 0x11010400;
    static constexpr DWORD kBodySize = 4;
    static constexpr LONG kDefaultRoundness = 200;
    static constexpr int kLastFillPreset = 23;

    KVGrapAtt() = default;
    KVGrapAtt(const KVGrapAtt&) = delete;
    KVGrapAtt& operator=(const KVGrapAtt&) = delete;

    // Roundness 200, no arrowheads; pen, brush and shade are left as they are.
    void Init();
    void CopyFrom(const KVGrapAtt& from);

    // Record 0x11010400 (the roundness), then the pen's, the brush's and the shade's records.
    // The arrow kinds are working values and are not stored. A failed read of the set's own
    // record shows 9607 and throws CUserException.
    void Serialize(CArchive& ar) override;
    virtual DWORD GetRecordSize() const;

    void SetFillForeColor(COLORREF color) { m_brush.foreColor = color; }
    COLORREF GetFillPatternColor() const { return m_brush.foreColor; }
    void SetFillBackColor(COLORREF color) { m_brush.backColor = color; }
    COLORREF GetFillBackColor() const { return m_brush.backColor; }
    // Fill kind, gradient angle and centre from a preset 0-23; later presets change nothing.
    void SetFillPreset(int preset);

    KVDPen m_pen;
    KVDBrush m_brush;
    KVDShade m_shade;
    LONG m_roundness = kDefaultRoundness;
    LONG m_startArrow = 0;
    LONG m_endArrow = 0;
};
