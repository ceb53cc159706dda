#pragma once
// The drawing data of an older document: groups of records for the graphic attributes (corner
// word, pen, brush, shade), drawing objects (the attributes, the object record with its points
// and two arrowheads) and the extended groups of autoshapes, connectors and text art. The
// bodies are kept as read; the mapping builds the current drawing records from them.
#include <memory>

#include "legacy/KVConvRecordHolder.h"
#include "platform/base/CObject.h"

class CArchive;

class KVOldGrapAttRec : public CObject {
public:
    // Reads or writes the group in its order; writing needs every record of the group.
    void Serialize(CArchive& ar) override;
    // Fresh blocks with the older defaults (corner 200, pen width 5, solid, white brush, grey
    // shade off); marks them as owned by the defaults.
    virtual void SetDefaults();
    virtual void ReleaseBlocks();

    std::unique_ptr<KVConvRecordHolder> m_corner;  // 0x11010400, 4
    std::unique_ptr<KVConvRecordHolder> m_pen;     // 0x11010500, 20
    std::unique_ptr<KVConvRecordHolder> m_brush;   // 0x11010600, 32, tail u32 at 16 x 4
    std::unique_ptr<KVConvRecordHolder> m_shade;   // 0x11010700, 12
    bool m_ownedByDefaults = false;
};

class KVOldDrawObjRec : public KVOldGrapAttRec {
public:
    void Serialize(CArchive& ar) override;
    void SetDefaults() override;

    std::unique_ptr<KVConvRecordHolder> m_object;      // 0x11010900, 76, tail u32 at 68 x 8
    std::unique_ptr<KVConvRecordHolder> m_startArrow;  // 0x11010800, 28
    std::unique_ptr<KVConvRecordHolder> m_endArrow;
};

// A plain drawing object: frames of kind 4, headers, footers and note separators.
class KVOldShapeRec : public KVOldDrawObjRec {};

// An autoshape: the drawing object, record 0x11010b00 (72 bytes, outline tail), and for the
// placard, callout and block-arrow outline shapes one extension record of their own tag.
class KVOldTemplateRec : public KVOldDrawObjRec {
public:
    // shapeTag: the outline-shape tag of the frame that holds it (0x11010b00 to 0x11010b05).
    explicit KVOldTemplateRec(DWORD shapeTag = 0x11010b00) : m_shapeTag(shapeTag) {}
    void Serialize(CArchive& ar) override;

    DWORD m_shapeTag;
    std::unique_ptr<KVConvRecordHolder> m_shape;      // 0x11010b00, 72
    std::unique_ptr<KVConvRecordHolder> m_extension;  // by m_shapeTag, or none
};

class KVOldLinkerRec : public KVOldDrawObjRec {
public:
    void Serialize(CArchive& ar) override;
    std::unique_ptr<KVConvRecordHolder> m_linker;  // 0x11010a00, 40
};

class KVOldTextureRec : public KVOldDrawObjRec {
public:
    // After reading, the u16 at 84 of the text-art body is the tail less the object's points
    // count: the byte length of the text.
    void Serialize(CArchive& ar) override;
    std::unique_ptr<KVConvRecordHolder> m_texture;  // 0x11010c00, 92
};
