// The PAPX and CHPX of written runs and the pages they are packed on.
#include <gtest/gtest.h>

#include <initializer_list>

#include "docmodel/KVContents.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/word/KVWordRuns.h"
#include "filters/word/WordBytes.h"

namespace {

// The sprms of a PAPX after its style index.
std::vector<BYTE> PapxSprms(const KVWordPapxRun& run)
{
    // The second byte counts the words after it, style index included, so the sprms end at 2 + 2 x
    // papx[1]. With papx[1] == 1 that is 4, which is also where they start, and the list is empty.
    const size_t end = 2 + 2 * run.papx[1];
    return std::vector<BYTE>(run.papx.begin() + 4, run.papx.begin() + static_cast<std::ptrdiff_t>(end));
}

// The operand of the first sprm with that code in a list; empty when it is missing.
std::vector<BYTE> Operand(const std::vector<BYTE>& sprms, WORD sprm, size_t size)
{
    for (size_t i = 0; i + 2 <= sprms.size();) {
        const WORD code = ReadLEWord(sprms.data(), i);
        // The top three bits of a code give the size of its operand: 0x6412 >> 13 is 3, four
        // bytes; 0x2403 gives 1, one byte; 0x840F gives 4, two bytes. Kind 6 begins with a length
        // byte that counts what follows it. A wrong size here would make the codes after it be
        // read from the wrong place.
        const size_t n = (code >> 13) == 3 ? 4 : (code >> 13) <= 1 ? 1 : (code >> 13) == 6 ? 1 + sprms[i + 2] : 2;
        if (code == sprm)
            return std::vector<BYTE>(sprms.begin() + static_cast<std::ptrdiff_t>(i + 2),
                                     sprms.begin() + static_cast<std::ptrdiff_t>(i + 2 + std::min(size, n)));
        i += 2 + n;
    }
    return {};
}

} // namespace

TEST(WordRuns, ParagraphsOfTheBuildKinds)
{
    KVContents body;
    KVParaAtt exact;
    exact.spacingKind = 2;
    exact.lineSpacing = 300;
    exact.options = 2; // centred
    const WORD exactIndex = static_cast<WORD>(body.m_paraAtts->FindOrAdd(exact));
    KVParaAtt percent;
    percent.spacingKind = 1;
    percent.lineSpacing = 100;
    percent.leftIndent = 400;
    percent.firstIndent = -200;
    const WORD percentIndex = static_cast<WORD>(body.m_paraAtts->FindOrAdd(percent));
    KVWordPapxList list(&body);

    const KVWordPapxRun& plain = list.AddParagraph(0, 6, 3, 0);
    EXPECT_EQ(plain.papx[0], 0);
    EXPECT_EQ(plain.WrittenSize(), 4) << "cb, cb' and the style index";
    EXPECT_TRUE(PapxSprms(plain).empty());

    const std::vector<BYTE> exactSprms = PapxSprms(list.AddParagraph(exactIndex, 2, 3, 200));
    const std::vector<BYTE> line = Operand(exactSprms, 0x6412, 4);
    ASSERT_EQ(line.size(), 4u);
    // An exact height is stored negated with 0 in the second word; a multiple is positive with 1
    // there.
    EXPECT_EQ(static_cast<SHORT>(ReadLEWord(line.data(), 0)), -300);
    EXPECT_EQ(ReadLEWord(line.data(), 2), 0) << "exact";
    EXPECT_EQ(Operand(exactSprms, 0x2403, 1), std::vector<BYTE>{1}) << "centred";

    const std::vector<BYTE> percentSprms = PapxSprms(list.AddParagraph(percentIndex, 2, 3, 200));
    const std::vector<BYTE> multiple = Operand(percentSprms, 0x6412, 4);
    ASSERT_EQ(multiple.size(), 4u);
    EXPECT_EQ(ReadLEWord(multiple.data(), 0), 184) << "200 / 260 x 240";
    EXPECT_EQ(ReadLEWord(multiple.data(), 2), 1);
    // The paragraph hangs: its first line starts at 400 and the others 200 further in, so 600 is
    // written as the left indent and -200 leads the first line back to 400.
    EXPECT_EQ(static_cast<SHORT>(ReadLEWord(Operand(percentSprms, 0x840F, 2).data(), 0)), 600);
    EXPECT_EQ(static_cast<SHORT>(ReadLEWord(Operand(percentSprms, 0x8411, 2).data(), 0)), -200);

    // With a base height of 0 there is nothing to scale, and 100 percent becomes 240, a single
    // line.
    const std::vector<BYTE> noBase = PapxSprms(list.AddParagraph(percentIndex, 2, 3, 0));
    EXPECT_EQ(ReadLEWord(Operand(noBase, 0x6412, 4).data(), 0), 240);

    KVWordPapxRun& header = list.AddParagraph(0, 6, 1, 0);
    // The kind is set after AddParagraph has built the PAPX, so BuildPapx must run again before
    // the style index follows it.
    header.paraKind = 19;
    header.BuildPapx(&body);
    EXPECT_EQ(header.papx[2], 15) << "the header style";
    // A PAPX is measured in words, so an odd number of bytes could not be written; the rebuilt run
    // is checked too.
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.At(i).papx.size() % 2, 0u) << i;
}

TEST(WordRuns, CharacterRunsOfAttributes)
{
    KVContents body;
    KVTextAtt bold;
    bold.SetDefault();
    bold.shape = 0x8000;
    bold.sizeLatin = bold.sizeWide = 240;
    const WORD boldIndex = static_cast<WORD>(body.m_textAtts->FindOrAdd(bold));
    KVWordChpxList list(&body);
    // This reference is used again after two more calls of AddRun, so the list has to keep its
    // earlier runs in place.
    const KVWordChpxRun& first = list.AddRun(0, u'a', boldIndex, 0, 0, 0);
    // The first byte is the length of the CHPX; the sprms start after it.
    const std::vector<BYTE> sprms(first.chpx.begin() + 1, first.chpx.end());
    EXPECT_EQ(Operand(sprms, 0x0835, 1), std::vector<BYTE>{1}) << "bold";
    EXPECT_EQ(ReadLEWord(Operand(sprms, 0x4A43, 2).data(), 0), 24) << "half-points";
    EXPECT_EQ(list.AddRun(0, u'b', boldIndex, 0, 0, 0).chpx[0], 0) << "lent by the first run";
    const KVWordChpxRun& mark = list.AddRun(1, 13, 0, 0, 0, 0);
    EXPECT_EQ(mark.chpx[0], 0) << "a paragraph mark of the default size has no formatting";

    // On the page: the second run takes the first one's CHPX, the mark gets offset 0.
    KVWordChpxPacker packer(list);
    int next = 0, pageBytes = 0, blockBytes = 0;
    // CountFit moves next past the runs that fit and sets the two sizes LayOut works with, so it
    // has to come first.
    packer.CountFit(next, pageBytes, blockBytes);
    EXPECT_EQ(next, 3);
    packer.LayOut(pageBytes, blockBytes);
    const auto& page = packer.Page();
    EXPECT_EQ(page[511], 3);
    // Three runs have four FCs of four bytes, 16 bytes in all, and then one offset byte for each
    // run.
    const BYTE* offsets = page.data() + 4 * 4;
    EXPECT_NE(offsets[0], 0);
    EXPECT_EQ(offsets[1], offsets[0]);
    EXPECT_EQ(offsets[2], 0);
    // Offsets count words, so the CHPX stands at twice its offset, beginning with its length byte.
    EXPECT_EQ(page[2 * offsets[0]], first.chpx[0]);
    // The fourth FC is at 3 x 4 = 12: three characters of two bytes each after the start at 1024.
    EXPECT_EQ(LoadU32(page.data() + 12), 1024u + 6) << "the end FC";
}
