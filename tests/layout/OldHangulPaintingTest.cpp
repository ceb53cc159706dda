// Old-Hangul nodes (kind 7) paint the Unicode text of their 3-byte code, in the old-Hangul face
// that suits the character's Korean face, or in the Korean face itself when no old-Hangul face
// is installed; the node keeps which old-Hangul face served.
#include <gtest/gtest.h>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVLine.h"
#include "layout/OldHangulCodes.h"
#include "layout/RunPainting.h"
#include "platform/gdi/RecordingDC.h"
#include "tests/app/FontTableTestSupport.h"
#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {

// ᅀ with ㆍ and ᇰ: nothing of it is precomposed.
constexpr DWORD kArchaic = MakeOldHangulCode(0x61, 0x5E, 0x69);
// ㄱ with ㅏ and no final: 가.
constexpr DWORD kModern = MakeOldHangulCode(0x21, 0x21, kOldHangulNone);

// Keeps the strings of the text output calls in the order they were recorded and skips the other
// calls. It reads the recording of a live DC, so it has to run before the DC is deleted.
std::vector<std::u16string> Texts(HDC dc)
{
    std::vector<std::u16string> texts;
    for (const GdiCall& c : GetRecordedCalls(dc))
        if (c.name == "ExtTextOut")
            texts.push_back(c.text);
    return texts;
}

// What one painted node leaves behind, copied out because the DC and the node are both local to
// PaintOne.
struct PaintedRun {
    std::vector<std::u16string> texts;
    std::u16string face; // of the font selected at the end
    BYTE flags = 0;      // of the node afterwards
};

// Paints a single old-Hangul node on a new recording DC, across or down the page, and returns what
// was drawn. The node starts with zero flags, so a 1 or 2 in the result was written by the
// painting.
PaintedRun PaintOne(Painted& p, DWORD value, const KVTextAtt& att, bool vertical = false)
{
    KVCharNode node{node_kind::kOldHangul, 0, 0, value};
    CDC dc;
    dc.Attach(CreateRecordingDC(200, 200));
    KVDrawContext context;
    p.doc.m_kivOp->GetPaintInfo(&context);
    // The cases of a test go through here one after another, each with its own DC, so the last run
    // is reset before every paint.
    ResetLastRun();
    if (vertical)
        PaintRunVertical(&dc, context, 10, 10, 40, 0, node, att, 0);
    else
        PaintRun(&dc, context, 10, 100, 40, 0, node, att, 0);
    // Texts, flags and face are all read while the DC is still attached. The face is left empty
    // here and filled in below, from the font still selected after painting.
    PaintedRun run{Texts(dc.GetSafeHdc()), {}, node.flags};
    WCHAR face[LF_FACESIZE] = {};
    GetTextFaceW(dc.GetSafeHdc(), LF_FACESIZE, face);
    run.face = face;
    DeleteDC(dc.Detach());
    return run;
}

} // namespace

// Only the two plain Korean faces are installed, so the default face has to draw everything
// itself, with the same text in both directions.
TEST(OldHangulPainting, WithoutOldHangulFacesTheKoreanFaceDrawsTheJamo)
{
    font_test::ScriptedFontTables fonts({font_test::Korean(u"바탕"), font_test::Korean(u"돋움")});
    Painted p(4000, 4000);
    const KVTextAtt att = p.doc.GetDefaultTextAtt();
    const std::u16string korean = p.doc.m_fonts->GetAt(att.faceWide).logFont.lfFaceName;
    struct Case {
        const char* what;
        DWORD value;
        std::vector<std::u16string> texts;
    };
    // The three bytes map to initial, vowel and final: 0x61, 0x5E, 0x69 become U+1140, U+119E,
    // U+11F0. A combination that exists precomposed comes out as one syllable, a missing final
    // adds no character, and an initial with no known jamo (0x10) draws nothing at all.
    const Case cases[] = {
        {"archaic", kArchaic, {u"\u1140\u119E\u11F0"}},
        {"modern", kModern, {u"\uAC00"}},
        {"no final", MakeOldHangulCode(0x4C, 0x21, kOldHangulNone), {u"\u112B\u1161"}},
        {"unknown code", MakeOldHangulCode(0x10, 0x21, 0x21), {}},
    };
    for (const Case& c : cases)
        for (bool vertical : {false, true}) {
            const PaintedRun run = PaintOne(p, c.value, att, vertical);
            EXPECT_EQ(run.texts, c.texts) << c.what << (vertical ? " vertical" : "");
            // With nothing drawn, the selected font says nothing about the node, so the face is
            // compared only when text is expected.
            if (!c.texts.empty()) {
                EXPECT_EQ(run.face, korean) << c.what;
            }
            // The flags become 1 even for the unknown code. As 1 also stands for the first
            // old-Hangul face in the next test, the value alone does not tell whether such a face
            // was used.
            EXPECT_EQ(run.flags, 1) << c.what;
        }
}

TEST(OldHangulPainting, TheSansOldHangulFaceServesSansKoreanFaces)
{
    font_test::ScriptedFontTables fonts({font_test::Korean(u"바탕"), font_test::Korean(u"돋움"),
                                         font_test::Korean(u"SinMyungJo Old Hangul"),
                                         font_test::Korean(u"VeltGothic Old Hangul")});
    Painted p(4000, 4000);
    KVTextAtt serif = p.doc.GetDefaultTextAtt();
    // The default face's record is changed in place and copied only afterwards, so the two records
    // differ just in style class (0x40 against 0x80) and face name.
    p.doc.m_fonts->ElementAt(serif.faceWide).styleClass = 0x40;
    KVFontRecord sansRecord = p.doc.m_fonts->GetAt(serif.faceWide);
    sansRecord.styleClass = 0x80;
    std::u16string_view name(u"돋움");
    // The copied view carries no terminator, so the whole name buffer is zeroed first; otherwise
    // the tail of a longer old name would stay behind the new one.
    std::fill(std::begin(sansRecord.logFont.lfFaceName), std::end(sansRecord.logFont.lfFaceName),
              0);
    std::copy(name.begin(), name.end(), sansRecord.logFont.lfFaceName);
    KVTextAtt sans = serif;
    // The index returned by Add is what ties the text attribute to the new font record.
    sans.faceWide = static_cast<WORD>(p.doc.m_fonts->Add(sansRecord));

    const PaintedRun serifRun = PaintOne(p, kArchaic, serif);
    EXPECT_EQ(serifRun.texts, (std::vector<std::u16string>{u"\u1140\u119E\u11F0"}));
    EXPECT_EQ(serifRun.face, u"SinMyungJo Old Hangul");
    EXPECT_EQ(serifRun.flags, 1);

    // Same code and same text as the serif run: the style class changes only the face and the
    // number kept in the flags.
    const PaintedRun sansRun = PaintOne(p, kArchaic, sans);
    EXPECT_EQ(sansRun.texts, (std::vector<std::u16string>{u"\u1140\u119E\u11F0"}));
    EXPECT_EQ(sansRun.face, u"VeltGothic Old Hangul");
    EXPECT_EQ(sansRun.flags, 2);
}

// With a single old-Hangul face installed there is no choice by style, and even a syllable that
// has a precomposed form is drawn in it rather than in the Korean face.
TEST(OldHangulPainting, OneInstalledOldHangulFaceServesEveryKoreanFace)
{
    font_test::ScriptedFontTables fonts(
        {font_test::Korean(u"바탕"), font_test::Korean(u"VeltGothic Old Hangul")});
    Painted p(4000, 4000);
    const KVTextAtt att = p.doc.GetDefaultTextAtt();
    const PaintedRun run = PaintOne(p, kModern, att);
    EXPECT_EQ(run.texts, (std::vector<std::u16string>{u"\uAC00"}));
    EXPECT_EQ(run.face, u"VeltGothic Old Hangul");
    EXPECT_EQ(run.flags, 2);
}

TEST(OldHangulPainting, APaintedPageShowsTheSyllableWhereItsNodeStands)
{
    // The page painter reaches the run painter with the line's own node: the syllable is drawn
    // as the same character typed as text would be, and the node remembers its face.
    Painted p(4000, 2000);
    // Two equal syllables are typed and the second is swapped for its old-Hangul code before
    // layout, so the line holds one node of each kind.
    KVLine* line = p.AddParagraph(u"\uAC00\uAC00");
    (*line->m_pNodes)[1] = KVCharNode{node_kind::kOldHangul, 0, 0, kModern};
    p.LayOut();
    CDC dc;
    dc.Attach(CreateRecordingDC(480, 300));
    KVKivOp& op = *p.doc.m_kivOp;
    // The steps of Painted::Paint are repeated by hand, because the page must go to a recording DC
    // instead of an image.
    op.ComputePagePositions(p.doc.m_bodyPages.get(), 1);
    op.m_firstVisiblePage = op.m_lastVisiblePage = 1;
    p.doc.DrawPages(&dc);
    const std::vector<std::u16string> texts = Texts(dc.GetSafeHdc());
    DeleteDC(dc.Detach());
    // The count matches whole strings, so each syllable must go out in a call of its own; one call
    // with both would count as none.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), u"\uAC00"), 2);
    // The low 16 bits of the code, taken as a character, would show up here if the node's value
    // were drawn as plain text.
    for (const std::u16string& t : texts)
        EXPECT_EQ(t.find(static_cast<char16_t>(kModern & 0xFFFF)), std::u16string::npos)
            << "never the raw code";
    EXPECT_EQ((*line->m_pNodes)[1].flags, 1);
}
