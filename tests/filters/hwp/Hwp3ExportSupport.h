#pragma once
// What the HWP 3.0 export tests share: bodies built in memory, the file the writer makes of one,
// and a walk over the paragraphs of a written paragraph list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/hwp/Hwp3Layout.h"
#include "filters/hwp/Hwp3ParagraphLayout.h"
#include "filters/hwp/HwpBytes.h"
#include "filters/hwp/KVHwp3Writer.h"
#include "tests/docmodel/DocumentBuilderSupport.h"

namespace hwp3export {

using Bytes = std::vector<BYTE>;

constexpr size_t kDocInfoAt = 30;
constexpr size_t kSummaryAt = kDocInfoAt + 128;
constexpr size_t kExtraAt = kSummaryAt + 1008;

// A body of one page whose body frame holds the lines.
inline std::unique_ptr<KVContents> NewBody(std::initializer_list<docbuild::LineText> lines = {})
{
    auto body = std::make_unique<KVContents>();
    KVPage* page = docbuild::AppendPage(*body->m_bodyPages);
    if (KVFrame* frame = page->GetFirstFrame())
        docbuild::FillLines(frame, lines);
    return body;
}

inline KVFrame* BodyFrame(KVContents& body) { return body.m_bodyPages->GetAt(0)->GetFirstFrame(); }

inline Bytes Write(std::unique_ptr<KVContents> body)
{
    KVHwp3Writer writer;
    writer.SetBody(std::move(body));
    writer.WriteDocument();
    return writer.MemoryOutput();
}

// Where the styles start: after the seven face-name groups.
inline size_t StylesAt(const Bytes& file)
{
    size_t at = kExtraAt + ReadLEWord(file.data(), kDocInfoAt + 126);
    for (int g = 0; g < 7; ++g)
        at += 2 + 40 * size_t{ReadLEWord(file.data(), at)};
    return at;
}

inline size_t TextAt(const Bytes& file)
{
    const size_t styles = StylesAt(file);
    return styles + 2 + 238 * size_t{ReadLEWord(file.data(), styles)};
}

// One paragraph of a list as written: its header, shape entries and the raw character stream.
struct Paragraph {
    Bytes header;      // 43 bytes
    bool ownShape = false;
    Bytes shape;       // 187 bytes when it has its own
    WORD units = 0;
    WORD segments = 0;
    Bytes segmentBytes;
    Bytes shapeEntries;
    Bytes stream;      // the character units with the bytes of their controls
};

// The bytes a control code takes after its code word, for the simple controls the tests write.
inline size_t ControlTail(WORD code)
{
    switch (code) {
    case 9: return 6;
    case 18: return 6;
    case 6: return 6 + 34;
    default: return 0;
    }
}

// The paragraphs of a list at at, for lists holding only text, tabs, fields, bookmarks and number
// codes; at is left after the terminator.
inline std::vector<Paragraph> ReadParagraphs(const Bytes& file, size_t& at)
{
    std::vector<Paragraph> out;
    while (at + 43 <= file.size()) {
        Paragraph p;
        p.header.assign(file.begin() + at, file.begin() + at + 43);
        at += 43;
        p.units = ReadLEWord(p.header.data(), 1);
        if (p.units == 0)
            break;
        p.segments = ReadLEWord(p.header.data(), 3);
        if (p.header[0] == 0) {
            p.ownShape = true;
            p.shape.assign(file.begin() + at, file.begin() + at + 187);
            at += 187;
        }
        p.segmentBytes.assign(file.begin() + at, file.begin() + at + 14 * p.segments);
        at += 14 * size_t{p.segments};
        if (p.header[5]) {
            const size_t start = at;
            for (WORD u = 0; u < p.units; ++u)
                at += file[at] == 1 ? 1 : 32;
            p.shapeEntries.assign(file.begin() + start, file.begin() + at);
        }
        const size_t start = at;
        for (WORD u = 0; u < p.units;) {
            const WORD code = ReadLEWord(file.data(), at);
            at += 2;
            if (code == 5) {
                at += 6 + size_t{ReadLEDWord(file.data(), at)};
                u += 4;
            } else if (code < 32 && code != 13) {
                at += ControlTail(code);
                u += code == 18 ? 4 : 4;
            } else {
                ++u;
            }
        }
        p.stream.assign(file.begin() + start, file.begin() + at);
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace hwp3export
