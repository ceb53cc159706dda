/*
 * Builds one feature-rich document per format version, damages its bytes in different ways and
 * passes every variant to the converter through ConvertBytes, which overwrites the same two files
 * in a TempDir on each call. The damage is drawn from a fixed-seed generator, so the round printed
 * with a failure can be reached again by running the same test. Most cases only need a code from
 * one shared set of accepted results; the nesting test demands a single exact code.
 */
#include <gtest/gtest.h>

#include <set>

#include "MlvBuilder.h"
#include "TestUtil.h"

using namespace mlvtest;

// Damaged documents (cut short, bytes flipped in the file or inside the streams before they
// are compressed) must end in a result code: no crash, no hang, no read out of bounds (the
// suite runs under the sanitizers).
namespace {

std::vector<Node> Text(const std::u16string& s)
{
    auto n = TextNodes(s);
    n.push_back({0, 0, 10});
    return n;
}

Document Rich(Version v)
{
    Document d;
    d.version = v;
    d.form = true;
    d.attachments = 1;
    // Only the first two lists are filled below, so the third one of a k500 page stays empty.
    size_t lists = v == Version::k500 ? 3 : 2;
    auto cell = [&](const std::u16string& t) { return TextFrame(Text(t), v, 16); };
    Frame table;
    table.kind = 15;
    table.content = v == Version::k500 ? Table5({{cell(u"a"), cell(u"b")}, {cell(u"c"), cell(u"d")}})
                                       : Table9({{cell(u"a"), cell(u"b")}, {cell(u"c"), cell(u"d")}});
    Frame group;
    group.kind = 1;
    group.content = FrameList({TextFrame(Text(u"그룹 안"), v, 3)});
    Frame image;
    image.kind = 11;
    image.flags = 0x8000;
    image.animated = true;
    Frame shape;
    shape.kind = 5;
    shape.outline = 0x11010b03;
    shape.content = DrawingBlock();
    for (int i = 0; i < 3; ++i) {
        Page p;
        p.frameLists.assign(lists, {});
        p.frameLists[0] = {TextFrame(Text(u"본문 텍스트 " + std::u16string(1, u'0' + i)), v),
                           FrameRecord(table, v), FrameRecord(group, v)};
        p.frameLists[1] = {FrameRecord(image, v), FrameRecord(shape, v)};
        p.runAround = i == 1;
        p.sounds = i == 2 ? 2 : -1;
        d.bodyPages.push_back(p);
    }
    d.masterPages.push_back(d.bodyPages[0]);
    d.anchored = {TextFrame(Text(u"anchored"), v, 3)};
    return d;
}

// 1 is included because damage may land where it does not stop the conversion. A code missing from
// this set fails the tests, so a new converter result has to be added here.
const std::set<int> kResults = {1, 2, 4, 7, 8, 12, 13, 14, 15, 16};

// Linear congruential step modulo 2^32, relying on unsigned wrap-around. The low bits of such a
// generator repeat quickly, so they are shifted out; results stay below 2^24.
uint32_t Next(uint32_t& x)
{
    x = x * 1664525u + 1013904223u;
    return x >> 8;
}

}  // namespace

TEST(Robustness, TruncatedFilesEndInAResultCode)
{
    TempDir dir;
    for (Version v : {Version::k901, Version::k500}) {
        Bytes file = Rich(v).File();
        // The intact file must convert first, otherwise the cuts would prove nothing about
        // truncation.
        ASSERT_EQ(ConvertBytes(dir, file), 1);
        // A 10000-byte file is cut every 25 bytes; below 400 bytes the quotient is 0, and the
        // minimum of 1 keeps the loop advancing. The first cut is the empty file.
        size_t step = std::max<size_t>(1, file.size() / 400);
        for (size_t n = 0; n < file.size(); n += step) {
            Bytes cut(file.begin(), file.begin() + n);
            int r = ConvertBytes(dir, cut);
            EXPECT_TRUE(kResults.count(r)) << n << ": " << r;
        }
    }
}

TEST(Robustness, FilesWithFlippedBytesEndInAResultCode)
{
    TempDir dir;
    uint32_t x = 12345;
    for (Version v : {Version::k901, Version::k500}) {
        Bytes file = Rich(v).File();
        for (int round = 0; round < 600; ++round) {
            Bytes bad = file;
            int flips = 1 + Next(x) % 8;
            for (int i = 0; i < flips; ++i) {
                size_t at = Next(x) % bad.size();
                // Half of the flips land in the header and the tables at the end of the file.
                if (round % 2 && at > 512 && Next(x) % 2)
                    at = Next(x) % 512;
                bad[at] ^= static_cast<uint8_t>(1u << (Next(x) % 8));
            }
            int r = ConvertBytes(dir, bad);
            EXPECT_TRUE(kResults.count(r)) << "round " << round << ": " << r;
        }
    }
}

TEST(Robustness, StreamsWithDamagedRecordsEndInAResultCode)
{
    TempDir dir;
    uint32_t x = 777;
    for (Version v : {Version::k901, Version::k500}) {
        Document d = Rich(v);
        // Streams are taken unpacked so that damage can be applied first and packed afterwards; it
        // then reaches the record parsing instead of breaking the LZW data. Contents is stored
        // unpacked throughout.
        d.compress = false;
        auto plain = d.Streams();
        auto packed = plain;
        std::vector<std::string> names;
        for (auto& [name, data] : packed) {
            names.push_back(name);
            if (name != "Contents")
                data = LzwEncode(data);
        }
        for (int round = 0; round < 500; ++round) {
            auto streams = packed;
            const std::string& name = names[Next(x) % names.size()];
            Bytes s = plain[name];
            // The round picks the damage: 6 cuts the stream, 7 flips one bit, 8 overwrites four
            // bytes.
            if (round % 3 == 0) {
                // The + 1 allows both an empty stream and the full length.
                s.resize(Next(x) % (s.size() + 1));
            } else {
                // Flip bits, or write a large number over a length, count or field.
                size_t at = Next(x) % s.size();
                if (round % 3 == 1) {
                    s[at] ^= static_cast<uint8_t>(1u << (Next(x) % 8));
                } else if (at + 4 <= s.size()) {
                    PutU32(s, at, Next(x) % 2 ? 0xFFFFFFFFu : Next(x));
                }
            }
            streams[name] = name == "Contents" ? s : LzwEncode(s);
            int r = ConvertBytes(dir, Document::ToFile(streams));
            EXPECT_TRUE(kResults.count(r)) << name << " round " << round << ": " << r;
        }
    }
}

TEST(Robustness, DeeplyNestedGroupsAreRefusedWithoutExhaustingTheStack)
{
    TempDir dir;
    Bytes inner = TextFrame(Text(u"deep"), Version::k901, 3);
    // Wraps from the inside out, giving 200 groups around one text frame without recursion in the
    // test itself.
    for (int i = 0; i < 200; ++i) {
        Frame g;
        g.kind = 1;
        g.content = FrameList({inner});
        inner = FrameRecord(g, Version::k901);
    }
    Document d;
    Page p;
    p.frameLists = {{inner}, {}};
    d.bodyPages = {p};
    EXPECT_EQ(ConvertBytes(dir, d.File()), 4);
}
