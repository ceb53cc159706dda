// Damaged page streams of older documents are refused cleanly; the parts that may fail alone do.
#include <gtest/gtest.h>

#include <functional>

#include "ConvertedFileReader.h"
#include "LegacyFixture.h"
#include "legacy/ConvertLegacyDocument.h"

using namespace legacy_fixture;

namespace {
// Wraps hand-made page streams in a one-page document, converts it and compares the result code: 1
// for a conversion that succeeds, -10 for a page that is refused. The helpers assemble frame lists
// and flagged records, PageWithFrames turns them into a stream, and the conversion helper builds
// and converts the file. If the fixture itself cannot be built the result is 0, which no case
// expects, so a broken fixture cannot pass as a refusal.
int ConvertWithBodyPage(const std::vector<BYTE>& page)
{
    TempFolder folder;
    Document doc;
    doc.bodyPageRecords = {page};
    if (!Build(folder.Host("old.mlv"), doc))
        return 0;
    return ConvertLegacyDocument(folder.Path("old.mlv"), folder.Path("new.mlv"));
}

// Inverts the last byte of a copy, leaving the caller's record intact. The record must not be
// empty.
std::vector<BYTE> WithBadChecksum(std::vector<BYTE> record)
{
    record.back() ^= 0xFF;
    return record;
}

// A frame of a group kind nesting another `depth` times, the innermost an empty group.
std::vector<BYTE> NestedGroups(int depth)
{
    // Works from the inside out: the empty list comes first and each pass wraps it in one more
    // group. For depth 5 the innermost group has number 1 and the outermost number 5.
    std::vector<BYTE> frames = OldFrameList({});
    for (int i = 0; i < depth; ++i) {
        std::vector<BYTE> group = OldFrameRecord(1, 1, static_cast<DWORD>(i + 1), true);
        Append(group, frames);
        frames = OldFrameList({group});
    }
    return frames;
}

// A non-empty recordChange must hold at least two bytes. They go to 432 and 433 of the page
// record, where the first announces run-around entries and the second a presentation record;
// flagged carries the records so announced.
std::vector<BYTE> PageWithFrames(const std::vector<BYTE>& frameList, const std::vector<BYTE>& recordChange = {},
                                 const std::vector<BYTE>& flagged = {})
{
    OldPage page;
    page.bodyFrames = frameList;
    if (!recordChange.empty()) {
        page.record[432] = recordChange[0];
        page.record[433] = recordChange[1];
    }
    page.flaggedRecords = flagged;
    return page.Stream();
}

std::vector<BYTE> FrameWithPresentBlock(const std::vector<BYTE>& block)
{
    std::vector<BYTE> record(128, 0);
    record[12] = 3;
    record[120] = 1;
    std::vector<BYTE> bytes = Record(0x11010000, record);
    Append(bytes, block);
    return bytes;
}
}  // namespace

TEST(LegacyPageStreams, DamagedPartsFailTheConversionOrAreDroppedAlone)
{
    // The value at offset 8 goes with the item's size: 0 fits these 24 bytes. The last case puts 1
    // there without changing the size and is refused.
    const std::vector<BYTE> item = WithU32(Zeros(24), 8, 0);
    struct Case {
        const char* what;
        std::vector<BYTE> page;
        int expected;
    };
    // Run-around entries take 24 bytes each, so 48 bytes satisfy a count of 2 while a count of 3
    // would need 72. A node takes eight bytes, so the run with two bytes more is refused. A failed
    // checksum in a presentation block or item costs only that part, and the conversion still
    // gives 1.
    const std::vector<Case> cases = {
        {"groups nested a few times", PageWithFrames(NestedGroups(5)), 1},
        {"groups nested without end", PageWithFrames(NestedGroups(40)), -10},
        {"a frame count beyond the frames", PageWithFrames(Record(0x11020000, WithU32(Zeros(4), 0, 0x7FFFFFFF))), -10},
        {"a negative frame count", PageWithFrames(Record(0x11020000, WithU32(Zeros(4), 0, 0xFFFFFFFF))), -10},
        {"a table", PageWithFrames(OldFrameList({OldFrameRecord(15, 1, 1, true)})), -10},
        {"content of a kind that has none", PageWithFrames(OldFrameList({OldFrameRecord(12, 1, 1, true)})), 1},
        {"a node run with a tail",
         PageWithFrames(OldFrameList({Concat2(OldFrameRecord(2, 1, 1, true),
                                              Concat2(Record(0x11010200, WithU32(Zeros(4), 0, 1)),
                                                      Concat2(Record(0x11010100, WithU16(Zeros(28), 24, 1)),
                                                              Record(0x11010101, Zeros(8), Zeros(2)))))})),
         -10},
        {"a presentation block whose checksum fails",
         PageWithFrames(OldFrameList({FrameWithPresentBlock(WithBadChecksum(Record(0x11060000, Zeros(24))))})), 1},
        {"run-around entries as counted",
         PageWithFrames(OldFrameList({}), {1, 0}, Record(0x11011700, WithU32(Zeros(4), 0, 2), Zeros(48))), 1},
        {"run-around entries not as counted",
         PageWithFrames(OldFrameList({}), {1, 0}, Record(0x11011700, WithU32(Zeros(4), 0, 3), Zeros(48))), -10},
        {"a presentation item whose checksum fails",
         PageWithFrames(OldFrameList({}), {0, 1},
                        Concat2(Record(0x16000000, WithU32(Zeros(69), 36, 2)),
                                Concat2(WithBadChecksum(Record(0x11011802, item)), Record(0x11011802, item)))),
         1},
        {"a presentation item of another size",
         PageWithFrames(OldFrameList({}), {0, 1},
                        Concat2(Record(0x16000000, WithU32(Zeros(69), 36, 1)), Record(0x11011802, WithU32(Zeros(24), 8, 1)))),
         -10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConvertWithBodyPage(c.page), c.expected) << c.what;
}

TEST(LegacyPageStreams, EveryCutOfAPageStreamIsRefusedCleanly)
{
    OldPage page;
    page.bodyFrames = OldFrameList({OldTextFrame({OldTextNodes({0xB0A1, 'A', 10})})});
    const std::vector<BYTE> whole = page.Stream();
    // Cuts are sampled at 0, 53, 106 and so on, starting with an empty stream. The full length is
    // never reached here because the bound is strict.
    for (size_t length = 0; length < whole.size(); length += 53)
        EXPECT_EQ(ConvertWithBodyPage(std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(length))), -10)
            << length;
    // The uncut stream must convert; otherwise the refusals above could come from the page itself
    // rather than from the cuts.
    EXPECT_EQ(ConvertWithBodyPage(whole), 1);
}
