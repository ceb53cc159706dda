// The character shapes of the real file of character shapes, as the opened document holds them:
// the line through the middle of its "가운데줄", the relative sizes of its Korean and English
// groups, and its English face for the single-byte characters.
#include <gtest/gtest.h>

#include <string>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextAtt.h"
#include "docmodel/KVTextAttArray.h"
#include "tests/filters/hwp/Hwp5LaidOut.h"

namespace {

class Hwp5RealCharShapesTest : public NativeImportTest {
protected:
    Hwp5RealCharShapesTest() : NativeImportTest("hwp5charshapes") {}

    void SetUp() override
    {
        NativeImportTest::SetUp();
        if (!OpenRealHwp5LaidOut("charshape.hwp", Path("charshape.mlv"), m_doc))
            GTEST_SKIP() << "the real HWP 5.0 files are not there";
    }

    // The attribute of the first character of text in the body, null when the text is not found.
    const KVTextAtt* AttOf(const std::u16string& text)
    {
        const KVPage* page = m_doc.m_bodyPages->GetAt(0);
        for (KVFrame* f = page->m_bodyList->GetHead(); f; f = page->m_bodyList->GetNext(f)) {
            const KVLineList* lines = f->GetLineList();
            for (KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l)) {
                const size_t at = LineText(l).Str().find(text);
                if (at != std::u16string::npos)
                    return &m_doc.m_textAtts->GetAttOrDefault(l->GetNode(static_cast<int>(at))->attIndex);
            }
        }
        return nullptr;
    }

    CString FaceName(WORD face) const { return m_doc.m_fonts->GetAt(face).logFont.lfFaceName; }

    CKivDoc m_doc;
};

}  // namespace

TEST_F(Hwp5RealCharShapesTest, TheLineKindsGiveUnderlineAndStrikeout)
{
    struct Case {
        const char16_t* text;
        WORD lines;  // underline and strikeout bits
    };
    for (const Case& k : {Case{u"밑줄없음", 0}, Case{u"밑줄가운데", text_shape::kUnderline},
                          Case{u"가운데줄", text_shape::kStrikeout}, Case{u"윗줄", text_shape::kUnderline},
                          Case{u"점선밑줄", text_shape::kUnderline}}) {
        const KVTextAtt* att = AttOf(k.text);
        ASSERT_NE(att, nullptr) << CString(k.text).ToUtf8();
        EXPECT_EQ(att->shape & (text_shape::kUnderline | text_shape::kStrikeout), k.lines)
            << CString(k.text).ToUtf8();
    }
}

TEST_F(Hwp5RealCharShapesTest, RelativeSizesScaleTheirOwnGroup)
{
    struct Case {
        const char16_t* text;
        WORD wide, latin;  // twips
    };
    for (const Case& k : {Case{u" 기준크기10", 200, 200}, Case{u" 한글90%", 180, 200},
                          Case{u" 영문80%", 200, 160}, Case{u" 기타70%", 200, 200}}) {
        const KVTextAtt* att = AttOf(k.text);
        ASSERT_NE(att, nullptr) << CString(k.text).ToUtf8();
        EXPECT_EQ(att->sizeWide, k.wide) << CString(k.text).ToUtf8();
        EXPECT_EQ(att->sizeLatin, k.latin) << CString(k.text).ToUtf8();
    }
}

TEST_F(Hwp5RealCharShapesTest, TheEnglishFaceShowsTheSingleByteCharacters)
{
    const KVTextAtt* courier = AttOf(u"CourierNew");
    ASSERT_NE(courier, nullptr);
    EXPECT_EQ(FaceName(courier->faceLatin), CString(u"Courier New"));
    EXPECT_EQ(FaceName(courier->faceWide), CString(u"바탕"));
    const KVTextAtt* dotum = AttOf(u" 한글돋움");
    ASSERT_NE(dotum, nullptr);
    EXPECT_EQ(FaceName(dotum->faceWide), CString(u"돋움"));
}
