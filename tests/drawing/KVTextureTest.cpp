/*
 * Checks the record a text art object writes behind its drawing-object part. The tests store an
 * object, then measure the bytes, load them into a fresh object and store that again, or cut the
 * record short and expect loading to refuse it. The size sums rely on the text and the point kinds
 * sharing the extra block after the fixed body.
 */
#include "drawing/KVTexture.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
// The record tail of a stored text art object: head (12), body (124), extra, checksum.
constexpr size_t kHead = 12;

// Sets five points and five kinds, which must stay equal in number; the last point repeats the
// first to close the square.
void MakeSquareGlyph(KVTexture& art)
{
    const POINT p[5] = {{0, 0}, {600, 0}, {600, 600}, {0, 600}, {0, 0}};
    art.SetPoints(p, 5);
    for (BYTE k : {6, 2, 2, 2, 3})
        art.m_kinds.Add(k);
    art.m_rect = {0, 0, 600, 600};
    art.m_text = CString(u"가");
    art.m_layout[0] = 11;
    art.m_layout[5] = 66;
    art.m_font.lfHeight = -240;
    art.m_font.lfFaceName[0] = u'N';
}
}  // namespace

TEST(KVTexture, EmptyArtStoresItsBodyAndOnlyTheText)
{
    KVTexture art;
    art.m_text = CString(u"ab");
    KVTexture drawingPart;  // the same object with no record of its own
    const auto all = Stored([&](CArchive& ar) { art.Serialize(ar); });
    // The qualified call bypasses the override and writes the base part alone. The two characters
    // of the text then account for 4 extra bytes, with no terminator.
    const auto base = Stored([&](CArchive& ar) { drawingPart.KVDrawObj::Serialize(ar); });
    ASSERT_EQ(all.size(), base.size() + kHead + 124 + 4 + 1);
}

TEST(KVTexture, RoundTripsAndCopies)
{
    KVTexture art;
    MakeSquareGlyph(art);
    const auto bytes = Stored([&](CArchive& ar) { art.Serialize(ar); });
    KVTexture loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_text, CString(u"가"));
    EXPECT_EQ(loaded.m_layout[5], 66);
    EXPECT_EQ(loaded.m_font.lfHeight, -240);
    ASSERT_EQ(loaded.m_kinds.GetSize(), 5);
    EXPECT_EQ(loaded.m_kinds[4], 3);
    EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    KVTexture copy;
    copy.Assign(loaded);
    EXPECT_EQ(copy.m_kinds.GetSize(), 5);
    EXPECT_EQ(copy.m_text, loaded.m_text);
}

TEST(KVTexture, TextEndsAtItsFirstNul)
{
    KVTexture art;
    // The explicit length of 5 carries the embedded NUL into the string; a plain literal would
    // already end at it.
    art.m_text = CString(std::u16string(u"ab\0cd", 5));
    const auto bytes = Stored([&](CArchive& ar) { art.Serialize(ar); });
    KVTexture loaded;
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(loaded.m_text, CString(u"ab"));
}

TEST(KVTexture, KindsTheExtraBlockDoesNotHoldAreRefused)
{
    KVTexture art;
    MakeSquareGlyph(art);
    auto bytes = Stored([&](CArchive& ar) { art.Serialize(ar); });
    // Cut the last kind byte out of the text-art record and mend its head and checksum.
    const size_t recordStart = bytes.size() - (kHead + 124 + 2 + 5 + 1);
    // The body is reused unchanged, so it still describes all five kinds.
    std::vector<BYTE> body(bytes.begin() + static_cast<long>(recordStart + kHead),
                           bytes.begin() + static_cast<long>(recordStart + kHead + 124));
    // Leaving off two bytes drops the checksum and the last kind: of 2 text bytes and 5 kinds, 6
    // bytes remain.
    std::vector<BYTE> extra(bytes.begin() + static_cast<long>(recordStart + kHead + 124),
                            bytes.end() - 2);
    std::vector<BYTE> shortened(bytes.begin(), bytes.begin() + static_cast<long>(recordStart));
    // With a fitting head and checksum, the missing kind is what is left to refuse.
    const auto record = Record(KVTexture::kRecordTag, body, extra);
    shortened.insert(shortened.end(), record.begin(), record.end());
    RecordingMessageBoxPresenter boxes;
    KVTexture loaded;
    EXPECT_THROW(Load(shortened, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text, CString(u"고운글을 읽는 중 오류가 발생하였습니다."));
}
