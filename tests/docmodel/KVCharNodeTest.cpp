/*
 * Tests the eight-byte character nodes that make up a line's content and the array that holds
 * them. A node is text, a mark, an anchor or a field depending on kind, flags and value, and the
 * array turns ranges of nodes into text, searches and copies them, and stores them as one record.
 * Some results depend on the document, so FakeDocument supplies frames, bookmarks, attributes and
 * a format version. For loading, it is reached through a resolver function that LoadWithDocument
 * installs for the length of one call.
 */
#include "docmodel/KVCharNode.h"

#include <gtest/gtest.h>

#include <set>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextDocContext.h"
#include "docmodel/KVTextPosInfo.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
// Puts the value before the attribute index, the reverse of the node's own member order, so that
// most calls can leave the index out.
KVCharNode Node(BYTE kind, BYTE flags, DWORD value, WORD att = 0)
{
    return KVCharNode{kind, flags, att, value};
}

KVCharNodeArray Array(std::initializer_list<KVCharNode> nodes)
{
    KVCharNodeArray a;
    for (const KVCharNode& n : nodes)
        a.Add(n);
    return a;
}

// A document with frames {number -> anchor bits}, bookmarks and a format version.
class FakeDocument : public KVTextDocContext {
public:
    const KVTextAttArray* GetTextAttTable() const override { return &atts; }
    // -1 means that the frame does not exist, which is different from 0, an existing frame with no
    // anchor bits.
    int GetFrameAnchorBits(DWORD frame) const override
    {
        auto it = frames.find(frame);
        return it == frames.end() ? -1 : it->second;
    }
    BOOL HasBookmark(DWORD id) const override { return bookmarks.count(id) != 0; }
    int GetFormatVersion() const override { return version; }

    KVTextAttArray atts;
    std::map<DWORD, int> frames;
    std::set<DWORD> bookmarks;
    int version = 10;
};

// The resolver is a plain function and cannot carry a pointer of its own, so the current document
// is passed to it through this global.
FakeDocument* g_document = nullptr;
KVTextDocContext* Resolve(CDocument*) { return g_document; }

// Loads the bytes through an archive that carries the fake document.
void LoadWithDocument(FakeDocument& document, std::vector<BYTE> bytes, KVCharNodeArray& nodes)
{
    // Document and resolver must both be in place before Serialize runs, and both are put back
    // afterwards so that later loads do not see this document.
    g_document = &document;
    KVTextContextResolver previous = SetTextContextResolver(&Resolve);
    // The memory file works directly on the buffer of the by-value parameter, which outlives both
    // file and archive.
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    // Resolve ignores the pointer it is given and returns g_document, so the cast object is not
    // used as a CDocument there.
    ar.m_pDocument = reinterpret_cast<CDocument*>(&document);
    nodes.Serialize(ar);
    SetTextContextResolver(previous);
    g_document = nullptr;
}
}  // namespace

struct ClassCase {
    KVCharNode node;
    bool textCarrying, textLike, anchor, lineFeed, separator, strictSeparator;
};
// The class of a node often hangs on its flags. A field with flag 0x04 is text and goes by its
// value; with 0x20 added it is an anchor. Code 128 separates words only when flag 2 is set. Codes
// 12 and 135 separate words in the loose test but not in the strict one, which the last column
// covers.
TEST(KVCharNode, Classes)
{
    using namespace node_kind;
    for (const auto& [node, carrying, textLike, anchor, lineFeed, separator, strict] :
         std::initializer_list<ClassCase>{
             {Node(kText, 0, u'A'), true, true, false, false, false, false},
             {Node(kText, 0, u' '), true, true, false, false, true, true},
             {Node(kText, 0, 12), true, true, false, false, true, false},
             {Node(kText, 0, 135), true, true, false, false, true, false},
             {Node(kText, 0, 128), true, true, false, false, false, false},
             {Node(kText, 2, 128), true, true, false, false, true, false},
             {Node(kText, 1, 10), true, true, false, true, true, true},
             {Node(kBookmark, 1, 3), false, false, false, false, true, true},
             {Node(kNote, 1, 1), false, false, false, false, true, true},
             {Node(kAnchor, 0, 5), false, false, true, false, true, true},
             {Node(kField, 0x04, u'x'), true, true, false, false, false, false},
             {Node(kField, 0x04, 10), true, true, false, true, true, true},
             {Node(kField, 0x24, 7), false, false, true, false, true, true},
             {Node(kField, 0x01, 7), false, false, false, false, true, true},
             {Node(kSecondCode, 2, 0x4E00AC00), true, false, false, false, false, false},
             {Node(6, 0, 0), false, false, false, false, false, false},
             {Node(kSymbol, 0, 0x2121), true, false, false, false, false, false},
             {Node(kCircledNumber, 1, 0x2121), true, false, false, false, true, true},
         }) {
        SCOPED_TRACE(testing::Message() << int(node.kind) << "/" << int(node.flags) << "/" << node.value);
        EXPECT_EQ(node.IsTextCarrying(), carrying);
        EXPECT_EQ(CharNodeHasTextAtt(node) != 0, carrying);
        EXPECT_EQ(node.IsTextLike(), textLike);
        EXPECT_EQ(node.IsObjectAnchor(), anchor);
        EXPECT_EQ(node.IsLineFeed() != 0, lineFeed);
        EXPECT_EQ(node.IsWordSeparator(FALSE) != 0, separator);
        EXPECT_EQ(node.IsWordSeparator(TRUE) != 0, strict);
    }
}

TEST(KVCharNode, Breaks)
{
    // All three nodes carry code 10, and only the flags tell them apart: 1 is a column break, 2 a
    // page break, 0 neither.
    KVCharNode column = Node(0, 1, 10), page = Node(0, 2, 10), end = Node(0, 0, 10);
    EXPECT_TRUE(column.IsColumnBreak());
    EXPECT_FALSE(column.IsPageBreak());
    EXPECT_TRUE(page.IsPageBreak());
    EXPECT_FALSE(end.IsColumnBreak() || end.IsPageBreak());
    // The arguments are code, attribute index, kind and flags.
    KVCharNode& made = MakeCharNode(10, 3, 0, 2);
    EXPECT_TRUE(made.IsPageBreak());
    EXPECT_EQ(made.attIndex, 3);
}

TEST(KVCharNodeArray, GetText)
{
    FakeDocument doc;
    KVTextAtt ruby;
    // Marks the attribute as ruby. Only the 'r' node refers to it, so GetText has to look the
    // index up in the document's table.
    ruby.rubyFlags = 0x2;
    const WORD rubyIndex = static_cast<WORD>(doc.atts.FindOrAdd(ruby));
    // Frame 5 has an anchor bit, frame 6 has none, and frame 7 is left out although an anchor
    // refers to it.
    doc.frames = {{5, 1}, {6, 0}};
    KVCharNodeArray a = Array({Node(0, 0, u'a'), Node(2, 1, 1), Node(1, 1, 4), Node(0, 0, 9),
                               Node(0, 0, 11), Node(0, 0, u'r', rubyIndex), Node(3, 0, 5),
                               Node(3, 0, 6), Node(3, 0, 7), Node(4, 2, 0), Node(6, 0, 0),
                               Node(5, 2, 0x4E00AC00)});
    CString text;
    // With the three switches off, the codes 9 and 11 do not come out as themselves and the ruby
    // 'r' is left out. With them on, in the next call, the tab, the vertical tab and the 'r' are
    // kept. The end of 100 is cut to the number of nodes.
    EXPECT_EQ(a.GetText(&doc, text, 0, 100, FALSE, FALSE, FALSE), CString(u"a     \uAC00"));
    CString kept;
    EXPECT_EQ(a.GetText(&doc, kept, 0, 6, TRUE, TRUE, TRUE), CString(u"a \t\vr"));
    CString noDoc;
    // Without a document the attribute cannot be looked up, so the 'r' stays even with the
    // switches off.
    EXPECT_EQ(a.GetText(nullptr, noDoc, 5, 100, FALSE, FALSE, FALSE), CString(u"r \uAC00"));
}

TEST(KVCharNodeArray, NeighbourCharsAndSearch)
{
    KVCharNodeArray a = Array({Node(0, 0, u'a'), Node(5, 2, 0x4E00AC00), Node(2, 1, 1),
                               Node(0, 0, u' '), Node(0, 0, u'b'), Node(2, 1, 9)});
    // Node 1 holds two codes, 0x4E00 in the high half and 0xAC00 in the low half. This call
    // returns the high one, whereas GetText above gives the low one.
    EXPECT_EQ(a.GetCharAfter(0), 0x4E00);
    // The next node is a note and has no character, so the result is 0, the same as at either end
    // of the array.
    EXPECT_EQ(a.GetCharAfter(1), 0);
    EXPECT_EQ(a.GetCharAfter(5), 0);
    EXPECT_EQ(a.GetCharBefore(1), u'a');
    EXPECT_EQ(a.GetCharBefore(0), 0);
    EXPECT_EQ(a.GetCharBefore(7), 0);
    EXPECT_EQ(a.FindKind(0, 6, 2, 1), 2);
    EXPECT_EQ(a.FindKind(3, 6, 2, 1), 5);
    // The range is half-open, and an end beyond the six nodes makes the search fail at once,
    // although a match lies at index 2. GetText and CopyRange cut such an end instead.
    EXPECT_EQ(a.FindKind(0, 7, 2, 1), -1);
    EXPECT_EQ(a.FindKind(6, 6, 2, 1), -1);
    DWORD first = 0, last = 0;
    // Finds the notes at nodes 2 and 5 and returns their values, 1 and 9, not their positions.
    EXPECT_EQ(a.CountFootnoteAnchors(0, 6, &first, &last), 2);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(last, 9u);
    KVCharNodeArray narrow = Array({Node(0, 0, u'a'), Node(0, 0, u' '), Node(0, 0, u'b'),
                                    Node(0, 0, u' '), Node(0, 0, 0xAC00)});
    // The blank lies between 'a' and 'b'. The one at index 3 has 0xAC00 on one side, and the nodes
    // at both ends lack a neighbour, so those give TRUE.
    EXPECT_FALSE(narrow.NotBetweenNarrowChars(1));
    EXPECT_TRUE(narrow.NotBetweenNarrowChars(3));
    EXPECT_TRUE(narrow.NotBetweenNarrowChars(0));
    EXPECT_TRUE(narrow.NotBetweenNarrowChars(4));
}

TEST(KVCharNodeArray, CopyAndInsert)
{
    KVCharNodeArray source = Array({Node(0, 0, 1), Node(0, 0, 2), Node(0, 0, 3)});
    KVCharNodeArray target = Array({Node(0, 0, 9)});
    // The last argument appends: nodes 1 and 2 go behind the existing one. Without it, as in the
    // next call, the content is replaced, and the end of 99 is cut to 3.
    EXPECT_EQ(target.CopyRange(&source, 1, 3, TRUE), 2);
    EXPECT_EQ(target.Count(), 3);
    EXPECT_EQ(target.CopyRange(&source, 0, 99, FALSE), 3);
    EXPECT_EQ(target[2].value, 3u);
    // A null source and an empty range copy nothing and leave the target alone even though they do
    // not append: the three nodes are still there when the insertion below brings the count to 5.
    EXPECT_EQ(target.CopyRange(nullptr, 0, 1, FALSE), 0);
    EXPECT_EQ(target.CopyRange(&source, 2, 2, FALSE), 0);

    target.InsertText(CString(u"xy"), 4, 1);
    EXPECT_EQ(target.Count(), 5);
    EXPECT_EQ(target[1].value, u'x');
    EXPECT_EQ(target[2].attIndex, 4);
    // Position 6 is past the end of the five nodes.
    EXPECT_THROW(target.InsertText(CString(u"z"), 0, 6), CInvalidArgException);
    EXPECT_EQ(KVCharNodeArray(3).GetByteSize(), 24u);
}

TEST(KVCharNodeArray, AnchorLookup)
{
    FakeDocument doc;
    doc.frames = {{8, 0}};
    // The middle node has the wanted value 8 but is plain text, so it must be passed over. The
    // field after it counts as an anchor through flag 0x20.
    KVCharNodeArray a = Array({Node(3, 0, 7), Node(0, 0, 8), Node(4, 0x20, 8)});
    int index = -1;
    EXPECT_EQ(a.FindAnchorNode(&doc, 8, &index), &a[2]);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(a.FindAnchorNode(&doc, 7, &index), nullptr) << "frame 7 is gone";
    EXPECT_EQ(a.FindAnchorNode(nullptr, 8, &index), nullptr);
}

TEST(KVCharNodeArray, RecordRoundTripsByteForByte)
{
    // The largest count makes a body of 524280 bytes, so sizes held in 16 bits would not do.
    for (int count : {1, 3, 65535}) {
        KVCharNodeArray a(count);
        // Kinds run up to 9 and flags wrap at 256, so combinations with no meaning have to survive
        // as well. No fake document is attached here, and the bookmark nodes are kept.
        for (int i = 0; i < count; ++i)
            a[i] = Node(static_cast<BYTE>(i % 10), static_cast<BYTE>(i),
                        0x12340000u + static_cast<DWORD>(i), static_cast<WORD>(i * 7));
        auto bytes = Stored([&](CArchive& ar) { a.Serialize(ar); });
        // Twelve bytes stand before the body and one after it; each node takes 8. Three nodes make
        // 37 bytes.
        ASSERT_EQ(bytes.size(), size_t(13 + count * 8));
        if (count == 1) {
            EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 12, bytes.begin() + 20),
                      (std::vector<BYTE>{0, 0, 0, 0, 0, 0, 0x34, 0x12}));
        }
        KVCharNodeArray loaded;
        Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
        ASSERT_EQ(loaded.Count(), count);
        EXPECT_EQ(Stored([&](CArchive& ar) { loaded.Serialize(ar); }), bytes);
    }
}

TEST(KVCharNodeArray, LoadingDropsOrphanBookmarksAndConvertsOldCodes)
{
    // Bookmark 4 is unknown to the document, so its begin and its end are both dropped and five of
    // seven nodes remain. The same code 0xB0A1 appears once as text and once as an anchor's frame
    // number, because only the text may be converted, and only for version 9.
    KVCharNodeArray stored = Array({Node(1, 1, 3), Node(1, 1, 4), Node(1, 2, 4), Node(0, 0, 0xB0A1),
                                    Node(0, 0, u'A'), Node(3, 0, 0xB0A1), Node(1, 2, 3)});
    auto bytes = Stored([&](CArchive& ar) { stored.Serialize(ar); });
    for (int version : {9, 10}) {
        FakeDocument doc;
        doc.bookmarks = {3};
        doc.version = version;
        KVCharNodeArray loaded;
        LoadWithDocument(doc, bytes, loaded);
        ASSERT_EQ(loaded.Count(), 5) << version;
        EXPECT_EQ(loaded[0].value, 3u);
        EXPECT_EQ(loaded[1].Code(), version == 9 ? 0xAC00 : 0xB0A1) << "가 in code page 949";
        EXPECT_EQ(loaded[2].value, u'A');
        EXPECT_EQ(loaded[3].value, 0xB0A1u) << "anchors keep their frame number";
        EXPECT_EQ(loaded[4].kind, 1);
    }
}

TEST(KVCharNodeArray, DamagedRecordGivesTheReadError)
{
    KVCharNodeArray a = Array({Node(0, 0, 1), Node(0, 0, 2)});
    auto bytes = Stored([&](CArchive& ar) { a.Serialize(ar); });
    std::vector<BYTE> flipped = bytes;
    // Byte 14 lies in the body, in the attribute index of the first node, so the record is still
    // well-formed apart from the changed bit.
    flipped[14] ^= 0x40;
    // The full record has 29 bytes; 18 end it 6 bytes into the first node.
    std::vector<BYTE> truncated(bytes.begin(), bytes.begin() + 18);
    for (const auto& damaged : {flipped, truncated}) {
        RecordingMessageBoxPresenter boxes;
        KVCharNodeArray loaded;
        EXPECT_THROW(Load(damaged, [&](CArchive& ar) { loaded.Serialize(ar); }), CUserException);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, u"글자 배열을 읽는 중 오류가 발생하였습니다.");
        EXPECT_EQ(loaded.Count(), 0);
    }
    // A body that is not a whole number of nodes keeps its whole nodes.
    std::vector<BYTE> body(8 + 5, 0);
    // Byte 4 is the low byte of the node's value. The body has 13 bytes, so the 5 behind the first
    // node are ignored.
    body[4] = u'Q';
    KVCharNodeArray loaded;
    Load(Record(0x11010101, body), [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded[0].value, u'Q');
}

TEST(KVTextPosInfo, Compare)
{
    KVTextPosInfo run;
    run.holderKind = 2;
    run.paragraphIndex = 4;
    run.charOffset = 10;
    struct Case {
        DWORD offset;
        int n, expected;
    };
    // The run starts at 10. For a length of 5, offset 10 is its start (1), 15 its end (2) and 12
    // lies inside (3). Offset 5 gives 4, since 5 + 5 reaches the start. The start also matches
    // with length 0. A length of 30000 gives 0, although 12 lies between 10 and 30010.
    for (auto [offset, n, expected] : std::initializer_list<Case>{
             {10, 0, 1}, {10, 5, 1}, {15, 5, 2}, {12, 5, 3}, {5, 5, 4}, {16, 5, 0}, {12, 30000, 0}}) {
        KVTextPosInfo c = run;
        c.charOffset = offset;
        EXPECT_EQ(KVTextPosInfo::Compare(c, run, n), expected) << offset << " " << n;
    }
    KVTextPosInfo other = run;
    // The offset is still the same; a different paragraph alone makes the result 0.
    other.paragraphIndex = 5;
    EXPECT_EQ(KVTextPosInfo::Compare(other, run, 3), 0);
    EXPECT_FALSE(KVTextPosInfo::IsSameParagraph(other, run));
}
