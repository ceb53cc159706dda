/*
 * Checks which class a shape code turns into and what survives when a shape is copied or stored.
 * SetUp installs the families first, then Typed hands a plain KVTemplate carrying a code to
 * CreateTypedCopy, which answers with an object of the owning class or null. The storing tests
 * compare a derived record with the bytes a bare KVTemplate writes, so what follows that length is
 * the derived class's own part.
 */
#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "drawing/KVTemplateFactory.h"

#include <gtest/gtest.h>

#include <memory>

#include "autoshapes/KVAutoShapeFamilies.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
// SetUp runs before each test, so within one process the families are installed repeatedly and the
// call has to bear that.
struct Families : ::testing::Test {
    void SetUp() override { InstallAutoShapeFamilies(); }
};

// The caller owns the returned shape. The base lives on the stack and is gone on return, so the
// result must not refer to it.
KVTemplate* Typed(LONG code)
{
    KVTemplate base;
    base.m_shapeType = code;
    return base.CreateTypedCopy(nullptr);
}
}  // namespace

TEST_F(Families, CodesMakeTheClassOfTheirFamily)
{
    struct Case {
        LONG code;
        CRuntimeClass* expected;
    };
    // The code ranges are not contiguous: 318 is a border although 319 is a star. 437 and 130 lie
    // just past the last callout and the sheet.
    for (const Case& c : {Case{0, RUNTIME_CLASS(KVBorder)}, Case{57, RUNTIME_CLASS(KVBorder)},
                          Case{318, RUNTIME_CLASS(KVBorder)}, Case{129, RUNTIME_CLASS(KVPlacard)},
                          Case{319, RUNTIME_CLASS(KVStar)}, Case{436, RUNTIME_CLASS(KVTag)},
                          Case{571, RUNTIME_CLASS(KVBlockArrow)}, Case{437, nullptr},
                          Case{-1, nullptr}, Case{130, nullptr}, Case{622, nullptr}}) {
        std::unique_ptr<KVTemplate> made(Typed(c.code));
        if (!c.expected) {
            EXPECT_EQ(made, nullptr) << c.code;
            continue;
        }
        ASSERT_TRUE(made) << c.code;
        EXPECT_EQ(made->GetRuntimeClass(), c.expected) << c.code;
        EXPECT_EQ(made->GetShapeType(), c.code);
    }
}

TEST_F(Families, ConstructionTagsAndAdjustValues)
{
    KVStar star;
    EXPECT_EQ(star.m_classTag, 0x11010b04u);
    for (LONG v : star.m_adjust)
        EXPECT_EQ(v, -1);
    KVBorder border(5);
    EXPECT_EQ(border.m_flag, 5);
    for (LONG v : border.m_adjust)
        EXPECT_EQ(v, -1);
    EXPECT_EQ(KVPlacard().m_classTag, 0x11010b02u);
    EXPECT_EQ(KVTag().m_classTag, 0x11010b03u);
    EXPECT_EQ(KVBlockArrow().m_classTag, 0x11010b05u);
}

TEST_F(Families, TheStarStoresItsRecordUnderThePlacardTag)
{
    KVStar star;
    star.m_adjust[2] = 77;
    const auto bytes = Stored([&](CArchive& ar) { star.Serialize(ar); });
    KVTemplate base;
    const auto baseBytes = Stored([&](CArchive& ar) { base.Serialize(ar); });
    ASSERT_EQ(bytes.size(), baseBytes.size() + 12 + 16 + 1);
    // The derived record starts where the base bytes end. Its tag is the placard's, not the star's
    // own m_classTag, so a star made by its own tag must accept the placard's when loading.
    const BYTE* tag = bytes.data() + baseBytes.size();
    EXPECT_EQ(LoadU32(tag), 0x11010b02u);
    std::unique_ptr<KVTemplate> loaded(CreateOutlineShapeByTag(0x11010b04));
    ASSERT_TRUE(loaded);
    Load(bytes, [&](CArchive& ar) { loaded->Serialize(ar); });
    EXPECT_EQ(static_cast<KVStar*>(loaded.get())->m_adjust[2], 77);
}

TEST_F(Families, ThePlacardKeepsItsMeasureThroughTheFactoryTheStarOnlyItsBase)
{
    KVPlacard placard;
    placard.m_shapeType = 300;
    placard.m_measure = 345;
    placard.m_adjust[0] = 9;
    std::unique_ptr<KVTemplate> copy(placard.CreateTypedCopy(nullptr));
    auto* typed = dynamic_cast<KVPlacard*>(copy.get());
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->m_measure, 345);
    // The measure is carried over, but the 9 is dropped and the adjust value is back at -1.
    EXPECT_EQ(typed->m_adjust[0], -1);

    KVStar star;
    star.m_shapeType = 303;
    star.m_adjust[1] = 4;
    std::unique_ptr<KVTemplate> starCopy(star.CreateTypedCopy(nullptr));
    ASSERT_TRUE(dynamic_cast<KVStar*>(starCopy.get()));
    EXPECT_EQ(static_cast<KVStar*>(starCopy.get())->m_adjust[1], -1);
}

TEST_F(Families, ReplacingItselfIsSafe)
{
    auto* shape = new KVTemplate;
    shape->m_shapeType = 5;
    // The source is also passed as the shape to be replaced. The test frees the result alone and
    // must not touch shape after this call.
    std::unique_ptr<KVTemplate> made(shape->CreateTypedCopy(shape));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetShapeType(), 5);
}
