#include "docmodel/DefaultFontFaces.h"

#include <gtest/gtest.h>

#include "platform/base/CString.h"

TEST(DefaultFontFaces, TheFirstKoreanFaceOfEachListIsFound)
{
    LOGFONTW serif{}, sans{};
    EXPECT_TRUE(FindDefaultFontFaces(&serif, &sans));
    // The Korean faces are installed (through their stand-ins), so the first of each list wins.
    EXPECT_EQ(CString(serif.lfFaceName), CString(u"바탕"));
    EXPECT_EQ(CString(sans.lfFaceName), CString(u"돋움"));
    EXPECT_TRUE(FindDefaultFontFaces(nullptr, nullptr));
}
