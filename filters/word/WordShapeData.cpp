/*
 * A complex property's entry holds just the length of its data, so finding a block means adding up
 * the lengths of the complex entries before it. ComplexData does this; ComplexText decodes its
 * result, and ComplexDataOf first looks up the index by id.
 */
#include "filters/word/WordShapeData.h"

#include <algorithm>

#include "filters/word/KVWordShape.h"
#include "filters/word/WordBytes.h"

KVWordComplexSpan ComplexData(const KVWordShape& shape, size_t index)
{
    if (!shape.properties || index >= shape.properties->size() || !shape.complexData)
        return {};
    const std::vector<KVWordShapeProp>& properties = *shape.properties;
    if (!properties[index].fComplex)
        return {};
    // With complex entries of 10, 6 and 8 bytes the third block starts at 16; the sum is 64-bit so
    // that damaged lengths cannot wrap.
    uint64_t offset = 0;
    for (size_t i = 0; i < index; ++i) {
        if (properties[i].fComplex)
            offset += properties[i].op;
    }
    const uint64_t size = shape.complexData->Size();
    if (offset >= size)
        return {};
    return {shape.complexData->Data() + offset,
            static_cast<size_t>(std::min<uint64_t>(properties[index].op, size - offset))};
}

std::u16string ComplexText(const KVWordShape& shape, size_t index)
{
    const KVWordComplexSpan span = ComplexData(shape, index);
    std::u16string text;
    for (size_t i = 0; i + 1 < span.size; i += 2) {
        const char16_t c = static_cast<char16_t>(ReadLEWord(span.data, i));
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

KVWordComplexSpan ComplexDataOf(const KVWordShape& shape, WORD pid)
{
    if (!shape.properties)
        return {};
    for (size_t i = 0; i < shape.properties->size(); ++i) {
        if ((*shape.properties)[i].pid == pid)
            return ComplexData(shape, i);
    }
    return {};
}
