/*
 * Checks the defaults a new KVAppEnv starts with, the one-time replacement of its default face
 * names, and the process-wide pointer to the current object. Objects are built locally, so their
 * changes do not carry over between tests.
 */
#include "docmodel/KVAppEnv.h"

#include <gtest/gtest.h>

#include "docmodel/KVPaperSize.h"
#include "docmodel/KVStyleAttArray.h"

namespace {
CString Text(const TCHAR* field) { return CString(field); }
}  // namespace

TEST(KVAppEnv, StartsFromTheFixedDefaults)
{
    KVAppEnv env;
    EXPECT_EQ(env.userWidthRatio1, 85);
    EXPECT_EQ(env.userWidthRatio2, 115);
    EXPECT_EQ(env.newDocFlagA, 1);
    EXPECT_EQ(env.newDocFlagB, 1);
    EXPECT_EQ(env.newDocFlagC, 0);
    EXPECT_EQ(env.defaultTextAtt.sizeWide, 200);
    EXPECT_EQ(env.defaultTextAtt.sizeLatin, 200);
    EXPECT_EQ(env.defaultParaAtt.objectPlacement, 0);
    EXPECT_EQ(env.cellDefaults.margins[0], 60);
    EXPECT_EQ(env.fieldColours[2], 0xFF0000u);
    ASSERT_TRUE(env.defaultPaper);
    ASSERT_TRUE(env.defaultStyles);
    EXPECT_EQ(env.defaultStyles->Count(), 1);
    EXPECT_EQ(Text(env.wordEndPunctuation), CString(u".,!?、。"));
    EXPECT_EQ(Text(env.notAtLineEndCjk), CString(u"$([\\{‘“〈《「『【〔＄（［｛￡￥"));
    EXPECT_EQ(Text(env.koreanFace), CString(u"바탕"));
}

TEST(KVAppEnv, FixDefaultFaceNamesRunsOnce)
{
    KVAppEnv env;
    env.FixDefaultFaceNames();
    EXPECT_EQ(Text(env.koreanFace), CString(u"바탕체"));
    EXPECT_EQ(Text(env.latinFace), CString(u"바탕체"));
    EXPECT_EQ(env.envFlags & 0x08, 0x08);
    // Cutting the third character makes the name eligible for replacement again, so only the 0x08
    // bit set by the first call can keep the second from changing it.
    env.koreanFace[2] = 0;  // back to "바탕"
    env.FixDefaultFaceNames();
    EXPECT_EQ(Text(env.koreanFace), CString(u"바탕"));

    // Only the exact name changes.
    KVAppEnv other;
    other.latinFace[2] = u'X';
    other.FixDefaultFaceNames();
    EXPECT_EQ(Text(other.latinFace), CString(u"바탕X"));
}

TEST(KVAppEnv, ProcessPointerForgetsADestroyedObject)
{
    {
        KVAppEnv env;
        // The pointer does not own the object, so the destructor has to clear it when this scope
        // ends.
        SetAppEnv(&env);
        EXPECT_EQ(GetAppEnv(), &env);
    }
    EXPECT_EQ(GetAppEnv(), nullptr);
}
