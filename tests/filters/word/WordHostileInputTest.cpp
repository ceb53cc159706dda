#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "filters/word/KVWordListRecords.h"
#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/WordSprm.h"

// Arbitrary bytes as property lists and list records: every read stays inside the buffer (the
// sanitizers of the test build watch it) and every walk ends.
TEST(WordHostileInput, ArbitraryBytesStayInsideTheirBuffer)
{
    CreateWordPropertySets();
    std::mt19937 random(20261215);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 400);
    for (int round = 0; round < 2000; ++round) {
        std::vector<BYTE> bytes(static_cast<size_t>(length(random)));
        for (BYTE& b : bytes)
            b = static_cast<BYTE>(byte(random));
        // Often a variable sprm or a tab change, whose inner counts are the risky part.
        if (bytes.size() >= 2 && round % 3 == 0) {
            bytes[0] = 0x0D;
            bytes[1] = 0xC6;
        }
        KVWordPap pap;
        pap.ApplyGrpprl(KVWordRecordBytes(bytes.data(), bytes.size()));
        EXPECT_LE(pap.itbdMac, KVWordPap::kMaxTabs);
        WalkGrpprl(bytes.data(), bytes.size(), 0, [&](WORD sprm, size_t operand) {
            return ApplySprm(sprm, bytes.data(), operand, bytes.size());
        });

        size_t position = 0;
        for (int i = 0; i < 20; ++i) {
            const size_t before = position;
            KVWordLvl lvl;
            if (!lvl.Parse(bytes.data(), bytes.size(), position))
                break;
            ASSERT_GT(position, before);
            ASSERT_LE(position, bytes.size());
        }
    }
    DeleteWordPropertySets();
}
