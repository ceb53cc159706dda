// A real HWP 5.0 file laid out, then every line of its text laid out again with nothing changed:
// each line stands where it stood, as high as it was. The line of text before a table that starts
// the next line was as high as the table the first time (it had been measured with the table's
// anchor still in it) and fell to its text's height the next time it was composed, so the first
// edit near a table moved all the text below it up.
#include <gtest/gtest.h>

#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVLine.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/LineNodes.h"
#include "docmodel/TextFlow.h"
#include "tests/filters/hwp/Hwp5LaidOut.h"
#include "tests/filters/hwp/HwpImportSupport.h"

namespace {
struct Place {
    LONG position, height, extra;
    bool operator==(const Place&) const = default;
};

std::vector<Place> Places(CKivDoc& doc)
{
    std::vector<Place> places;
    for (KVLine* l = GetDocFirstLine(&doc); l; l = GetNextLineInFlow(l))
        places.push_back({l->m_position, l->m_height, l->m_extra});
    return places;
}

class Hwp5LaidOutAgain : public NativeImportTest {
protected:
    Hwp5LaidOutAgain() : NativeImportTest("hwp5again") {}
};
}  // namespace

TEST_F(Hwp5LaidOutAgain, EveryLineStandsWhereItStood)
{
    for (const char* name : {"sample-5017.hwp", "table.hwp", "textbox.hwp"}) {
        CKivDoc doc;
        if (!OpenRealHwp5LaidOut(name, Path(name), doc))
            GTEST_SKIP() << "no real data";
        const std::vector<Place> first = Places(doc);
        ASSERT_FALSE(first.empty()) << name;
        for (KVLine* l = GetDocFirstLine(&doc); l; l = GetNextLineInFlow(l))
            MarkLineForLayout(l);
        {
            KVBulkReflowScope bulk;
            doc.ReflowFrom(GetDocFirstLine(&doc), nullptr, TRUE);
        }
        const std::vector<Place> again = Places(doc);
        ASSERT_EQ(again.size(), first.size()) << name;
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(again[i], first[i]) << name << ": line " << i << " at " << first[i].position << " high "
                                          << first[i].height << ", laid out again at " << again[i].position
                                          << " high " << again[i].height;
    }
}
