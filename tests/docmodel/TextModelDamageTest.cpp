// Every reader of the text model meets each single damaged byte and each cut of a stored sample:
// it either loads or fails with the class library's exceptions, never reading outside the data
// (the sanitizers watch).
#include <gtest/gtest.h>

#include <functional>

#include "docmodel/KVBullet.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
// Pairs a stored byte stream with its reader; load builds a new object on every call, so nothing
// read from one damaged copy carries over to the next.
struct Sample {
    const char* name;
    std::vector<BYTE> bytes;
    std::function<void(CArchive&)> load;
};

// The store lambdas may capture locals by reference because Stored runs them before it returns.
// The load lambdas outlive this function, so they capture nothing.
std::vector<Sample> Samples()
{
    std::vector<Sample> samples;

    KVLineList lines;
    auto* line = new KVLine();
    line->EnsureNodes().InsertText(CString(u"가나\n"), 0, 0);
    lines.AddTail(line);
    // Unlike the first line, this one gets no EnsureNodes call, so the stream holds a line with
    // text and one as constructed.
    lines.AddTail(new KVLine());
    samples.push_back({"lines", Stored([&](CArchive& ar) { lines.Serialize(ar); }),
                       [](CArchive& ar) { KVLineList l; l.Serialize(ar); }});

    KVTextAttArray texts;
    KVTextAtt bold;
    bold.shape = text_shape::kBold;
    texts.FindOrAdd(bold);
    samples.push_back({"character attributes", Stored([&](CArchive& ar) { texts.Serialize(ar); }),
                       [](CArchive& ar) { KVTextAttArray t; t.Serialize(ar); }});

    KVParaAttArray paras;
    samples.push_back({"paragraph attributes", Stored([&](CArchive& ar) { paras.Serialize(ar); }),
                       [](CArchive& ar) { KVParaAttArray p; p.Serialize(ar); }});

    KVStyleAttArray styles;
    styles.StyleAt(0)->m_faceWide = CString(u"돋움");
    styles.StyleAt(0)->m_pBullet = std::make_unique<KVBullet>();
    styles.StyleAt(0)->m_pBullet->LoadPreset(2);
    styles.m_writeFilter = 6;
    samples.push_back({"styles", Stored([&](CArchive& ar) { styles.Serialize(ar); }),
                       [](CArchive& ar) { KVStyleAttArray s; s.Serialize(ar); }});

    KVFontArray fonts;
    samples.push_back({"fonts", Stored([&](CArchive& ar) { fonts.Serialize(ar); }),
                       [](CArchive& ar) { KVFontArray f; f.Serialize(ar); }});
    return samples;
}

// Loads; true when it loaded, false when it failed the expected way.
bool LoadsOrFailsCleanly(const Sample& sample, std::vector<BYTE> bytes)
{
    RecordingMessageBoxPresenter boxes;
    // Only these three exception types count as an expected failure; another type leaves this
    // function and fails the test.
    try {
        Load(std::move(bytes), sample.load);
        return true;
    } catch (const CUserException&) {
    } catch (const CArchiveException&) {
    } catch (const CMemoryException&) {
    }
    return false;
}
}  // namespace

TEST(TextModelDamage, EveryFlippedByteAndEveryCut)
{
    for (const Sample& sample : Samples()) {
        SCOPED_TRACE(sample.name);
        // The untouched bytes must load, or the failures expected of the cuts below would prove
        // nothing.
        EXPECT_TRUE(LoadsOrFailsCleanly(sample, sample.bytes));
        for (size_t at = 0; at < sample.bytes.size(); ++at) {
            // The masks flip the lowest bit, the highest bit and all bits: 0x05 becomes 0x04, 0x85
            // and 0xFA.
            for (BYTE mask : {BYTE(0x01), BYTE(0x80), BYTE(0xFF)}) {
                std::vector<BYTE> damaged = sample.bytes;
                damaged[at] ^= mask;
                // The result is ignored because a changed byte may still be a valid value; what
                // matters is that no other exception or sanitizer report appears.
                LoadsOrFailsCleanly(sample, damaged);
            }
            // Keeps the first at bytes, from none up to one short of the whole, so each cut lacks
            // data and has to fail.
            std::vector<BYTE> cut(sample.bytes.begin(),
                                  sample.bytes.begin() + static_cast<ptrdiff_t>(at));
            EXPECT_FALSE(LoadsOrFailsCleanly(sample, cut)) << "cut at " << at;
        }
    }
}
