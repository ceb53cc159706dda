// The attribute tables a copy takes from its document: the records in order, the target cut or
// grown to the source's count.
#include <gtest/gtest.h>

#include "docmodel/KVClipData.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"

namespace {
KVTextAtt TextOfSize(WORD size)
{
    KVTextAtt att;
    att.sizeLatin = size;
    return att;
}
KVParaAtt ParaIndented(SHORT indent)
{
    KVParaAtt att;
    att.leftIndent = indent;
    return att;
}
KVFontRecord FontOfStyle(BYTE style)
{
    KVFontRecord record{};
    record.styleClass = style;
    return record;
}
}  // namespace

TEST(ClipDataTables, TheTargetTakesTheSourcesRecordsInOrder)
{
    // A target longer than the source is cut to its count, a shorter one grows to it.
    for (int targetExtra : {0, 4}) {
        KVTextAttArray source, target;
        source.SetSize(0);
        for (WORD size : {200, 240, 300})
            source.Add(TextOfSize(size));
        for (int i = 0; i < targetExtra; ++i)
            target.Add(TextOfSize(999));
        CopyTextAttTable(&target, &source);
        ASSERT_EQ(target.GetSize(), 3) << targetExtra;
        for (INT_PTR i = 0; i < 3; ++i)
            EXPECT_TRUE(target.GetAt(i).StoredEquals(source.GetAt(i))) << i;
    }
    KVParaAttArray paraSource, paraTarget;
    paraSource.Add(ParaIndented(720));
    CopyParaAttTable(&paraTarget, &paraSource);
    ASSERT_EQ(paraTarget.GetSize(), 2);
    EXPECT_EQ(paraTarget.GetAt(1).leftIndent, 720);
    KVFontArray fontSource, fontTarget;
    fontSource.SetSize(0);
    fontSource.Add(FontOfStyle(7));
    CopyFontTable(&fontTarget, &fontSource);
    ASSERT_EQ(fontTarget.GetSize(), 1);
    EXPECT_EQ(fontTarget.GetAt(0).styleClass, 7);
}
