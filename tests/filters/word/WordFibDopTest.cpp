// The FIB and the DOP of a written Word file: template values, the offsets a reported table
// size moves, and the bytes written.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "docmodel/KVTypesetInfo.h"
#include "filters/word/KVWordDop.h"
#include "filters/word/KVWordFib.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

using namespace wordfib;

namespace {

// Runs a record's Write through a storing archive onto a memory file and returns the bytes that
// arrived. Write's own return value goes out through the pointer, so a test can hold the reported
// size against the real length.
template <typename Record>
std::vector<BYTE> Written(const Record& record, int* returned)
{
    CMemFile file;
    {
        // The archive buffers what it stores, so it is closed before the file is measured;
        // otherwise the tail could be missing.
        CArchive ar(&file, CArchive::store);
        *returned = record.Write(ar);
        ar.Close();
    }
    const ULONGLONG length = file.GetLength();
    // Detach hands the buffer over, so the length is read first and the block is freed here after
    // the copy.
    BYTE* bytes = file.Detach();
    std::vector<BYTE> out(bytes, bytes + length);
    std::free(bytes);
    return out;
}

} // namespace

TEST(WordFib, TemplateValues)
{
    KVWordFib fib;
    struct Case {
        size_t offset;
        DWORD value;
        int size;
    };
    // The main offsets form a chain in which one table starts where the last ended: 0 + 132 = 132
    // for the sections, 132 + 20 = 152 for the first bin table, later 274 + 21 = 295, 295 + 334 =
    // 629 and 629 + 500 = 1129. SttbSavedBy fills 188 to 236, where PlcfLst begins.
    for (auto [offset, value, size] : std::initializer_list<Case>{
             {0x000, 0xA5EC, 2}, {0x002, 0x00C2, 2}, {0x006, 0x0412, 2}, {kFlags, 0x5200, 2},
             {0x00C, 0x00BF, 2}, {kFcMin, 1024, 4}, {0x03E, 22, 2}, {0x098, 108, 2},
             {Fc(kStshf), 0, 4}, {Lcb(kStshf), 132, 4}, {Lcb(kStshfOrig), 132, 4},
             {Fc(kPlcffndRef), 132, 4}, {Fc(kPlcfsed), 132, 4}, {Lcb(kPlcfsed), 20, 4},
             {Fc(kPlcfbteChpx), 152, 4}, {Fc(kPlcfbtePapx), 164, 4}, {Fc(kPlcfbteLvc), 176, 4},
             {Fc(kPlcffldMom), 188, 4}, {Fc(kPlcfLst), 236, 4}, {Fc(kClx), 274, 4}, {Lcb(kClx), 21, 4},
             {Fc(kSttbfffn), 295, 4}, {Lcb(kSttbfffn), 334, 4}, {Fc(kDop), 629, 4}, {Lcb(kDop), 500, 4},
             {Fc(kSttbfAssoc), 1129, 4}, {Fc(kSttbSavedBy), 188, 4}, {Lcb(kSttbSavedBy), 48, 4},
             {Fc(kPgdFtn), 132, 4}, {Fc(kPgdEdn), 132, 4}, {Fc(kPlcffldMcr), 188, 4},
             {0x06C, 0x000FFFFF, 4}, {0x084, 0x000FFFFF, 4}}) {
        EXPECT_EQ(size == 2 ? fib.Word(offset) : fib.DWord(offset), value) << std::hex << offset;
    }
    EXPECT_EQ(std::memcmp(fib.Bytes().data() + 0x022, "Wexumar8", 8), 0);
    EXPECT_EQ(fib.Bytes()[0x013], 0x30);
    int returned = 0;
    const std::vector<BYTE> bytes = Written(fib, &returned);
    EXPECT_EQ(returned, 898);
    ASSERT_EQ(bytes.size(), 898u);
    EXPECT_EQ(std::memcmp(bytes.data(), fib.Bytes().data(), 898), 0);
}

TEST(WordFib, TableSizesMoveTheTablesAfterThem)
{
    // The tables of a small document in the order they are written, with other sizes than the
    // template's: each fc lands where its table starts.
    KVWordFib fib;
    fib.SetTableSize(KVWordFib::kStshf, 150);
    fib.SetTableSize(KVWordFib::kPlcfsed, 36);
    fib.SetTableSize(KVWordFib::kPlcfbteChpx, 20);
    fib.SetTableSize(KVWordFib::kPlcfbtePapx, 20);
    fib.SetTableSize(KVWordFib::kPlcfbteLvc, 12);
    fib.SetTableSize(KVWordFib::kSttbfffn, 400);
    struct Case {
        int pair;
        DWORD fc;
    };
    // Growth adds up along the file: 18 bytes for the style sheet (150 against 132), 16 for the
    // sections and 8 for each of two bin tables make 50, so Clx goes from 274 to 324. The fonts
    // add 66, which puts the DOP at 629 + 116 = 745. SttbSavedBy, PgdFtn and PlcffldMcr keep their
    // template offsets all the same.
    for (auto [pair, fc] : std::initializer_list<Case>{{kStshf, 0},         {kPlcfsed, 150},
                                                        {kPlcfbteChpx, 186}, {kPlcfbtePapx, 206},
                                                        {kPlcfbteLvc, 226},  {kPlcffldMom, 238},
                                                        {kPlcfLst, 286},     {kCmds, 286},
                                                        {kClx, 324},         {kSttbfffn, 345},
                                                        {kDop, 745},         {kSttbfAssoc, 1245},
                                                        {kSttbSavedBy, 188}, {kPgdFtn, 132},
                                                        {kPlcffldMcr, 188},  {kStshfOrig, 0}})
        EXPECT_EQ(fib.DWord(Fc(pair)), fc) << pair;
    EXPECT_EQ(fib.DWord(Lcb(kPlcfsed)), 36u);
    EXPECT_EQ(fib.DWord(Lcb(kSttbfffn)), 400u);

    // A header table moves the bin tables and everything later, not what lies before it.
    KVWordFib headers;
    headers.SetTableSize(KVWordFib::kPlcfhdd, 40);
    EXPECT_EQ(headers.DWord(Fc(kPlcfhdd)), 152u);
    EXPECT_EQ(headers.DWord(Fc(kPlcfsed)), 132u);
    // PgdMother stays at 152 although the bin table that shared this offset in the template moves
    // to 192, so position alone does not decide what is shifted.
    EXPECT_EQ(headers.DWord(Fc(kPgdMother)), 152u);
    EXPECT_EQ(headers.DWord(Fc(kPlcfbteChpx)), 192u);
    EXPECT_EQ(headers.DWord(Fc(kPlcfbteLvc)), 216u);
    EXPECT_EQ(headers.DWord(Fc(kPlcffldMom)), 228u);
    EXPECT_EQ(headers.DWord(Fc(kDop)), 669u);

    // The list levels, written after PlcfLst, move PlfLfo and what follows.
    KVWordFib lists;
    // ShiftAfter takes the number of extra bytes, not a table's new size, so the DOP lands at 629
    // + 40 = 669.
    lists.ShiftAfter(KVWordFib::kPlcfLst, 40);
    EXPECT_EQ(lists.DWord(Fc(kPlcfLst)), 236u);
    EXPECT_EQ(lists.DWord(Fc(kPlfLfo)), 276u);
    EXPECT_EQ(lists.DWord(Fc(kSttbListNames)), 276u);
    EXPECT_EQ(lists.DWord(Fc(kDop)), 669u);
}

TEST(WordDop, DefaultsAndWhatTheWriterSets)
{
    KVWordDop dop;
    dop.SetDefaultTab(800);
    struct Case {
        size_t offset;
        WORD value;
    };
    // The words at 0x05C and 0x05E are the lengths, 34 and 19, of the character lists at 0x060 and
    // 0x12A. The cases check the first and last entry of each, hence the indexes 33 and 18.
    for (auto [offset, value] : std::initializer_list<Case>{
             {0x000, 0x0020}, {0x002, 0x0004}, {0x004, 0x0830}, {0x006, 0x1888}, {0x00A, 800},
             {0x00E, 360},    {0x020, 1},      {0x034, 0x0004}, {0x036, 0x1003}, {0x052, 0x0321},
             {0x05C, 34},     {0x05E, 19},     {0x060, 0x0021}, {0x060 + 2 * 33, 0xFFE0},
             {0x12A, 0x0028}, {0x12A + 2 * 18, 0xFFE6}, {0x190, 1701}, {0x192, 1984},
             {0x198, 0x8082}, {0x19A, 0x0012}, {0x1AA, 0},     {0x1EC, 0},      {0x1EE, 2}})
        EXPECT_EQ(dop.Word(offset), value) << std::hex << offset;
    // 14 / 25.4 * 1440 = 793.7 twips, rounded to 794. This takes a new record because dop already
    // holds 800.
    EXPECT_EQ(KVWordDop().Word(0x00A), 794) << "14 mm";
    // Adds just bit 0x0200 to the word at 0x004 and turns the word at 0x1AA from 0 to 1.
    dop.SetHasPictures();
    EXPECT_EQ(dop.Word(0x004), 0x0A30);
    EXPECT_EQ(dop.Word(0x1AA), 1);
    int returned = 0;
    EXPECT_EQ(Written(dop, &returned).size(), 500u);
    EXPECT_EQ(returned, 500);
}

TEST(WordDop, NoteOptions)
{
    struct Case {
        WORD format, continuous, start;
        BOOL footnote;
        size_t optionsAt, formatAt;
        WORD options, writtenFormat;
    };
    // The options word holds the start number from bit 2 up and the restart rule in the low two
    // bits: 0 runs on, 1 restarts endnotes, 2 restarts footnotes. Footnotes from 5 give 5 << 2 | 2
    // = 0x0016, endnotes from 1 give 1 << 2 | 1 = 0x0005. Format 7 comes out as 0, while 3 and 4
    // pass through.
    for (const Case& c : std::initializer_list<Case>{{7, 1, 1, TRUE, 0x002, 0x1EC, 0x0004, 0},
                                                      {3, 1, 1, TRUE, 0x002, 0x1EC, 0x0004, 3},
                                                      {0, 0, 5, TRUE, 0x002, 0x1EC, 0x0016, 0},
                                                      {0, 0, 1, FALSE, 0x034, 0x1EE, 0x0005, 0},
                                                      {4, 1, 3, FALSE, 0x034, 0x1EE, 0x000C, 4}}) {
        // A new record for each case keeps earlier options out. The endnote format at 0x1EE starts
        // as 2, so reading 0 there proves it was written.
        KVWordDop dop;
        dop.SetNoteOptions(c.format, c.continuous, c.start, c.footnote);
        EXPECT_EQ(dop.Word(c.optionsAt), c.options) << c.format << " " << c.start;
        EXPECT_EQ(dop.Word(c.formatAt), c.writtenFormat) << c.format;
    }
}

// The document's settings: footnotes restart on every page when the document numbers them so
// (the placement byte clear), whatever the number position; endnotes always run on.
TEST(WordDop, NoteOptionsFollowTheDocumentsNumbering)
{
    struct Case {
        BYTE placement;
        WORD position; // 1: the number mark stands as a superscript
        BOOL footnote;
        WORD options;
    };
    // With numbering from 1 the word is 1 << 2 = 0x0004, plus 2 when footnotes restart. Endnotes
    // with placement 0 still expect 0x0004, where the overload taking separate values gives 0x0005
    // for a continuous value of 0.
    for (const Case& c : std::initializer_list<Case>{{1, 0, TRUE, 0x0004},
                                                      {1, 1, TRUE, 0x0004},
                                                      {0, 0, TRUE, 0x0006},
                                                      {0, 1, TRUE, 0x0006},
                                                      {0, 1, FALSE, 0x0004},
                                                      {1, 0, FALSE, 0x0004}}) {
        KVTypesetInfo typeset;
        KVNote& note = c.footnote ? *typeset.m_footnote : *typeset.m_endnote;
        note.m_placement = c.placement;
        note.m_reserved = c.position;
        KVWordDop dop;
        dop.SetNoteOptions(typeset, c.footnote);
        EXPECT_EQ(dop.Word(c.footnote ? 0x002 : 0x034), c.options)
            << int{c.placement} << " " << c.position << " " << c.footnote;
    }
}
