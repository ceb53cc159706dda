#pragma once
// The field table of an older "Attribute" stream: per field the common record (type, number,
// three 8-bit texts and two blocks of 16-bit units) and, for the types that have one, the kind
// record of the same tag; an index entry also holds its paragraph record and node run.
#include <memory>
#include <optional>
#include <vector>

#include "legacy/KVConvRecordHolder.h"

class CArchive;

inline constexpr DWORD kFieldFirstKind = 0x11010301;
inline constexpr DWORD kFieldLastKind = 0x11010311;
inline constexpr DWORD kFieldIndexItem = 0x11010302;

struct KVLegacyField {
    DWORD Kind() const { return LoadU32(common->BodyIfAny()); }

    std::unique_ptr<KVConvRecordHolder> common;     // 0x11010301, 24
    std::unique_ptr<KVConvRecordHolder> kind;       // the kind record, when the type has one
    std::unique_ptr<KVConvRecordHolder> paragraph;  // index entry: 0x11010102, 8
    std::optional<std::vector<BYTE>> nodes;         // index entry: the 8-byte nodes, when announced
};

// The kind record's body size for a field type, 0 for the types without one.
DWORD LegacyFieldKindSize(DWORD kind);

// One field: the common record, then its kind record (an unknown type has none).
std::unique_ptr<KVLegacyField> ReadLegacyField(CArchive& ar);
