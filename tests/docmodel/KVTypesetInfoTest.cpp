/*
 * Checks how the note, header/footer and caption settings are stored and read back. Expected
 * records are put together by hand with ByteWriter, Record and Concat and compared with what
 * Stored gets from Serialize; Load runs the same Serialize the other way. The last test feeds in
 * damaged records and looks at the exception, the message shown and the list left behind.
 */
#include "docmodel/KVTypesetInfo.h"
#include "drawing/KVSimpleShapes.h"

#include <gtest/gtest.h>

#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Concat;
using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

namespace {

TEST(KVTypesetInfo, NewSettings)
{
    KVTypesetInfo info;
    EXPECT_EQ(info.m_footnote->m_formatText.ToUtf8(), "<#>");
    EXPECT_EQ(info.m_endnote->m_formatText.ToUtf8(), "(#)");
    EXPECT_EQ(info.m_footnote->m_noteCount, 0);
    EXPECT_EQ(info.m_endnote->m_noteCount, 0);
    EXPECT_EQ(info.m_captions->GetSize(), 0);
}

TEST(KVHeaderFooter, NewRecordBytes)
{
    KVHeaderFooter hf;
    auto bytes = Stored([&](CArchive& ar) { hf.Serialize(ar); });
    ByteWriter body;
    // Four 32-bit values, two single bytes and one 16-bit value make a 20-byte body, the size the
    // damaged record further down uses too.
    body.I32(1134); body.I32(57); body.I32(0); body.I32(2835);
    body.U8(0); body.U8(1); body.U16(0);
    // The records of the separator line follow the settings' own.
    KVDrawLine line;
    // A default line stored on its own gives the expected bytes, so new settings must hold a line
    // that stores the same.
    const auto separator = Stored([&](CArchive& ar) { line.Serialize(ar); });
    EXPECT_EQ(bytes, Concat({Record(KVHeaderFooter::kRecordTag, body.Data()), separator}));
}

TEST(KVTypesetInfo, RoundTripsByteForByte)
{
    KVTypesetInfo info;
    info.m_footnote->m_noteCount = 3;
    info.m_footnote->m_numberStyle = 8;
    info.m_endnote->SetFormatText(u"미주 #");
    auto* cap = new KVCapEnv;
    cap->m_value = 0x12345678;
    cap->m_label = CString(u"그림");
    cap->m_value12 = 0x1FF;  // only the low byte is stored
    info.m_captions->m_entries.push_back(cap);
    info.m_captions->m_value = 9;
    auto bytes = Stored([&](CArchive& ar) { info.Serialize(ar); });
    KVTypesetInfo loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_endnote->m_formatText.ToUtf8(), "미주 #");
    EXPECT_EQ(loaded.m_footnote->m_numberStyle, 8);
    ASSERT_EQ(loaded.m_captions->GetSize(), 1);
    EXPECT_EQ(loaded.m_captions->GetAt(0)->m_label.ToUtf8(), "그림");
    EXPECT_EQ(loaded.m_captions->GetAt(0)->m_value12, 0xFF);
    // The lost high bits of 0x1FF don't matter here, as 0xFF is what was stored the first time
    // too.
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);

    KVCapEnvArray empty;
    auto emptyBytes = Stored([&](CArchive& ar) { empty.Serialize(ar); });
    KVCapEnvArray reread;
    // Put in beforehand to show that loading replaces the list: a reader that only appended would
    // leave one entry.
    reread.m_entries.push_back(new KVCapEnv);
    Load(emptyBytes, [&](CArchive& ar) { reread.Serialize(ar); });
    EXPECT_EQ(reread.GetSize(), 0);
}

TEST(KVTypesetInfo, DamagedRecordsGiveTheirMessages)
{
    // The length goes in as given, whatever text follows. The note case claims 50 but supplies one
    // 16-bit character, so reading runs out of text.
    auto noteBody = [](WORD textLength) {
        ByteWriter w;
        w.I32(57); w.I32(2835); w.U16(0); w.U16(1); w.U16(0); w.U16(textLength);
        w.U8(0); w.U8(1); w.U8(1); w.U8(0);
        return w.Take();
    };
    auto listBody = [](DWORD count) {
        ByteWriter w;
        w.U32(0); w.U32(count);
        return w.Take();
    };
    struct Case {
        std::vector<BYTE> bytes;
        const char* message;
        int which;  // 0 note, 1 header/footer, 2 caption list
    };
    auto badHf = Record(KVHeaderFooter::kRecordTag, std::vector<BYTE>(20, 0));
    badHf[20] ^= 1;
    for (const auto& c : std::vector<Case>{
             {Record(KVNote::kRecordTag, noteBody(50), {'<', 0}), "미주/각주 정보를 읽는 중 오류가 발생하였습니다.", 0},
             {badHf, "머리말/꼬리말 정보를 읽는 중 오류가 발생하였습니다.", 1},
             // A count far beyond the entries there: the first missing one fails.
             {Concat({Record(KVCapEnvArray::kRecordTag, listBody(0xFFFFFFFF)),
                      Record(KVCapEnv::kRecordTag, std::vector<BYTE>(16, 0))}),
              "", 2},  // the stream ends: the archive's end-of-file exception, no box
         }) {
        // New for each case, like the three targets, so a box or entry from one case can't count
        // in the next.
        RecordingMessageBoxPresenter boxes;
        KVNote note;
        KVHeaderFooter hf;
        KVCapEnvArray list;
        auto read = [&](CArchive& ar) {
            if (c.which == 0) {
                note.Serialize(ar);
            } else if (c.which == 1) {
                hf.Serialize(ar);
            } else {
                list.Serialize(ar);
            }
        };
        EXPECT_ANY_THROW(Load(c.bytes, read));
        ASSERT_EQ(boxes.boxes.size(), *c.message ? 1u : 0u) << c.which;
        if (!boxes.boxes.empty()) {
            EXPECT_EQ(boxes.boxes[0].text.ToUtf8(), c.message);
        }
        // In the list case one entry is there to be read before the stream ends, but a failed load
        // must leave none. The other cases never touch the list.
        EXPECT_EQ(list.GetSize(), 0);
    }
}

}  // namespace
