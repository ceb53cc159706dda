// The ideographic comma and full stop in vertical writing: every face draws them at the foot of
// a horizontal cell and is moved half a character up and right, except four display faces that
// draw them where a column wants them.
#include <gtest/gtest.h>

#include "docmodel/KVFontArray.h"
#include "layout/DisplayFaces.h"
#include "layout/RunPainting.h"
#include "tests/layout/PaintFixture.h"

using paint_test::Painted;

namespace {
// Adds a face of that name to the document's font table; its index.
int AddFace(CKivDoc& doc, const char16_t* name)
{
    // The record starts zeroed, so the copied name, which comes without a terminator, still ends
    // in a null. The name must be shorter than the lfFaceName array, as the copy has no limit of
    // its own.
    KVFontRecord record{};
    std::u16string_view n(name);
    std::copy(n.begin(), n.end(), record.logFont.lfFaceName);
    return static_cast<int>(doc.m_fonts->Add(record));
}

struct Centre {
    double x = 0, y = 0;
    int pixels = 0;
};

// Averages the coordinates of pixels darker than grey 160, so the faint edges of smoothed glyphs
// do not count. With no such pixel the centre stays at 0, 0, which looks like a place at the upper
// left; callers must look at the pixel count first.
Centre InkCentre(const QImage& image)
{
    Centre c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                c.x += x, c.y += y;
                ++c.pixels;
            }
    if (c.pixels) {
        c.x /= c.pixels;
        c.y /= c.pixels;
    }
    return c;
}
}  // namespace

TEST(VerticalPunctuation, OnlyTheFourDisplayFacesNeedNoShift)
{
    Painted p(4000, 4000);
    struct Case {
        const char16_t* face;
        bool special;
    };
    // The last two names are near misses: one adds a character to a special name and the other
    // lacks the final M. Both must count as plain, so a comparison by prefix would fail here.
    for (auto [face, special] : std::initializer_list<Case>{{u"HY해서M", true},
                                                           {u"견명조", true},
                                                           {u"견고딕", true},
                                                           {u"옛체", true},
                                                           {u"바탕", false},
                                                           {u"견명조체", false},
                                                           {u"HY해서", false}}) {
        const int index = AddFace(p.doc, face);
        EXPECT_EQ(IsSpecialDisplayFace(&p.doc, index), special ? TRUE : FALSE) << index;
        EXPECT_EQ(NeedsVerticalPunctuationShift(&p.doc, index), !special) << index;
    }
    // An index outside the table or a missing document counts as a plain face, so the shift still
    // applies.
    EXPECT_FALSE(IsSpecialDisplayFace(&p.doc, 999));
    EXPECT_FALSE(IsSpecialDisplayFace(&p.doc, -1));
    EXPECT_FALSE(IsSpecialDisplayFace(nullptr, 0));
    EXPECT_TRUE(NeedsVerticalPunctuationShift(nullptr, 0));
}

TEST(VerticalPunctuation, TheCommaOfAPlainFaceMovesIntoTheColumnsUpperRight)
{
    Painted p(4000, 4000);
    const int special = AddFace(p.doc, u"견고딕");
    struct Case {
        int face;
        bool shifted;
    };
    // Two characters in two faces give four paintings. Face 0 stands for the plain faces, and the
    // special one shows the same character left where the font draws it.
    for (WCHAR code : {WCHAR(0x3001), WCHAR(0x3002)})
        for (auto [face, shifted] : std::initializer_list<Case>{{0, true}, {special, false}}) {
            KVTextAtt att = p.doc.GetDefaultTextAtt();
            att.faceWide = static_cast<WORD>(face);
            // 600 twips * 96 / 1440 = 40 pixels, so one character cell fills the 40 by 40 image
            // and 20 is its middle on both axes.
            att.sizeWide = 600;  // 40 pixels at 96 dots per inch
            QImage image(40, 40, QImage::Format_RGB32);
            image.fill(Qt::white);
            CDC dc;
            dc.Attach(CreateImageDC(&image));
            KVDrawContext context;
            p.doc.m_kivOp->GetPaintInfo(&context);
            ResetLastRun();
            PaintRunVertical(&dc, context, 0, 0, 40, 0, KVCharNode{node_kind::kText, 0, 0, code}, att, 0);
            DeleteDC(dc.Detach());
            const Centre c = InkCentre(image);
            ASSERT_GT(c.pixels, 3) << face;
            // Shifted ink must lie right of the middle and above it; unshifted ink must fail both
            // conditions, which puts it at the lower left.
            EXPECT_EQ(c.x > 20, shifted) << int(code) << " face " << face << " x " << c.x;
            EXPECT_EQ(c.y < 20, shifted) << int(code) << " face " << face << " y " << c.y;
        }
}
