#pragma once
// The converter's graphic attributes and drawing objects: the pen, brush and shade records of a
// frame or style object and the drawing-object record with its two arrowheads, written as the
// current format lays them out.
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVConvStorable.h"

class CArchive;

class KVConvGrapAtt : public KVConvStorable {
public:
    KVConvGrapAtt();

    // 0x11010400 roundness, 0x11010500 pen, 0x11010600 brush (with its colours when held),
    // 0x11010700 shade.
    void Serialize(CArchive& ar) const override;
    // The attributes new objects get: roundness 200, a solid pen 5 twips wide, a white brush
    // without fill, a grey shade that is off.
    virtual void InitDefaults();

    KVConvRecordHolder m_roundness;
    KVConvRecordHolder m_pen;
    KVConvRecordHolder m_brush;
    KVConvRecordHolder m_shade;
};

class KVConvDrawObj : public KVConvGrapAtt {
public:
    KVConvDrawObj();

    // The attribute records, then 0x11010900 (its points when held) and the start and end
    // arrow records 0x11010800.
    void Serialize(CArchive& ar) const override;
    // The default attributes, a zeroed object record without points and two arrowheads of
    // 50 % width and 40 % length.
    void InitDefaults() override;

    KVConvRecordHolder m_object;
    KVConvRecordHolder m_startArrow;
    KVConvRecordHolder m_endArrow;
};

// The style object of a header or footer that has no source: zeroed blocks, with the level
// bytes of pen, brush and shade at 255, roundness 0 and no points or colours.
void InitBlankAttributes(KVConvDrawObj& object);

// A connector: the drawing object, then record 0x11010a00 (40 bytes).
class KVConvLinker : public KVConvDrawObj {
public:
    KVConvLinker() : m_linker(0x11010a00, 40) {}
    void Serialize(CArchive& ar) const override;

    KVConvRecordHolder m_linker;
};

// An autoshape: the drawing object, then record 0x11010b00 (76 bytes, the outline block as its
// extra) and, for the families, one record of their own (see KVConvAutoShape::FamilyRecord).
class KVConvAutoShape : public KVConvDrawObj {
public:
    // classTag: the outline-shape tag of the frame (0x11010b00 to 0x11010b05).
    explicit KVConvAutoShape(DWORD classTag = 0x11010b00);
    void Serialize(CArchive& ar) const override;

    // The tag and body size of the family record written for the class tag; 0 for none.
    static DWORD FamilyRecordTag(DWORD classTag);
    static DWORD FamilyRecordSize(DWORD classTag);

    DWORD m_classTag;
    KVConvRecordHolder m_shape;          // 0x11010b00, 76; extra: the outline block
    std::vector<BYTE> m_family;          // the family's own record body, when it has one
};

// Text art: the drawing object, then record 0x11010c00 (124 bytes) with the text and one kind
// byte per point as its extra.
class KVConvTexture : public KVConvDrawObj {
public:
    KVConvTexture() : m_texture(0x11010c00, 124) {}
    void Serialize(CArchive& ar) const override;

    KVConvRecordHolder m_texture;
};
