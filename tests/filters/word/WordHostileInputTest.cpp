#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordListRecords.h"
#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/KVWordStyle.h"
#include "filters/word/KVWordTap.h"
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

// Arbitrary bytes through the character, section and table handlers and the style reader.
TEST(WordHostileInput, PropertySetsAndStylesStayInsideTheirBuffer)
{
    CreateWordPropertySets();
    g_pWordPap->fTtp = 1; // lets the cell insertions run too
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> length(0, 600);
    // Groups and structured sprms whose inner counts are the risky part.
    const WORD leads[] = {0xD608, 0xD605, 0xD613, 0xD609, 0xD612, 0xD620, 0xD632,
                          0x7621, 0x7623, 0xD61A, 0xCA62, 0xF203, 0x0835};
    auto tap = std::make_unique<KVWordTap>();
    KVWordStyleTable styles;
    for (int round = 0; round < 2000; ++round) {
        std::vector<BYTE> bytes(static_cast<size_t>(length(random)));
        for (BYTE& b : bytes)
            b = static_cast<BYTE>(byte(random));
        if (bytes.size() >= 2 && round % 2 == 0) {
            const WORD lead = leads[static_cast<size_t>(round / 2) % std::size(leads)];
            bytes[0] = static_cast<BYTE>(lead);
            bytes[1] = static_cast<BYTE>(lead >> 8);
        }
        const KVWordRecordBytes record(bytes.data(), bytes.size());
        KVWordChp chp;
        chp.ApplyGrpprl(record);
        KVWordSep sep;
        sep.ApplySepx(bytes.data(), bytes.size());
        tap->SetDefaults();
        ApplyGrpprlTo(*tap, bytes.data(), bytes.size());
        ASSERT_LE(tap->itcMac, KVWordTap::kMaxCells);

        auto style = std::make_unique<KVWordStyle>();
        style->Parse(record, styles);
        if (styles.size() < 40)
            styles.push_back(std::move(style));
    }
    DeleteWordPropertySets();
}
