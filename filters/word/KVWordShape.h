#pragma once
// The drawing records of a Word file as the reader keeps them: the header of one drawing-layer
// record, a shape's property entry, and the shape with its flags, child anchor, properties and,
// for a group, its member shapes.
#include <memory>
#include <vector>

#include "filters/word/KVWordPropRecord.h"
#include "platform/base/Types.h"

namespace wordart {
inline constexpr WORD kDggContainer = 0xF000;
inline constexpr WORD kBStoreContainer = 0xF001;
inline constexpr WORD kDgContainer = 0xF002;
inline constexpr WORD kSpgrContainer = 0xF003;
inline constexpr WORD kSpContainer = 0xF004;
inline constexpr WORD kSolverContainer = 0xF005;
inline constexpr WORD kFbse = 0xF007;
inline constexpr WORD kFsp = 0xF00A;
inline constexpr WORD kFopt = 0xF00B;
inline constexpr WORD kChildAnchor = 0xF00F;
inline constexpr WORD kSkipped = 0xF119;
} // namespace wordart

// A record header (8 bytes) or a property entry (FOPTE, 6 bytes): the same small record serves
// both.
class KVWordShapeProp {
public:
    static constexpr size_t kHeaderSize = 8;
    static constexpr size_t kFopteSize = 6;

    virtual ~KVWordShapeProp() = default;

    // The record header at data + offset; false (unchanged) when it is not all inside size.
    bool ParseHeader(const BYTE* data, size_t size, size_t offset);
    // One FOPTE at data + offset; false (unchanged) when it is not all inside size.
    bool ParseFopte(const BYTE* data, size_t size, size_t offset);

    WORD recVer = 0;
    WORD recInstance = 0;
    WORD recType = 0;
    DWORD recLen = 0;

    WORD pid = 0; // 14 bits
    BYTE fBid = 0;
    BYTE fComplex = 0;
    DWORD op = 0;
};

class KVWordShape;
using KVWordShapeList = std::vector<std::unique_ptr<KVWordShape>>;

class KVWordShape {
public:
    static constexpr size_t kFspSize = 8;
    static constexpr size_t kChildAnchorSize = 16;

    virtual ~KVWordShape() = default;

    // The 8-byte FSP at data + offset; false (unchanged) when it is not all inside size.
    bool ParseFsp(const BYTE* data, size_t size, size_t offset);
    // The 16-byte child anchor at data + offset; false (unchanged) when it is not all there.
    bool ParseChildAnchor(const BYTE* data, size_t size, size_t offset);

    DWORD spid = 0;
    DWORD fGroup = 0, fChild = 0, fPatriarch = 0, fDeleted = 0, fOleShape = 0, fHaveMaster = 0;
    DWORD fFlipH = 0, fFlipV = 0, fConnector = 0, fHaveAnchor = 0, fBackground = 0, fHaveSpt = 0;
    LONG shapeType = -1; // the FSP record's instance
    LONG left = 0, top = 0, right = 0, bottom = 0; // child anchor
    std::unique_ptr<KVWordRecordBytes> complexData; // what follows the property entries
    std::unique_ptr<KVWordShapeList> children;      // only for a group that is not the patriarch
    std::unique_ptr<std::vector<KVWordShapeProp>> properties;
};
