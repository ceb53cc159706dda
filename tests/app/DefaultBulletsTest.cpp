// The settings' built-in bullets: the symbol presets, then the numbering presets.
#include <gtest/gtest.h>

#include "docmodel/KVAppEnv.h"
#include "docmodel/KVBulletArray.h"

// Lists the expected preset numbers, 1 to 6 and then 11 to 23, and compares each default bullet
// with a freshly loaded preset. That makes 6 + 13 = 19 bullets, with preset 11 at index 6.
TEST(DefaultBullets, AreTheSymbolThenTheNumberingPresetsInOrder)
{
    KVAppEnv env;
    ASSERT_TRUE(env.defaultBullets);
    std::vector<int> presets;
    for (int p = 1; p <= 6; ++p)
        presets.push_back(p);
    for (int p = 11; p <= 23; ++p)
        presets.push_back(p);
    // Stops the test on a wrong size, which keeps GetAt in the loop within range.
    ASSERT_EQ(env.defaultBullets->GetSize(), static_cast<int>(presets.size()));
    for (size_t i = 0; i < presets.size(); ++i) {
        KVBullet expected;
        expected.LoadPreset(presets[i]);
        EXPECT_TRUE(KVBullet::IsEqual(*env.defaultBullets->GetAt(static_cast<int>(i)), expected)) << presets[i];
        EXPECT_EQ(env.defaultBullets->GetAt(static_cast<int>(i))->IsSymbolBullet(), presets[i] <= 6) << presets[i];
    }
}
