#pragma once
// The variable-length data of a shape's complex properties: the bytes that follow the property
// entries of its FOPT, one block per complex property, in the order of the entries.
#include <cstddef>
#include <string>

#include "platform/base/Types.h"

class KVWordShape;

// Where the data of the shape's property at index lies: a pointer into the shape's complex data
// and the bytes of it that are really there (fewer than the property names when the data ends
// early). Null and 0 for a property that is not complex or whose data is missing.
struct KVWordComplexSpan {
    const BYTE* data = nullptr;
    size_t size = 0;
};
KVWordComplexSpan ComplexData(const KVWordShape& shape, size_t index);
// The data as 16-bit characters, up to the first 0.
std::u16string ComplexText(const KVWordShape& shape, size_t index);
// The complex data of the first property with that id; empty when it has none.
KVWordComplexSpan ComplexDataOf(const KVWordShape& shape, WORD pid);
