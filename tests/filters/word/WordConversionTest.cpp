// The converter's property conversions, line spacing, page geometry and character import on
// small inputs built here.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "WordConverterFixture.h"
#include "WordFileBuilder.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVVectorArray.h"
#include "drawing/KVTemplate.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordShading.h"
#include "filters/word/KVWordTable.h"
#include "filters/word/WordLineLookup.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"

using namespace wordfile;

namespace {

// Feeds the converter hand-filled property records, section settings and short UTF-16 strings,
// then checks the document model that comes out. The fixture gives every TEST_F a new converter
// joined to the reader of a built document, with one page already made. Section settings travel
// through the global g_pWordSep, so a test changes them before it calls the page or spacing
// methods. Within one test the converter keeps its state from case to case, which is why loops
// reset the members they touch. ImportText turns imported lines back into a string for the
// character tests.
class WordConversion : public WordConverterTest {
protected:
    std::u16string ImportText(const std::u16string& text, KVLineList& lines)
    {
        // The run starts at character position 0, and its length is counted in UTF-16 units,
        // matching the size of the string.
        m_converter.ImportRun(0, static_cast<LONG>(text.size()), &lines, text.data());
        std::u16string out;
        for (KVLine* line = lines.GetHead(); line; line = lines.GetNext(line)) {
            // Takes the code of every node, whatever its kind, and puts nothing between lines. A
            // test whose input yields nodes other than text has to filter them itself, as
            // FieldsAndTheirResults does.
            for (int i = 0; i < line->GetNodeCount(); ++i)
                out += static_cast<char16_t>(line->GetNode(i)->Code());
        }
        return out;
    }
};

} // namespace

TEST_F(WordConversion, CharacterPropertiesBecomeAttributeBits)
{
    struct Case {
        WORD KVWordChp::*field;
        WORD shape;
    };
    // One property is set per pass on a new record, so the whole shape word must equal that
    // property's bit. Single and double strike share 0x1000.
    for (auto [field, shape] : std::initializer_list<Case>{{&KVWordChp::fStrike, 0x1000},
                                                           {&KVWordChp::fDStrike, 0x1000},
                                                           {&KVWordChp::fBold, 0x8000},
                                                           {&KVWordChp::fShadow, 0x0800},
                                                           {&KVWordChp::fOutline, 0x0080},
                                                           {&KVWordChp::kul, 0x2000}}) {
        KVWordChp chp;
        chp.*field = 1;
        KVTextAtt att;
        att.SetDefault();
        m_converter.ConvertCharProps(att, chp);
        EXPECT_EQ(att.shape, shape);
    }
    KVWordChp chp;
    // Bits add up: 0x5000 is the 0x1000 of the strike plus 0x4000 for italic. The odd size of 21
    // half-points gives 210 twips, at ten twips to the half-point, for both the wide and the Latin
    // size.
    chp.fItalic = 1;
    chp.fDStrike = 1;
    chp.hps = 21;
    KVTextAtt att;
    att.SetDefault();
    m_converter.ConvertCharProps(att, chp);
    EXPECT_EQ(att.shape, 0x5000);
    EXPECT_EQ(att.sizeWide, 210);
    EXPECT_EQ(att.sizeLatin, 210);
    // Only the source record starts afresh here; att still holds 0x5000 from the call before.
    // Expecting exactly 0x0002 therefore also shows that a conversion clears shape bits the new
    // record does not ask for.
    chp = KVWordChp();
    chp.dxaSpace = 20;
    chp.hps = 20;
    chp.iss = 2;
    chp.ico = 6;
    m_converter.ConvertCharProps(att, chp);
    EXPECT_EQ(att.letterSpacing, 20);
    EXPECT_EQ(att.shape, 0x0002);
    // COLORREF keeps red in its low byte, so index 6 comes out as red.
    EXPECT_EQ(att.textColor, 0x0000FF);
}

TEST_F(WordConversion, AutomaticTextOnADarkRunIsWhite)
{
    KVWordChp chp;
    chp.shd = KVWordShading();
    KVTextAtt att;
    att.SetDefault();
    // The background is put on the attribute itself, not in the run's shading, so the conversion
    // has to judge the colour already present in att. The dark grey 0x202020 gives white text.
    att.backColor = 0x202020;
    m_converter.ConvertCharProps(att, chp);
    EXPECT_EQ(att.backgroundOn, 1);
    EXPECT_EQ(att.textColor, 0xFFFFFF);
    // The same attribute goes through again with a light background. Its text colour is white from
    // the first call and must return to 0, so the choice is made anew on each conversion.
    att.backColor = 0xF0F0F0;
    m_converter.ConvertCharProps(att, chp);
    EXPECT_EQ(att.textColor, 0);
}

TEST_F(WordConversion, ParagraphAlignmentIndentsAndTabs)
{
    KVWordPap pap;
    pap.jc = 2;
    pap.fWordWrap = 1;
    pap.dxaLeft = 720;
    pap.dxaLeft1 = -360;
    // One stop more than the ten the test expects to be kept. The loop places them at 100, 200 and
    // so on up to 1100, so index 9 must hold 1000 and the stop at 1100 has nowhere to go.
    pap.itbdMac = 11;
    for (int i = 0; i < 11; ++i)
        pap.rgdxaTab[i] = static_cast<SHORT>(100 * (i + 1));
    pap.rgtbd[0].tlc = 1;
    pap.rgtbd[0].jc = 1;
    KVParaAtt att;
    att.byte68 = 0;
    m_converter.ConvertParaProps(att, pap);
    // The model numbers alignments differently from Word: jc 2 becomes 1, as in MapJustification.
    EXPECT_EQ(att.GetAlignment(), 1);
    EXPECT_TRUE(att.options & 0x80);
    // A negative first indent is a hanging one and stays relative to the left indent: the first
    // line starts at 720 - 360 = 360 twips while the following lines start at 720.
    EXPECT_EQ(att.firstIndent, -360);
    EXPECT_EQ(att.leftIndent, 720);
    EXPECT_EQ(att.tabPos[0], 100);
    EXPECT_EQ(att.tabPos[9], 1000); // the eleventh stop is dropped
    EXPECT_EQ(att.tabFill[0], u'.');
    EXPECT_EQ(att.tabKind[0], 2);
}

TEST_F(WordConversion, LineSpacingWithoutAndOnTheGrid)
{
    struct Case {
        SHORT dyaLine;
        SHORT mult;
        LONG spacing;
    };
    // With clm at 0 the section has no line grid, so the spacing comes from the paragraph alone.
    g_pWordSep->clm = 0;
    // With fMultLinespace set, dyaLine counts in 240ths of a line and a single line is worth 130:
    // 360 gives 360 x 130 / 240 = 195, and 480 gives 260. Without the flag 400 is a height in
    // twips and follows another rule, giving 200.
    for (auto [dyaLine, mult, spacing] : std::initializer_list<Case>{{240, 1, 130}, {360, 1, 195}, {480, 1, 260}, {400, 0, 200}}) {
        KVWordPap pap;
        pap.dyaLine = dyaLine;
        pap.fMultLinespace = mult;
        int percent = 0;
        EXPECT_EQ(m_converter.ComputeLineSpacing(pap, 20, &percent), spacing) << dyaLine;
        EXPECT_EQ(percent, 1);
    }
    g_pWordSep->dyaLinePitch = 360;
    // The margins take 2880 off the page, which leaves a body of 14400 twips, exactly 40 lines at
    // the pitch of 360.
    g_pWordSep->yaPage = 14400 + 2880;
    g_pWordSep->dyaTop = g_pWordSep->dyaBottom = 1440;
    int snapped = 0;
    // A height is rounded up to whole pitches: 200 fits in one pitch of 360, while 400 needs two
    // and becomes 720. The flag stays 0 for the line that fits in one pitch and turns 1 for the
    // one that spreads over two.
    EXPECT_EQ(m_converter.LineHeightOnGrid(200, 1.0, &snapped), 360);
    EXPECT_EQ(snapped, 0);
    EXPECT_EQ(m_converter.LineHeightOnGrid(400, 1.0, &snapped), 720);
    EXPECT_EQ(snapped, 1);
}

TEST_F(WordConversion, PagesFromTheSection)
{
    struct Case {
        WORD dmPaperReq;
        BYTE kind;
    };
    // Each request is written to the global section before AddPage reads it. Requests 0 and 9 lead
    // to the same paper kind, so a section that names no paper gets the same kind as one asking
    // for 9.
    for (auto [request, kind] : std::initializer_list<Case>{{0, 0}, {9, 0}, {8, 1}, {11, 7}, {1, 4}, {70, 6}}) {
        g_pWordSep->dmPaperReq = request;
        KVPage* page = m_converter.AddPage(TRUE, FALSE);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->m_paper->m_kind, kind) << request;
    }
    // A one-column section whose bottom margin lies close to its footer loses the footer's room.
    g_pWordSep->dmPaperReq = 0;
    g_pWordSep->xaPage = 12240;
    g_pWordSep->yaPage = 15840;
    g_pWordSep->dyaTop = 1440;
    g_pWordSep->dyaBottom = 1440;
    g_pWordSep->dyaHdrBottom = 1200;
    // ccolM1 holds the number of columns less one, so 0 means a single column and one body frame.
    g_pWordSep->ccolM1 = 0;
    KVPage* page = m_converter.AddPage(TRUE, FALSE);
    ASSERT_NE(page, nullptr);
    // 15840 less the two margins of 1440 is 12960, and taking off dyaHdrBottom leaves 11760.
    EXPECT_EQ(m_converter.pageBodyHeight, 12960 - 1200);
    EXPECT_EQ(page->m_bodyList->GetCount(), 1);
    // The new page's first body frame becomes the current one, so text imported next goes there.
    EXPECT_EQ(m_converter.currentFrame, page->m_bodyList->GetHead());
}

// A continuous section with other columns: the text of the block that ends is shared out over
// its columns, and the new block takes the rest of the page in the new section's columns.
TEST_F(WordConversion, AContinuousSectionEndsItsColumnBlockAndStartsOneBelow)
{
    // A reference, so the changes below reach the section the converter reads.
    KVWordSep& sep = *g_pWordSep;
    sep.xaPage = 12240;
    sep.yaPage = 15840;
    sep.dxaLeft = sep.dxaRight = 1800;
    sep.dyaTop = sep.dyaBottom = 1440;
    sep.dzaGutter = 0;
    sep.ccolM1 = 1;
    sep.fEvenlySpaced = 1;
    sep.dxaColumns = 720;
    // The fixture's page was built from the section's earlier settings; it is dropped so that the
    // page under test is the only one.
    m_converter.body->m_bodyPages->RemoveAll();
    KVPage* page = m_converter.AddPage(TRUE, FALSE);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_bodyList->GetCount(), 2);
    // A copy by value, taken before the new column settings go in. StartColumnBlock needs both
    // layouts at once: the ending block's from this copy and the new block's from g_pWordSep.
    const KVWordSep previous = sep;
    sep.ccolM1 = 2;
    sep.dxaColumns = 360;
    // The text ran on into the second column: 3000 twips of used height.
    m_converter.currentFrame = page->m_bodyList->GetTail();
    // Shared out over the two old columns, 3000 twips make each 1500 high. The block below gets
    // what is left of the 12960 body, 11460.
    m_converter.usedHeight = 3000;
    m_converter.lineCounter = 0;
    ASSERT_EQ(m_converter.StartColumnBlock(previous), 1);

    const KVPageDef& def = *page->m_pageDef;
    EXPECT_EQ(def.columnCount[0], 2);
    EXPECT_EQ(def.blockExtent[0], 1500);
    EXPECT_EQ(def.columnCount[1], 3);
    EXPECT_EQ(def.blockExtent[1], 12960 - 1500);
    // Column widths of all blocks lie in one array, kMaxBlockColumns entries to a block, so this
    // index is the first column of block 1. Its width is (12240 - 720 - 3600) / 3 = 2640.
    EXPECT_EQ(def.columnExtent[kMaxBlockColumns], (12240 - 2 * 360 - 3600) / 3);
    struct Edge { LONG left, top, right, bottom; };
    std::vector<Edge> edges;
    for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f))
        edges.push_back({f->m_rect.left, f->m_rect.top, f->m_rect.right, f->m_rect.bottom});
    // In the old block each column is (8640 - 720) / 2 = 3960 wide, so the first runs from 1800 to
    // 5760 and the second starts 720 further on. The new columns of 2640 with gaps of 360 end at
    // the same right edge, 10440. The blocks meet at 1440 + 1500 = 2940, and the lower one reaches
    // the bottom margin at 14400.
    const std::vector<std::array<LONG, 4>> expected{{1800, 1440, 5760, 2940},  {6480, 1440, 10440, 2940},
                                                    {1800, 2940, 4440, 14400},  {4800, 2940, 7440, 14400},
                                                    {7800, 2940, 10440, 14400}};
    ASSERT_EQ(edges.size(), expected.size());
    for (size_t i = 0; i < edges.size(); ++i) {
        const Edge e = edges[i];
        EXPECT_EQ((std::array<LONG, 4>{e.left, e.top, e.right, e.bottom}), expected[i]) << i;
    }
    // The text goes on at the top of the new block's first column.
    EXPECT_EQ(m_converter.currentFrame, page->m_bodyList->GetNext(page->m_bodyList->GetNext(page->m_bodyList->GetHead())));
    // Used height and body height run through the columns one after another. The two shortened
    // columns account for 2 x 1500 = 3000, so an unchanged used height of 3000 now means the top
    // of the third frame. Both figures have to agree on this, or the text would be placed in the
    // wrong column.
    EXPECT_EQ(m_converter.usedHeight, 3000);
    EXPECT_EQ(m_converter.pageBodyHeight, 2 * 1500 + 3 * (12960 - 1500));
    EXPECT_EQ(m_converter.columnBlocks->block, 1);
    // A new block counts its lines from -1 again, which matters for the odd and even test in
    // ApplyColumnBlock.
    EXPECT_EQ(m_converter.columnBlocks->lineCount, -1);
    EXPECT_EQ(m_converter.columnBlocks->height, 0);
}

// The page definition's step asks for a line feed in place of the section mark when the block
// that ends counted an odd number of lines (its starting -1 too) over more than one column.
TEST_F(WordConversion, AColumnBlockOfOddLinesOverColumnsAsksForALineFeed)
{
    struct Case { WORD ccolM1; LONG lineCount; int lineFeed; };
    // The pair {1, -1} is a block with no line counted yet: -1 is odd, so two columns ask for a
    // line feed. {0, 3} is odd as well but has one column, and {2, 0} has three columns but an
    // even count.
    for (auto [ccolM1, lineCount, lineFeed] :
         std::initializer_list<Case>{{1, 3, 1}, {1, -1, 1}, {1, 2, 0}, {0, 3, 0}, {2, 0, 0}}) {
        KVWordSep previous = *g_pWordSep;
        previous.ccolM1 = ccolM1;
        // A new state for each case, so that every call works on block 0, whose extent is checked
        // below.
        m_converter.columnBlocks = std::make_unique<KVWordColumnBlocks>();
        m_converter.columnBlocks->lineCount = lineCount;
        m_converter.columnBlocks->height = 2000;
        // There is no current frame to measure, and the expected extents follow from the stored
        // height of 2000 alone.
        m_converter.currentFrame = nullptr;
        // The step writes into this copy, so the page's own definition stays as it was and can
        // serve as the reference further down.
        KVPageDef def = *m_converter.currentPage->m_pageDef;
        EXPECT_EQ(m_converter.ApplyColumnBlock(def, previous), lineFeed) << ccolM1 << " " << lineCount;
        // Integer division: three columns get 2000 / 3 = 666 twips each.
        EXPECT_EQ(def.blockExtent[0], 2000 / (ccolM1 + 1)) << ccolM1;
    }
    // The page's last block has no block below it: nothing changes.
    m_converter.columnBlocks->block = kMaxColumnBlocks - 1;
    m_converter.columnBlocks->lineCount = 3;
    KVPageDef def = *m_converter.currentPage->m_pageDef;
    // Even with an odd line count the last block returns 0, and the entry at its index still
    // equals the page's own.
    EXPECT_EQ(m_converter.ApplyColumnBlock(def, *g_pWordSep), 0);
    EXPECT_EQ(def.columnCount[kMaxColumnBlocks - 1], m_converter.currentPage->m_pageDef->columnCount[kMaxColumnBlocks - 1]);
    const int frames = m_converter.currentPage->m_bodyList->GetCount();
    // Adding frames obeys the same limit: at the last block the list keeps its length.
    m_converter.AddColumnBlock(m_converter.currentPage->m_bodyList, *g_pWordSep);
    EXPECT_EQ(m_converter.currentPage->m_bodyList->GetCount(), frames);
}

TEST_F(WordConversion, PagesLieOneUnderAnother)
{
    // The fixture's page goes first, so the three pages made here are numbers 1 to 3.
    m_converter.body->m_bodyPages->RemoveAll();
    g_pWordSep->yaPage = 15840;
    for (int i = 0; i < 3; ++i)
        m_converter.AddPage(TRUE, FALSE);
    // The origins are checked after FinishPages, when the number of pages and their heights are
    // settled.
    m_converter.FinishPages();
    const KVKivOp& op = *m_converter.body->m_kivOp;
    EXPECT_EQ(op.GetPageOriginY(1), 57);
    // From one page to the next it is 15840 + 2 x 57 = 15954 twips, so the second page starts at
    // 57 + 15954 = 16011 and the third at 31965. Page numbers count from 1.
    EXPECT_EQ(op.GetPageOriginY(2), 16011);
    EXPECT_EQ(op.GetPageOriginY(3), 31965);
    EXPECT_EQ(op.GetPageOriginX(2), 57);
}

TEST_F(WordConversion, NoteAreaUnderTheBody)
{
    // Kept now because CreateNoteArea makes the note frame the current one.
    KVFrame* body = m_converter.currentFrame;
    ASSERT_EQ(m_converter.CreateNoteArea(), 1);
    KVFrame* note = m_converter.currentFrame;
    EXPECT_EQ(note->m_kind, 18);
    EXPECT_EQ(note->m_rect.bottom, body->m_rect.bottom);
    // The note area is half as high as the body's distance from the top of the page and shares the
    // body's bottom edge.
    EXPECT_EQ(note->m_rect.top, body->m_rect.bottom - body->m_rect.top / 2);
    // Body and note point at each other by frame number; both directions have to be set.
    EXPECT_EQ(note->m_linkId, body->m_frameNumber);
    EXPECT_EQ(body->m_linkId, note->m_frameNumber);
    EXPECT_EQ(m_converter.CreateNoteArea(), 0); // a note area is no body text
}


// Every position of a note's text, its closing paragraph mark included, names that note: two
// footnotes of 6 and 4 characters after 10 characters of main text, two endnotes after them.
TEST_F(WordConversion, NoteTextPositionsNameTheirNote)
{
    KVWordReader& reader = *m_file->reader;
    reader.ccpText = 10;
    reader.ccpFtn = 11; // the two notes and the story's closing mark
    // Starts relative to the footnote story, closed by an end entry, so three values describe two
    // notes. The story begins at 10, which puts the first note at 10 to 15 and the second at 16 to
    // 19.
    reader.footnoteTexts = {0, 6, 10};
    reader.ccpEdn = 8;
    reader.endnoteTexts = {0, 3, 7};
    const LONG endnotes = 10 + 11; // no header, macro or comment text between
    struct Case {
        LONG cp;
        int note;
    };
    // Notes count from 1 and 0 means no note. Position 20 is the closing mark of the footnote
    // story and still belongs to note 2, and so does endnotes + 7 in the endnote story. Endnotes
    // are numbered from 1 again, and endnotes + 8 lies past their story.
    for (auto [cp, note] : {Case{0, 0}, Case{9, 0}, Case{10, 1}, Case{13, 1}, Case{15, 1}, Case{16, 2},
                            Case{20, 2}, Case{endnotes, 1}, Case{endnotes + 2, 1}, Case{endnotes + 3, 2},
                            Case{endnotes + 7, 2}, Case{endnotes + 8, 0}})
        EXPECT_EQ(m_converter.FindNoteIndex(cp), note) << cp;
}
// A position finds its piece's file position and the characters left in the piece; one before
// the text, at its end or far past it (a damaged story table can name any) holds no text, and
// its file position is worked out without overflowing.
TEST_F(WordConversion, TextPositionsFindTheirPieceAndThoseOutsideTheTextNone)
{
    const KVWordReader& reader = *m_file->reader;
    // The expected values below rest on a single piece of 12 characters, so the test stops here if
    // the built document is cut differently.
    ASSERT_EQ(reader.pieceCps, std::vector<LONG>({0, 12}));
    const LONG start = static_cast<LONG>(reader.pieces[0].TextPosition());
    // A compressed piece stores one byte per character, the others two, so file positions advance
    // by this width.
    const LONG width = reader.pieces[0].IsCompressed() ? 1 : 2;
    struct Case {
        LONG cp;
        int found;
        LONG fc, charsLeft;
    };
    // Position 5 has 12 - 5 = 7 characters left, itself included, and 11 has one. 12 is the first
    // position past the text. At two bytes each, 1262896231 characters come to more than a 32-bit
    // LONG can hold. The last case is written as a subtraction because the smallest LONG has no
    // literal of its own.
    for (auto [cp, found, fc, charsLeft] :
         {Case{0, 1, start, 12}, Case{5, 1, start + 5 * width, 7}, Case{11, 1, start + 11 * width, 1},
          Case{12, 0, 0, 0}, Case{1262896231, 0, 0, 0}, Case{0x7FFFFFFF, 0, 0, 0}, Case{-1, 0, 0, 0},
          Case{-0x7FFFFFFF - 1, 0, 0, 0}}) {
        KVWordTextCursor cursor;
        EXPECT_EQ(m_converter.SeekCp(cp, cursor), found) << cp;
        EXPECT_EQ(cursor.fc, fc) << cp;
        EXPECT_EQ(cursor.charsLeft, charsLeft) << cp;
        // SeekCp reports through the cursor and through the reader's own fields, and both must
        // agree. On a miss they become zero, so no position from an earlier search is left behind.
        EXPECT_EQ(reader.currentFc, fc) << cp;
        EXPECT_EQ(reader.charsLeftInPiece, charsLeft) << cp;
    }
}

TEST_F(WordConversion, SpecialCharactersBecomeTheirNodes)
{
    KVLineList lines;
    // The largest width limit keeps lines from breaking by width, so the nodes looked at below
    // stay in one line.
    m_converter.widthLimit = KVWordConverter::kLargest;
    // Codes 0x91 to 0x97 are the Windows-1252 places of curly quotes and dashes and become their
    // Unicode characters. The no-break space turns into a plain space, and 0x0B passes unchanged.
    const std::u16string text = ImportText(u"\x91q\x92\x93w\x94\x96\x97\xA0\x0B", lines);
    EXPECT_EQ(text, u"\u2018q\u2019\u201Cw\u201D\u2013\u2014 \x0B");
    // The quotes take the Latin face as their wide face.
    const KVLine* line = lines.GetHead();
    const KVTextAtt& quote = m_converter.body->m_textAtts->GetAttOrDefault(line->GetNode(0)->attIndex);
    EXPECT_EQ(quote.faceWide, quote.faceLatin);
}

TEST_F(WordConversion, SymbolFontsKeepTheLowByte)
{
    KVTextAtt att;
    att.SetDefault();
    // Zeroed first, because the copy below brings the name without its terminator.
    KVFontRecord record{};
    const std::u16string wingdings = u"Wingdings";
    std::copy(wingdings.begin(), wingdings.end(), record.logFont.lfFaceName);
    att.faceLatin = static_cast<WORD>(m_converter.body->m_fonts->Add(record));
    const int symbol = static_cast<int>(m_converter.body->m_textAtts->FindOrAdd(att));
    // The function is given an attribute index and finds the font through it. For Wingdings 0xF04A
    // is cut to its low byte, 0x4A.
    EXPECT_EQ(m_converter.MapSymbolFontChar(0xF04A, symbol), 0x4A);
    // With another face the attribute gets its own entry, and the same code must come back whole.
    att.faceLatin = 0;
    const int plain = static_cast<int>(m_converter.body->m_textAtts->FindOrAdd(att));
    EXPECT_EQ(m_converter.MapSymbolFontChar(0xF04A, plain), 0xF04A);
}

TEST_F(WordConversion, LongParagraphsInCellsBreakAtTheNodeLimit)
{
    KVLineList lines;
    m_converter.widthLimit = KVWordConverter::kLargest;
    // The temporary string lives until the call returns, so its data pointer stays valid
    // throughout the import.
    m_converter.ImportRun(0, 2500, &lines, std::u16string(2500, u'x').data());
    ASSERT_EQ(lines.GetCount(), 3);
    // A line is closed once it holds more than 1000 nodes, hence 1001 and not 1000: 1001 + 1001 +
    // 498 = 2500, with no character lost or doubled at a break. GetAt counts from 1.
    EXPECT_EQ(lines.GetAt(1, nullptr)->GetNodeCount(), 1001);
    EXPECT_EQ(lines.GetAt(2, nullptr)->GetNodeCount(), 1001);
    EXPECT_EQ(lines.GetAt(3, nullptr)->GetNodeCount(), 498);
}

TEST_F(WordConversion, AFooterDropsWhatFollowsTheThirdTab)
{
    KVLineList lines;
    m_converter.headerFlag = 1;
    m_converter.widthLimit = KVWordConverter::kLargest;
    // The third tab goes too, along with d, the fourth tab and e. The paragraph mark ends the
    // dropping and becomes a line feed, so the f of the next paragraph is kept.
    EXPECT_EQ(ImportText(u"a\tb\tc\td\te\rf", lines), u"a\tb\tc\nf");
}

TEST_F(WordConversion, FieldsAndTheirResults)
{
    struct Case {
        std::u16string word;
        std::u16string text;
    };
    // 0x13 opens a field, 0x14 separates instruction from result and 0x15 closes it; the result is
    // what shows. The eq field has no separator and shows its last argument. In the last case one
    // field sits inside another's result. The PAGE literal is split because a hex escape would
    // otherwise take the following 7 as one of its digits.
    for (const auto& [word, text] : std::initializer_list<Case>{
             {u"\x13 HYPERLINK \"http://example.com/\" \x14link\x15", u"link"},
             {u"\x13 PAGE \x14" u"7\x15 page", u"7 page"},
             {u"\x13 eq \\o\\ac(\u25CB,1)\x15", u"1"},
             {u"a\x13 TOC \x14\x13 HYPERLINK \\l \"_Toc1\" \x14One\x15\x15", u"aOne"}}) {
        KVLineList lines;
        m_converter.widthLimit = KVWordConverter::kLargest;
        std::u16string shown;
        m_converter.ImportRun(0, static_cast<LONG>(word.size()), &lines, word.data());
        for (KVLine* line = lines.GetHead(); line; line = lines.GetNext(line)) {
            for (int i = 0; i < line->GetNodeCount(); ++i) {
                // Imported fields may leave nodes that are not text, and those must not count as
                // shown characters.
                if (line->GetNode(i)->IsTextLike())
                    shown += static_cast<char16_t>(line->GetNode(i)->Code());
            }
        }
        EXPECT_EQ(shown, text);
        // Every field opened must have been closed, the nested ones included.
        EXPECT_TRUE(m_converter.openFields.empty());
        // The next case runs on the same converter and has to start outside a field.
        m_converter.inField = 0;
    }
}

TEST_F(WordConversion, HeadersAndFootersCompareByTheirNodes)
{
    KVPage* a = m_converter.AddPage(TRUE, FALSE);
    KVPage* b = m_converter.AddPage(TRUE, FALSE);
    // The result is 1 for equal and 0 for different. A missing second page counts as equal, as do
    // two pages without any header.
    EXPECT_EQ(KVWordConverter::CompareHeaderFooter(a, nullptr), 1);
    EXPECT_EQ(KVWordConverter::CompareHeaderFooter(a, b), 1);
    // Builds a header of one line with one character and hangs it on the page's object list, where
    // GetHeaderArea finds it by its kind.
    auto header = [](KVPage* page, char16_t c) {
        auto* frame = new KVFrame;
        frame->m_kind = 19;
        frame->m_pContent = KVFrame::CreateContent(frame, 19);
        auto* line = new KVLine;
        line->EnsureNodes().Add(KVCharNode{0, 0, 0, c});
        frame->GetLineList()->AddTail(line);
        page->m_objectList->AddTail(frame);
    };
    header(a, u'x');
    // A header on one page and none on the other is a difference.
    EXPECT_EQ(KVWordConverter::CompareHeaderFooter(a, b), 0);
    header(b, u'x');
    EXPECT_EQ(KVWordConverter::CompareHeaderFooter(a, b), 1);
    KVLine* line = b->GetHeaderArea()->GetFirstLine();
    // Frame, line and node count stay the same and just the character changes, so the comparison
    // has to reach into the nodes.
    line->m_pNodes->SetAt(0, KVCharNode{0, 0, 0, u'y'});
    EXPECT_EQ(KVWordConverter::CompareHeaderFooter(a, b), 0);
}

TEST_F(WordConversion, FramedParagraphsFromThePage)
{
    g_pWordSep->yaPage = 15840;
    auto* frame = new KVFrame;
    frame->SetRect(RECT{0, 0, 2000, 1000}, TRUE);
    KVWordPap pap;
    pap.pcVert = 1; // page
    // Here -8 is a code for centring, not an offset: (15840 - 1000) / 2 = 7420.
    pap.dyaAbs = -8;
    pap.wr = 1;
    const LONG used = m_converter.usedHeight;
    m_converter.ApplyFramePosition(pap, frame);
    EXPECT_EQ(frame->m_anchorKind, 0);
    EXPECT_EQ(frame->m_anchorOffset.y, 7420);
    EXPECT_EQ(frame->GetWrapMode(), 2);
    // The frame's own height of 1000 is added to the height used on the page.
    EXPECT_EQ(m_converter.usedHeight, used + 1000);
    // The frame was not put into a list of the document, so the test still owns it.
    delete frame;
}

TEST_F(WordConversion, BorderedFramedParagraphsGetAnOutline)
{
    struct Case {
        WORD topType, bottomType;
        LONG inCell;
        bool outlined;
        LONG penWidth;
    };
    // A top border alone already gives an outline, but its pen is not compared. In the third case
    // the borders differ and the pen must follow the top one: 12 eighths of a point are 1.5
    // points, or 30 twips. Inside a cell neither border leads to an outline.
    for (auto [topType, bottomType, inCell, outlined, penWidth] : std::initializer_list<Case>{
             {0, 0, 0, false, 0}, {1, 0, 0, true, 1}, {1, 3, 0, true, 30}, {1, 1, 1, false, 0}}) {
        SCOPED_TRACE(testing::Message() << topType << bottomType << inCell);
        auto frame = std::make_unique<KVFrame>();
        frame->SetRect(RECT{0, 0, 2000, 1000}, TRUE);
        frame->m_textMargins = RECT{5, 5, 5, 5};
        KVWordPap pap;
        pap.brcTop.type = topType;
        pap.brcTop.width = 12; // eighths of a point
        pap.brcTop.colour = 6; // red
        pap.brcBottom.type = bottomType;
        m_converter.inCell = inCell;
        m_converter.ApplyFramePosition(pap, frame.get());
        m_converter.inCell = 0;
        auto* outline = dynamic_cast<KVTemplate*>(frame->m_pOutlineShape);
        // Outside a cell the margins grow from 5 to 20 even when there is no border; inside a cell
        // they keep their value.
        EXPECT_EQ(frame->m_textMargins.left, inCell ? 5 : 20);
        if (!outlined) {
            EXPECT_EQ(outline, nullptr);
            continue;
        }
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->GetShapeType(), 200);
        EXPECT_EQ(outline->GetRect().right, 2000);
        // The tag stored beside the shape pointer has to name the class of the shape it belongs
        // to.
        EXPECT_EQ(frame->m_outlineShapeTag, outline->m_classTag);
        if (bottomType) {
            EXPECT_EQ(outline->m_pen.width, penWidth);
            EXPECT_EQ(outline->m_pen.foreColor, KVWordConverter::MapColorIndex(6));
            EXPECT_EQ(outline->m_pen.style, KVWordConverter::MapBorderStyle(1));
        }
    }
}

TEST_F(WordConversion, CellShadingBecomesTheCellsBackground)
{
    constexpr COLORREF kAuto = KVWordShading::kAuto;
    struct Case {
        COLORREF fore, back;
        WORD ipat;
        BOOL rgb;
        bool outlined;
        COLORREF fill, second;
        int8_t fillMode; // 0: not checked
    };
    // Without a pattern the back colour fills the cell and the second colour is white. Pattern 2
    // turns both into one grey, while pattern 9 keeps back as the fill and fore as the second
    // colour. With rgb FALSE the values are colour indexes, so 6 goes through MapColorIndex.
    for (const Case& c : std::initializer_list<Case>{
             {kAuto, 0x0000FF00, 0, TRUE, true, 0x0000FF00, 0xFFFFFF, 0},
             {kAuto, 0x00FFFFFF, 0, TRUE, true, 0x00FFFFFF, 0xFFFFFF, 0},
             {0, 0x00FFFFFF, 2, TRUE, true, KVWordConverter::ShadingToGrey(2), KVWordConverter::ShadingToGrey(2), 0},
             {0x000000FF, 0x00FFFFFF, 9, TRUE, true, 0x00FFFFFF, 0x000000FF, 4},
             {kAuto, 6, 0, FALSE, true, KVWordConverter::MapColorIndex(6), 0xFFFFFF, 0},
             {kAuto, kAuto, 0, TRUE, false, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fore << " " << c.back << " " << c.ipat);
        KVFrame cell;
        cell.SetRect(RECT{100, 100, 1100, 600}, TRUE);
        KVWordShading shading;
        shading.cvFore = c.fore;
        shading.cvBack = c.back;
        shading.ipat = c.ipat;
        KVWordConverter::ConvertCellShading(shading, c.rgb, &cell);
        auto* outline = dynamic_cast<KVTemplate*>(cell.m_pOutlineShape);
        if (!c.outlined) {
            EXPECT_EQ(outline, nullptr);
            continue;
        }
        ASSERT_NE(outline, nullptr);
        EXPECT_EQ(outline->GetShapeType(), 200);
        // The outline is measured from the cell's own corner: 1100 - 100 = 1000.
        EXPECT_EQ(outline->GetRect().right, 1000) << "the cell's own rectangle";
        EXPECT_EQ(outline->m_pen.style, KVDPen::kNoLine);
        EXPECT_EQ(outline->m_brush.fillKind, KVDBrush::kSolidOrPattern);
        EXPECT_EQ(outline->m_brush.foreColor, c.fill);
        EXPECT_EQ(outline->m_brush.backColor, c.second);
        if (c.fillMode) {
            EXPECT_EQ(outline->m_brush.fillMode, c.fillMode);
        }
    }
    // A shading of automatic colours without a pattern takes a Word 2000 cell's background away
    // and leaves a Word 97 cell's alone.
    KVWordShading none;
    none.cvBack = kAuto;
    KVFrame cell;
    cell.SetRect(RECT{0, 0, 500, 500}, TRUE);
    KVWordShading green;
    green.cvBack = 0x0000FF00;
    KVWordConverter::ConvertCellShading(green, TRUE, &cell);
    // This call has to come before the one with TRUE, which removes the background it is meant to
    // leave in place.
    KVWordConverter::ConvertCellShading(none, FALSE, &cell);
    EXPECT_NE(cell.m_pOutlineShape, nullptr);
    KVWordConverter::ConvertCellShading(none, TRUE, &cell);
    EXPECT_EQ(cell.m_pOutlineShape, nullptr);
    // Pointer and tag are cleared together.
    EXPECT_EQ(cell.m_outlineShapeTag, 0u);
}

TEST_F(WordConversion, ShapeTypesAndFillPatterns)
{
    // Several Word types may share one model shape, as 1 and 202 do. Types without a counterpart,
    // 500 far outside the range among them, give 0.
    for (auto [word, model] : std::initializer_list<std::pair<int, int>>{
             {1, 200}, {2, 207}, {14, 0}, {202, 200}, {188, 312}, {0, 0}, {500, 0}})
        EXPECT_EQ(KVWordConverter::MapShapeType(word), model) << word;
    EXPECT_EQ(KVWordConverter::MapFillPatternIndex(0), 3);
    // 47 is the last index with a pattern; from 48 on the answer is 0.
    EXPECT_EQ(KVWordConverter::MapFillPatternIndex(47), 39);
    EXPECT_EQ(KVWordConverter::MapFillPatternIndex(48), 0);
}

TEST_F(WordConversion, SquareWrapTakesTheGapToTheReferenceWidth)
{
    auto* frame = new KVFrame;
    const LONG width = m_converter.currentPage->m_paper->m_width;
    // The right edge is set 300 short of the paper's width, which is the gap the wrap has to take
    // over.
    frame->SetRect(RECT{1000, 0, width - 300, 500}, TRUE);
    KVWordPlacement placement;
    placement.horizontal = 1;
    placement.vertical = 1;
    placement.wrap = 2;
    placement.x = 1000;
    m_converter.ApplyShapePlacement(frame, placement);
    // 300 x 14400 / 2540 is 1700.8 and is rounded to the nearest unit, not cut off.
    EXPECT_EQ(frame->m_outerMargins.right, 1701); // 300 x 14400 / 2540
    EXPECT_EQ(frame->GetWrapMode(), 1);
    delete frame;
}

namespace {

// A table of one row of two cells 1000 twips wide, without cell text.
std::unique_ptr<KVWordTable> TwoCellTable(SHORT rowHeight, SHORT right)
{
    auto table = std::make_unique<KVWordTable>();
    auto row = std::make_unique<KVWordTableRow>();
    // Two cells need three edges, so the edge array holds itcMac + 1 entries; the last one sets
    // where the row ends.
    row->tap.itcMac = 2;
    row->tap.rgdxaCenter[0] = 0;
    row->tap.rgdxaCenter[1] = 1000;
    row->tap.rgdxaCenter[2] = right;
    row->tap.dyaRowHeight = rowHeight;
    table->rows.push_back(std::move(row));
    return table;
}

} // namespace

TEST_F(WordConversion, RowHeightsAreExactOrAtLeast)
{
    struct Case {
        SHORT rowHeight;
        LONG height;
    };
    // A negative height is exact and a positive one a minimum. With no cell text to push the row
    // higher, both come to 400. A row without a height still gets 1, so it never collapses to
    // nothing.
    for (auto [rowHeight, height] : std::initializer_list<Case>{{-400, 400}, {400, 400}, {0, 1}}) {
        auto table = TwoCellTable(rowHeight, 2000);
        KVFrame* frame = m_converter.BuildTable(*table);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetHeight(FALSE), height) << rowHeight;
        auto* content = static_cast<CTable*>(frame->m_pContent);
        ASSERT_EQ(content->GetRowCount(), 1);
        EXPECT_EQ(content->GetRow(0)->GetCellCount(), 2);
    }
}

TEST_F(WordConversion, ARowEndingJustShortOfTheTableGetsAFillerCell)
{
    // The table frame spans the first row; a second row ending 3 twips short gets a filler.
    auto table = TwoCellTable(-400, 2000);
    auto shorter = std::make_unique<KVWordTableRow>();
    // The copy shares its edges with the first row, so moving the last one to 1997 is the sole
    // difference between the rows.
    shorter->tap.CopyFrom(table->rows[0]->tap);
    shorter->tap.rgdxaCenter[2] = 1997;
    table->rows.push_back(std::move(shorter));
    KVFrame* frame = m_converter.BuildTable(*table);
    ASSERT_NE(frame, nullptr);
    auto* content = static_cast<CTable*>(frame->m_pContent);
    EXPECT_EQ(content->GetRow(0)->GetCellCount(), 2);
    ASSERT_EQ(content->GetRow(1)->GetCellCount(), 3);
    CTableCell* filler = content->GetRow(1)->GetLastCell();
    // The filler covers the 3 twips from 1997 to the frame's right edge, and its top border has no
    // colour, so it does not show.
    EXPECT_EQ(filler->GetRight(), frame->m_rect.right);
    EXPECT_EQ(filler->m_borders.Line(KVCellBorders::kTop).lineColor, KVBorderLineInfo::kNoColor);
}

// A cell's text ends with a paragraph end like every flow of text, also when the file gives the
// cell no text at all (a row with fewer cell marks than cells) and in the filler closing a row.
TEST_F(WordConversion, EveryCellOfABuiltTableEndsWithAParagraphEnd)
{
    struct Case {
        const char* shape;
        // A function instead of a finished table, since the tables are held by unique_ptr and
        // cannot be copied out of an array of cases. Lambdas without captures convert to this
        // pointer type.
        std::unique_ptr<KVWordTable> (*make)();
    };
    const Case cases[] = {
        {"a row without cell texts", [] { return TwoCellTable(-400, 2000); }},
        {"a row closed by a filler cell",
         [] {
             auto table = TwoCellTable(-400, 2000);
             auto shorter = std::make_unique<KVWordTableRow>();
             shorter->tap.CopyFrom(table->rows[0]->tap);
             shorter->tap.rgdxaCenter[2] = 1997;
             table->rows.push_back(std::move(shorter));
             return table;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        auto table = c.make();
        KVFrame* frame = m_converter.BuildTable(*table);
        ASSERT_NE(frame, nullptr);
        int cells = 0;
        // A failed ASSERT inside the lambda leaves just the lambda, so the remaining cells are
        // still visited.
        static_cast<CTable*>(frame->m_pContent)->VisitCells([&](CTableCell*, KVFrame* cellFrame) {
            ++cells;
            ASSERT_NE(cellFrame, nullptr);
            const KVLine* last = cellFrame->GetLastLine();
            ASSERT_NE(last, nullptr) << "cell " << cells << " holds no line";
            ASSERT_GT(last->GetNodeCount(), 0) << "cell " << cells;
            EXPECT_TRUE(last->GetLastNode()->IsLineFeed()) << "cell " << cells;
        });
        // Guards against a visit that reaches no cells, in which case none of the checks above
        // would have run.
        EXPECT_GE(cells, 2);
    }
}

TEST_F(WordConversion, FloatingTablesFromThePage)
{
    g_pWordSep->xaPage = 12240;
    g_pWordSep->yaPage = 15840;
    auto* frame = new KVFrame;
    frame->SetRect(RECT{0, 0, 4000, 1000}, TRUE);
    KVWordTap tap;
    tap.tpc = (1 << 4) | (2 << 6); // vertically and horizontally from the page
    // The same -8 means different things on the two axes: to the right for x, 12240 - 4000 = 8240,
    // and centred for y, (15840 - 1000) / 2 = 7420.
    tap.dxaAbs = -8;               // right
    tap.dyaAbs = -8;               // centred
    m_converter.ApplyTablePosition(tap, frame);
    EXPECT_EQ(frame->m_anchorKind, 0);
    EXPECT_EQ(frame->m_anchorOffset.x, 12240 - 4000);
    EXPECT_EQ(frame->m_anchorOffset.y, (15840 - 1000) / 2);
    EXPECT_EQ(frame->GetWrapMode(), 1);
    delete frame;
}

TEST_F(WordConversion, ABookmarkOfOneCharacterSurroundsIt)
{
    KVWordReader& reader = *m_file->reader;
    reader.bookmarkNames = {CString(u"mark")};
    // Start and end name the same position, yet the bookmark must enclose the character there: its
    // opening node comes before b and its closing node after it, making five nodes of three
    // characters.
    reader.bookmarkStarts = {1};
    reader.bookmarkEnds = {1};
    KVLineList lines;
    m_converter.widthLimit = KVWordConverter::kLargest;
    m_converter.ImportRun(0, 3, &lines, u"abc");
    const KVLine* line = lines.GetHead();
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetNodeCount(), 5);
    EXPECT_EQ(line->GetNode(0)->Code(), u'a');
    EXPECT_EQ(line->GetNode(1)->kind, 1);
    EXPECT_EQ(line->GetNode(1)->flags, 0xC1);
    EXPECT_EQ(line->GetNode(2)->Code(), u'b');
    EXPECT_EQ(line->GetNode(3)->kind, 1);
    EXPECT_EQ(line->GetNode(3)->flags, 0xC2);
    // The shared value is what pairs a closing node with its opening one; the flags tell the two
    // apart.
    EXPECT_EQ(line->GetNode(3)->value, line->GetNode(1)->value);
    EXPECT_EQ(line->GetNode(4)->Code(), u'c');
}

// The first line of an unfinished paragraph, found from the end of the list, is the one a walk
// from the first line finds, at every count of finished lines in and around the list.
TEST(WordLineLookup, LineAfterTheFinishedOnesIsTheOneAWalkFromTheFirstFinds)
{
    for (int size = 0; size <= 5; ++size) {
        KVLineList lines;
        for (int i = 0; i < size; ++i)
            lines.AddTail(new KVLine);
        for (LONG finished = -2; finished <= size + 2; ++finished) {
            // The slow walk supplies the expected answer. GetAt counts from 1, so with two lines
            // finished the next is number 3. Once all lines are finished there is no next one.
            // Negative counts are compared as well, against whatever GetAt returns for them.
            const KVLine* walked = finished >= size ? nullptr : lines.GetAt(finished + 1, nullptr);
            EXPECT_EQ(LineAfterFinished(lines, finished), walked) << size << " " << finished;
        }
    }
}
