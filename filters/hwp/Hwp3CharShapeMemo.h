#pragma once
// The character attribute each stored character shape of one import became. Paragraphs that
// give their characters shapes of their own repeat a few shapes many times over, and converting
// a shape (two face look-ups and an attribute look-up, each building its key) was most of the
// time such a paragraph took. A shape always becomes the same attribute index within one import:
// the face lists are read before any text, and the body's font and attribute tables only grow,
// each look-up giving the first equal entry (or the default once a table is full).
#include <array>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "filters/hwp/Hwp3ParagraphLayout.h"
#include "platform/base/Types.h"

class Hwp3CharShapeMemo {
public:
    using Bytes = std::array<BYTE, hwp3::kCharShapeSize>;

    // Shapes remembered at most; the rest are converted each time they come.
    static constexpr size_t kMaxShapes = 1 << 16;

    // The attribute index of the shape's stored bytes: the one convert() gave when they last
    // came, else what it gives now.
    template <class Convert>
    WORD Find(const Bytes& shape, Convert&& convert)
    {
        if (m_hasLast && shape == m_lastShape)
            return m_lastIndex;
        WORD index;
        const auto found = m_indexes.find(shape);
        if (found != m_indexes.end()) {
            index = found->second;
        } else {
            index = convert();
            if (m_indexes.size() < kMaxShapes)
                m_indexes.emplace(shape, index);
        }
        m_lastShape = shape;
        m_lastIndex = index;
        m_hasLast = true;
        return index;
    }

private:
    struct Hash {
        size_t operator()(const Bytes& b) const
        {
            return std::hash<std::string_view>()(
                std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
        }
    };

    std::unordered_map<Bytes, WORD, Hash> m_indexes;
    Bytes m_lastShape{};
    WORD m_lastIndex = 0;
    bool m_hasLast = false;
};
