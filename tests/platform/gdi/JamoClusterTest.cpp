// Conjoining Hangul jamo that make one syllable go out as one cluster, so that a face that
// composes them shows one syllable, and are measured as the cluster they draw.
#include <string>

#include <gtest/gtest.h>

#include "tests/platform/gdi/GdiTestCanvas.h"

namespace {

LOGFONTW Gothic(LONG height)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = HANGUL_CHARSET;
    const std::u16string name = u"NanumGothic";
    std::copy(name.begin(), name.end(), lf.lfFaceName);
    return lf;
}

struct Drawn {
    QImage image;
    SIZE extent{};
    std::vector<INT> dx;
};

// The text drawn at (4, 4) in a 40-pixel Gothic face, its extent and partial extents.
Drawn Draw(const std::u16string& text)
{
    Canvas canvas(400, 60);
    const LOGFONTW lf = Gothic(-40);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(canvas.dc, font);
    SetBkMode(canvas.dc, TRANSPARENT);
    ExtTextOutW(canvas.dc, 4, 4, 0, nullptr, text.data(), static_cast<UINT>(text.size()), nullptr);
    Drawn d{canvas.Image().copy(), {}, std::vector<INT>(text.size())};
    int fit = 0;
    GetTextExtentExPointW(canvas.dc, text.data(), static_cast<int>(text.size()), 0, &fit,
                          d.dx.data(), &d.extent);
    SelectObject(canvas.dc, old);
    DeleteObject(font);
    return d;
}

} // namespace

TEST(JamoCluster, ModernJamoDrawAndMeasureAsTheirSyllable)
{
    // The Gothic face holds the modern syllables, so the shaper composes its jamo into them.
    struct Case {
        const char* what;
        std::u16string jamo;
        std::u16string syllables;
    };
    const Case cases[] = {
        {"initial, medial, final", u"\u1100\u1161\u11A8", u"\uAC01"},
        {"initial and medial", u"\u1112\u1175", u"\uD788"},
        {"two syllables", u"\u1100\u1161\u1102\u1161", u"\uAC00\uB098"},
        {"a final after a precomposed syllable", u"\uAC00\u11A8", u"\uAC01"},
    };
    for (const Case& c : cases) {
        const Drawn jamo = Draw(c.jamo);
        const Drawn syllables = Draw(c.syllables);
        EXPECT_TRUE(jamo.image == syllables.image) << c.what;
        EXPECT_EQ(jamo.extent.cx, syllables.extent.cx) << c.what;
        // Every unit of a cluster ends where the cluster ends.
        EXPECT_EQ(jamo.dx.back(), syllables.dx.back()) << c.what;
    }
}

TEST(JamoCluster, TextAroundAClusterKeepsItsOwnAdvances)
{
    // "a" + the syllable's jamo + "b" lies as "a" + the syllable + "b".
    const Drawn jamo = Draw(u"a\u1100\u1161\u11A8b");
    const Drawn syllable = Draw(u"a\uAC01b");
    EXPECT_TRUE(jamo.image == syllable.image);
    EXPECT_EQ(jamo.extent.cx, syllable.extent.cx);
    EXPECT_EQ(jamo.dx[0], syllable.dx[0]);
    EXPECT_EQ(jamo.dx[1], jamo.dx[3]) << "the units of the cluster share its end";
    EXPECT_EQ(jamo.dx[3], syllable.dx[1]);
    // Without jamo nothing joins: a medial alone after a Latin letter is its own character.
    const Drawn lone = Draw(u"a\u1161");
    const Drawn a = Draw(u"a");
    EXPECT_GT(lone.extent.cx, a.extent.cx);
}
