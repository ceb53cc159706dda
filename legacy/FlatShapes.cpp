// Character shapes that the flat-file reader substitutes: spaces are shown one size step
// smaller when their size is odd, and the fixed-width faces give way to their proportional
// partners for the characters of 0x2000 to 0x2FFF.
#include <algorithm>
#include <cstring>

#include "legacy/KVFlatDoc.h"
#include "platform/base/CodePage.h"

namespace {
using Shape = std::array<BYTE, flat::kCharShapeSize>;

// The index of an identical shape, or of the copy appended to the table.
WORD FindOrAdd(KVFlatDoc& doc, const Shape& shape)
{
    auto found = std::find(doc.m_charShapes.begin(), doc.m_charShapes.end(), shape);
    if (found != doc.m_charShapes.end())
        return static_cast<WORD>(found - doc.m_charShapes.begin());
    if (doc.m_charShapes.size() >= 0xFFFF)
        return 0;  // the index would not fit a character
    doc.m_charShapes.push_back(shape);
    return static_cast<WORD>(doc.m_charShapes.size() - 1);
}

int FontIndex(const KVFlatDoc& doc, const char16_t* face)
{
    const std::string name = Utf16ToCp949(face);
    for (size_t i = 0; i < doc.m_fonts.size(); ++i) {
        const char* stored = reinterpret_cast<const char*>(doc.m_fonts[i].data() + 32);
        if (strnlen(stored, 32) == name.size() && std::memcmp(stored, name.data(), name.size()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

WORD SmallerSpaceShape(KVFlatDoc& doc, WORD index)
{
    Shape shape = doc.m_charShapes[index];
    const WORD size = LoadU16(shape.data() + 4);
    if (size % 2 == 0)
        return index;
    StoreU16(shape.data() + 4, static_cast<WORD>(size - 1));
    return FindOrAdd(doc, shape);
}

WORD PairedFaceShape(KVFlatDoc& doc, WORD index)
{
    if (!doc.m_faceIndices) {
        static constexpr const char16_t* kFaces[8] = {u"바탕체", u"돋움체", u"굴림체", u"궁서체",
                                                      u"바탕",   u"돋움",   u"굴림",   u"궁서"};
        std::array<int, 8> indices{};
        for (int i = 0; i < 8; ++i)
            indices[i] = FontIndex(doc, kFaces[i]);
        doc.m_faceIndices = indices;
    }
    Shape shape = doc.m_charShapes[index];
    const int font = LoadU16(shape.data());
    for (int i = 0; i < 4; ++i) {
        const int fixed = (*doc.m_faceIndices)[i], proportional = (*doc.m_faceIndices)[i + 4];
        if (fixed < 0 || proportional < 0 || font != fixed)
            continue;
        StoreU16(shape.data(), static_cast<WORD>(proportional));
        return FindOrAdd(doc, shape);
    }
    return index;
}
}  // namespace

WORD PlainSpaceShape(KVFlatDoc& doc, WORD index)
{
    if (index >= doc.m_charShapes.size())
        return 0;
    if (auto known = doc.m_spaceShapes.find(index); known != doc.m_spaceShapes.end())
        return known->second;
    const WORD shapeIndex = SmallerSpaceShape(doc, index);
    doc.m_spaceShapes.emplace(index, shapeIndex);
    return shapeIndex;
}

WORD ProportionalFaceShape(KVFlatDoc& doc, WORD index)
{
    if (index >= doc.m_charShapes.size())
        return 0;
    if (auto known = doc.m_proportionalShapes.find(index); known != doc.m_proportionalShapes.end())
        return known->second;
    const WORD shapeIndex = PairedFaceShape(doc, index);
    doc.m_proportionalShapes.emplace(index, shapeIndex);
    return shapeIndex;
}
