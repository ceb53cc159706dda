/*
 * Exercises the line list and its lines: linking, unlinking, moving whole lists, splitting a line
 * in the middle, paragraph and flow walks, the stored record format and its read errors, and the
 * anchors that tie frames to a line. Expected texts are compared by walking the links from the
 * head, so order and contents are checked together. The record tests build their byte images by
 * hand, so a change in the stored layout shows up here. Tests that need frame look-up swap a
 * function in the global frame services and put the old one back at the end.
 */
#include "docmodel/KVLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLineList.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "tests/docmodel/TextModelTestSupport.h"

using namespace textmodel_test;

namespace {
// A line with the characters of text as plain nodes.
KVLine* TextLine(const char16_t* text, BYTE flags0 = 0)
{
    // The raw pointer goes to the caller, and the tests hand it on to a list or a unique_ptr. The
    // text goes straight into the node array, so the line's own flags and x positions are not set
    // up by it; tests that need them assign them afterwards.
    auto* line = new KVLine();
    line->EnsureNodes().InsertText(CString(text), 0, 0);
    line->m_flags[0] = flags0;
    return line;
}

// Gives an empty string both for a line without a node array and for one whose array has no nodes,
// so it cannot tell the two apart.
CString Text(const KVLine* line)
{
    CString s;
    if (line->m_pNodes)
        line->m_pNodes->GetText(nullptr, s, 0, 1000, TRUE, TRUE, TRUE);
    return s;
}

// Follows GetNext from the head and ignores GetCount, so a broken forward link shows up as missing
// texts.
std::vector<CString> Texts(const KVLineList& list)
{
    std::vector<CString> out;
    for (KVLine* l = list.GetHead(); l; l = list.GetNext(l))
        out.push_back(Text(l));
    return out;
}

std::vector<CString> Strings(std::initializer_list<const char16_t*> texts)
{
    std::vector<CString> out;
    for (auto t : texts)
        out.emplace_back(t);
    return out;
}
}  // namespace

TEST(KVLineList, EmptyList)
{
    KVLineList list;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    // Starts at a value no count of passed lines would give. The null line added below is ignored
    // and leaves the count at 0.
    int passed = -1;
    EXPECT_EQ(list.GetAt(0, &passed), nullptr);
    list.AddTail(nullptr);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(KVLineList, MembershipAndWalking)
{
    // A null neighbour stands for the end of the list: InsertAfter(nullptr) appends and
    // InsertBefore(nullptr) puts the line in front. Starting from b, the calls give a b, then a b
    // d, then a b c d, then 0 a b c d.
    KVLineList list;
    KVLine* b = TextLine(u"b");
    list.AddTail(b);
    list.AddHead(TextLine(u"a"));
    list.InsertAfter(nullptr, TextLine(u"d"));
    list.InsertBefore(list.GetTail(), TextLine(u"c"));
    list.InsertBefore(nullptr, TextLine(u"0"));
    EXPECT_EQ(Texts(list), Strings({u"0", u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(b->m_pOwner, &list);

    // Positions count from 1, and 0 is taken as 1, so both give the head. Position 3 is b with two
    // lines passed on the way; position 6 lies behind the last of five lines and gives null.
    int passed = 0;
    EXPECT_EQ(list.GetAt(0, &passed), list.GetHead());
    EXPECT_EQ(list.GetAt(1, &passed), list.GetHead());
    EXPECT_EQ(list.GetAt(3, &passed), b);
    EXPECT_EQ(passed, 2);
    EXPECT_EQ(list.GetAt(6, &passed), nullptr);
    int index = 0;
    EXPECT_TRUE(list.GetIndexOf(b, &index));
    EXPECT_EQ(index, 3);

    // Unlinking does not delete, so the test deletes b itself. Since b keeps its owner pointer,
    // m_pOwner alone does not prove membership: GetIndexOf has to fail for b although its owner is
    // still this list.
    list.Unlink(b);
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(b->m_pOwner, &list) << "an unlinked line keeps its owner";
    EXPECT_FALSE(list.GetIndexOf(b, &index));
    delete b;
    // Of 0 a c d, the first call removes 0 through the line itself and the second removes d
    // through the list, leaving a c.
    list.GetHead()->RemoveAndDelete();
    list.UnlinkAndDelete(list.GetTail());
    EXPECT_EQ(Texts(list), Strings({u"a", u"c"}));
    list.DeleteAll();
    EXPECT_TRUE(list.IsEmpty());
}

TEST(KVLineList, MovingListsKeepsOrder)
{
    KVLineList target, source;
    target.AddTail(TextLine(u"x"));
    target.AddTail(TextLine(u"y"));
    // Each move empties source, so it is filled again before the next one; the lines are relinked
    // rather than copied.
    auto fill = [&source] {
        source.AddTail(TextLine(u"1"));
        source.AddTail(TextLine(u"2"));
    };
    fill();
    target.AppendList(source);
    EXPECT_TRUE(source.IsEmpty());
    fill();
    target.PrependList(source);
    fill();
    // Position 3 of 1 2 x y 1 2 is x, so the pair lands between x and y. The last insertion goes
    // before the final 2, which is why the result ends in 1 1 2 2.
    target.InsertListAfter(target.GetAt(3, nullptr), source);
    fill();
    target.InsertListBefore(target.GetTail(), source);
    EXPECT_EQ(Texts(target),
              Strings({u"1", u"2", u"x", u"1", u"2", u"y", u"1", u"1", u"2", u"2"}));
    for (KVLine* l = target.GetHead(); l; l = target.GetNext(l))
        EXPECT_EQ(l->m_pOwner, &target);
    // Source and target are the same list here. Relinking it onto its own tail could lose lines or
    // close a ring, so the call must leave the ten lines alone.
    target.AppendList(target);
    EXPECT_EQ(target.GetCount(), 10) << "a list moved into itself stays as it is";
}

namespace {
// Counts by following the links, independently of the stored count, so the two can be checked
// against each other.
int WalkedCount(const KVLineList& list)
{
    int n = 0;
    for (KVLine* l = list.GetHead(); l; l = list.GetNext(l))
        ++n;
    return n;
}

// One step of a running scenario. The steps share both lists and build on each other, so countA
// and countB are the totals after all steps so far, and reordering the steps changes them.
struct CountStep {
    const char* what;
    std::function<void(KVLineList& a, KVLineList& b)> step;
    int countA, countB;
};
}  // namespace

TEST(KVLineList, TheCountFollowsEveryLinkAndUnlink)
{
    // Both lists live outside the loop, because each step starts from what the previous one left.
    KVLineList a, b;
    // A line unlinked twice, or through a list it is not in, is counted out of its own list once.
    KVLine* spare = nullptr;
    // The lambdas hold spare by reference, so the line picked in the unlink step is the one the
    // later steps work on. While it sits in b, a.Unlink(spare) must lower the count of b and leave
    // a at 4, which means the count follows the list the line is linked in, not the one called.
    for (const auto& [what, step, countA, countB] : std::vector<CountStep>{
             {"links", [](KVLineList& a, KVLineList&) {
                  a.AddTail(TextLine(u"1"));
                  a.AddHead(TextLine(u"0"));
                  a.InsertBefore(nullptr, TextLine(u"-1"));
                  a.InsertAfter(nullptr, TextLine(u"2"));
                  a.InsertAfter(a.GetHead(), TextLine(u"-0"));
              }, 5, 0},
             {"unlink", [&spare](KVLineList& a, KVLineList&) {
                  spare = a.GetHead();
                  a.Unlink(spare);
              }, 4, 0},
             {"unlink again", [&spare](KVLineList& a, KVLineList&) { a.Unlink(spare); }, 4, 0},
             {"link elsewhere", [&spare](KVLineList&, KVLineList& b) { b.AddTail(spare); }, 4, 1},
             {"unlink through the other list", [&spare](KVLineList& a, KVLineList&) { a.Unlink(spare); }, 4, 0},
             {"delete one", [&spare](KVLineList& a, KVLineList&) {
                  // The spare is in neither list by now, so deleting it changes no count. The two
                  // calls after it take a from 4 to 2.
                  delete spare;
                  a.UnlinkAndDelete(a.GetTail());
                  a.GetHead()->RemoveAndDelete();
              }, 2, 0},
             {"move lists", [](KVLineList& a, KVLineList& b) {
                  // a grows from 2 to 4 with x and y, to 5 with z and to 6 with w. The last call
                  // then moves all six into b in front of v, giving 0 and 7.
                  b.AddTail(TextLine(u"x"));
                  b.AddTail(TextLine(u"y"));
                  a.AppendList(b);
                  b.AddTail(TextLine(u"z"));
                  a.PrependList(b);
                  b.AddTail(TextLine(u"w"));
                  a.InsertListAfter(a.GetHead(), b);
                  b.AddTail(TextLine(u"v"));
                  b.InsertListBefore(nullptr, a);
              }, 0, 7},
             {"split and insert", [](KVLineList& a, KVLineList& b) {
                  // Offset 2 splits abcd into two lines, and the seven lines of b go in between: 1
                  // + 1 + 7 = 9.
                  a.AddTail(TextLine(u"abcd"));
                  a.InsertListAt(a.GetHead(), 2, b);
              }, 9, 0},
             {"delete all", [](KVLineList& a, KVLineList&) { a.DeleteAll(); }, 0, 0},
         }) {
        step(a, b);
        // The expected number catches a wrong step; the walked number catches a count that has
        // drifted from the links.
        EXPECT_EQ(a.GetCount(), countA) << what;
        EXPECT_EQ(b.GetCount(), countB) << what;
        EXPECT_EQ(a.GetCount(), WalkedCount(a)) << what;
        EXPECT_EQ(b.GetCount(), WalkedCount(b)) << what;
    }
}

TEST(KVLineList, PrependingToAnEmptyListKeepsOrder)
{
    // With no head in the target there is no line to link in front of, so this goes through a
    // different situation than prepending to a filled list.
    KVLineList target, source;
    for (const char16_t* t : {u"1", u"2", u"3"})
        source.AddTail(TextLine(t));
    target.PrependList(source);
    EXPECT_EQ(Texts(target), Strings({u"1", u"2", u"3"}));
    target.DeleteAll();
}

// One split position in abcd and its result. Offsets 4 and 9 expect the same lines, since an
// offset behind the text counts as its end.
struct InsertAtCase {
    int offset;
    std::vector<CString> expected;
    int endFlagOn;  // the line that carries the paragraph end afterwards
};
TEST(KVLineList, InsertListAt)
{
    for (const auto& [offset, expected, endFlagOn] : std::vector<InsertAtCase>{
             {0, Strings({u"s1", u"s2", u"abcd"}), 2},
             {4, Strings({u"abcd", u"s1", u"s2"}), 0},
             {9, Strings({u"abcd", u"s1", u"s2"}), 0},
             {1, Strings({u"a", u"s1", u"s2", u"bcd"}), 3},
         }) {
        KVLineList list, source;
        KVLine* line = TextLine(u"abcd", line_flag::kParaStart | line_flag::kParaEnd);
        line->m_paraAtt = 7;
        // The split-off mark is set on the line here and on the tail of the source below, so the
        // loop further down proves that the insertion clears it on both.
        line->m_flags[3] = line_flag::kSplitOff;
        line->m_flags[2] = line_flag::kXPositionsValid;
        // Four characters have five positions: one before each character and one behind the last.
        line->m_xPositions = {0, 10, 20, 30, 40};
        list.AddTail(line);
        source.AddTail(TextLine(u"s1"));
        source.AddTail(TextLine(u"s2"));
        source.GetTail()->m_flags[3] = line_flag::kSplitOff;
        list.InsertListAt(line, offset, source);
        EXPECT_EQ(Texts(list), expected) << offset;
        EXPECT_TRUE(source.IsEmpty());
        int i = 0;
        for (KVLine* l = list.GetHead(); l; l = list.GetNext(l), ++i) {
            EXPECT_EQ(l->IsParagraphEnd(), i == endFlagOn) << offset << " line " << i;
            EXPECT_EQ(l->m_flags[3] & line_flag::kSplitOff, 0) << offset << " line " << i;
        }
        // The new tail takes over fields such as m_paraAtt and the paragraph start, but not the x
        // positions, which describe the unsplit line. It also needs a node array of its own, or an
        // edit to one half would change the other.
        if (offset == 1) {
            KVLine* tail = list.GetTail();
            EXPECT_EQ(tail->m_paraAtt, 7);
            EXPECT_TRUE(tail->IsParagraphStart()) << "the tail half is a copy of the fields";
            EXPECT_TRUE(tail->m_xPositions.empty());
            EXPECT_EQ(tail->m_flags[2] & line_flag::kXPositionsValid, 0);
            EXPECT_NE(tail->m_pNodes, line->m_pNodes);
        }
    }
    // Offset 1 would split ab if there were anything to insert. With an empty source the line has
    // to stay whole.
    KVLineList list, empty;
    list.AddTail(TextLine(u"ab"));
    list.InsertListAt(list.GetHead(), 1, empty);
    EXPECT_EQ(list.GetCount(), 1) << "an empty source does nothing";
}

TEST(KVLineList, ParagraphWalks)
{
    // Two paragraphs: a b c, with the start on a and the end on c, and d alone with both flags.
    // The paragraph walks stop at these flags, while the chain walks run from a to d.
    KVLineList list;
    list.AddTail(TextLine(u"a", line_flag::kParaStart));
    list.AddTail(TextLine(u"b"));
    list.AddTail(TextLine(u"c", line_flag::kParaEnd));
    list.AddTail(TextLine(u"d", line_flag::kParaStart | line_flag::kParaEnd));
    KVLine* a = list.GetHead();
    KVLine* b = list.GetNext(a);
    KVLine* c = list.GetNext(b);
    KVLine* d = list.GetTail();
    EXPECT_EQ(GetParagraphFirstLine(c), a);
    EXPECT_EQ(GetParagraphLastLine(a), c);
    EXPECT_EQ(b->GetNextParagraphStart(), d);
    EXPECT_EQ(d->GetNextParagraphStart(), nullptr);
    EXPECT_EQ(GetChainFirstLine(c), a);
    EXPECT_EQ(GetChainLastLine(a), d);
    // The arguments read the other way round from the name: the result is true when the second
    // line comes before the first.
    EXPECT_TRUE(IsLineBefore(c, a));
    EXPECT_FALSE(IsLineBefore(a, c));
    // A line waiting for layout ends the backward walk, so from c it stops at once, although from
    // b it still reaches a.
    c->MarkForLayout();
    EXPECT_EQ(GetParagraphFirstLineInHolder(c), c) << "stops at a line awaiting layout";
    EXPECT_EQ(GetParagraphFirstLineInHolder(b), a);
    // b and c share number 2 and d does not, so the walk along equal note numbers ends at c.
    b->m_noteNumber = c->m_noteNumber = 2;
    EXPECT_EQ(GetNoteLastLine(b), c);
}

TEST(KVLine, Flags)
{
    KVLine line;
    struct Case {
        int selector, value, byte, bits;
    };
    // Each selector addresses a bit or a group of bits in one of the four flag bytes. Most are
    // single bits, but selector 6 holds a two-bit value in the top of byte 0, so 3 becomes 0xC0,
    // and selector 7 is the whole of byte 1.
    for (auto [selector, value, byte, bits] : std::initializer_list<Case>{
             {1, 1, 0, 0x01}, {4, 1, 0, 0x08}, {5, 1, 0, 0x10}, {6, 3, 0, 0xC0}, {7, 0xA5, 1, 0xA5},
             {8, 1, 2, 0x01}, {11, 1, 2, 0x08}, {12, 1, 3, 0x01}, {13, 1, 3, 0x02}}) {
        KVLine l;
        l.SetFlag(selector, value);
        EXPECT_EQ(l.m_flags[byte], bits) << selector;
        EXPECT_EQ(l.GetFlag(selector), value) << selector;
    }
    // Selectors run from 1 to 13. Reading 14 yields 0 and writing 0 is refused, and each shows a
    // box with its own code, 333 for the read and 334 for the write; the order of the two calls
    // fixes the order of the boxes.
    RecordingMessageBoxPresenter boxes;
    EXPECT_EQ(line.GetFlag(14), 0);
    line.SetFlag(0, 1);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].text, u"예기치 않은 상황이 발생했습니다(code:333)");
    EXPECT_EQ(boxes.boxes[1].text, u"예기치 않은 상황이 발생했습니다(code:334)");
}

TEST(KVLine, ContentQueries)
{
    KVLine empty;
    EXPECT_EQ(empty.m_styleNumber, 1);
    EXPECT_FALSE(empty.NeedsLayout());
    EXPECT_EQ(empty.GetFirstTextNode(), nullptr);

    // No list takes this line, so a unique_ptr owns it.
    std::unique_ptr<KVLine> line(TextLine(u"ab\n"));
    line->m_position = 100;
    EXPECT_FALSE(line->NeedsLayout());
    EXPECT_TRUE(line->EndsWithLineFeed());
    EXPECT_FALSE(line->EndsWithBreak());
    // The line has text in both checks; the position alone turns the answer around.
    line->m_position = KVLine::kUnplaced;
    EXPECT_TRUE(line->NeedsLayout());

    // An anchor in front and a bookmark at the back surround the characters x and 11. The text
    // queries skip both marks, so 11 counts as the end of the line and makes it a soft break.
    KVLine marks;
    marks.EnsureNodes().Add(KVCharNode{node_kind::kAnchor, 0, 0, 4});
    marks.EnsureNodes().Add(KVCharNode{0, 0, 0, u'x'});
    marks.EnsureNodes().Add(KVCharNode{0, 0, 0, 11});
    marks.EnsureNodes().Add(KVCharNode{node_kind::kBookmark, 2, 0, 1});
    EXPECT_EQ(marks.GetFirstTextNode()->value, u'x');
    EXPECT_EQ(marks.GetSecondTextNode()->value, 11u);
    EXPECT_TRUE(marks.EndsWithSoftBreak());
    EXPECT_EQ(marks.GetCharBefore(2), u'x');

    KVLine breaks;
    // The character is an ordinary line feed, value 10. The page-break flag on the node makes it a
    // break, which the plain line feed in ab\n above was not.
    breaks.EnsureNodes().Add(KVCharNode{0, node_flag::kPageBreak, 0, 10});
    EXPECT_TRUE(breaks.EndsWithBreak());
}

namespace {
// Takes a non-const list because storing can change the lines: it clears their split-off mark.
std::vector<BYTE> StoredList(KVLineList& list)
{
    return Stored([&](CArchive& ar) { list.Serialize(ar); });
}
}  // namespace

TEST(KVLine, RecordLayout)
{
    KVLine line;
    line.m_position = 0x01020304;
    line.m_height = 200;
    line.m_extra = -1;
    line.m_flags[0] = 0xC1;
    line.m_flags[1] = 0x02;
    line.m_flags[2] = 0x0D;  // x positions valid among them: never stored
    line.m_flags[3] = 0x07;  // split off: cleared on storing
    line.m_paraAtt = 3;
    line.m_styleNumber = 4;
    line.m_noteNumber = 5;
    line.m_numbering = 6;
    line.m_reserved = 0x1234;
    line.m_bulletIndex = 9;
    // Numbers are stored low byte first, so the position 0x01020304 begins with 4. Flag byte 2
    // goes out as 0x09 instead of 0x0D and byte 3 as 0x03 instead of 0x07. Of m_reserved just the
    // low byte 0x34 appears, behind a zero byte.
    auto bytes = Stored([&](CArchive& ar) { line.Serialize(ar); });
    const std::vector<BYTE> body = {4, 3, 2, 1, 200, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xC1, 0x02,
                                    0x09, 0x03, 3, 0, 4, 0, 5, 0, 6, 0, 0, 0x34, 9, 0};
    EXPECT_EQ(bytes, Record(0x11010100, body));
    // The two masked bits differ afterwards: the x-positions bit is hidden just while storing,
    // since the positions in memory stay usable, whereas the split-off bit is gone from the line
    // for good.
    EXPECT_EQ(line.m_flags[2], 0x0D) << "the x-positions bit comes back on the line";
    EXPECT_EQ(line.m_flags[3], 0x03);
}

TEST(KVLineList, RoundTripsByteForByte)
{
    KVLineList list;
    EXPECT_EQ(StoredList(list), Record(0x11010200, {0, 0, 0, 0})) << "an empty list";
    list.AddTail(TextLine(u"first", line_flag::kParaStart));
    list.AddTail(new KVLine());                         // no node array
    KVLine* emptyNodes = new KVLine();
    emptyNodes->EnsureNodes();                          // an array without nodes
    list.AddTail(emptyNodes);
    list.AddTail(TextLine(u"last\n", line_flag::kParaEnd));
    // Six positions for five characters, plus a second flag in the same byte. After loading, just
    // the composer mark may remain, since the file holds no positions for the valid bit to vouch
    // for.
    list.GetTail()->m_flags[2] = line_flag::kXPositionsValid | line_flag::kComposerMark;
    list.GetTail()->m_xPositions = {0, 1, 2, 3, 4, 5};
    auto bytes = StoredList(list);

    KVLineList loaded;
    // Loading appends to what the list already holds, so this line has to survive in front of the
    // four loaded ones.
    loaded.AddTail(TextLine(u"kept"));
    Load(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    EXPECT_EQ(Texts(loaded), Strings({u"kept", u"first", u"", u"", u"last\n"}));
    EXPECT_TRUE(loaded.GetTail()->m_xPositions.empty());
    EXPECT_EQ(loaded.GetTail()->m_flags[2], line_flag::kComposerMark);
    for (KVLine* l = loaded.GetHead(); l; l = loaded.GetNext(l))
        EXPECT_EQ(l->m_pOwner, &loaded);
    // With the extra line gone, the bytes must match the first image. This also covers the line
    // without an array and the one with an empty array, which look alike in the text comparison
    // above.
    loaded.GetHead()->RemoveAndDelete();
    EXPECT_EQ(StoredList(loaded), bytes);
}

TEST(KVLineList, ShortLineBodyReadsWithZeroTail)
{
    // Eight bytes hold just the position and the height. The rest reads as zero, so the style
    // number becomes 0 and not the 1 a new line starts with, and no node array is made.
    std::vector<BYTE> body = {0x10, 0, 0, 0, 0x20, 0, 0, 0};
    KVLineList list;
    Load(Concat({Record(0x11010200, {1, 0, 0, 0}), Record(0x11010100, body)}),
         [&](CArchive& ar) { list.Serialize(ar); });
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetHead()->m_position, 0x10);
    EXPECT_EQ(list.GetHead()->m_height, 0x20);
    EXPECT_EQ(list.GetHead()->m_styleNumber, 0);
    EXPECT_EQ(list.GetHead()->m_pNodes, nullptr);
}

TEST(KVLineList, DamagedRecordsGiveTheirReadErrors)
{
    KVLineList source;
    source.AddTail(TextLine(u"ab"));
    auto good = StoredList(source);
    // A record is a 12-byte head, its body and one checksum byte. The list record has a 4-byte
    // body, so the line record starts at 17; its body of 28 bytes puts the node record at 58.
    const size_t lineAt = 12 + 4 + 1, nodesAt = lineAt + 12 + 28 + 1;

    // Changes the lowest bit of one byte in a copy. The offsets used are each the first body byte
    // of a record, so the stored checksum no longer fits.
    auto flip = [&good](size_t at) {
        auto bytes = good;
        bytes[at] ^= 0x01;
        return bytes;
    };
    struct Case {
        std::vector<BYTE> bytes;
        const char16_t* message;
    };
    // The count goes from 1 to 2 and the checksum byte is raised by the same one, so the list
    // record passes its check and the error appears later, when the second line is looked for.
    std::vector<BYTE> promisesTwo = good;
    promisesTwo[12] = 2;
    promisesTwo[lineAt - 1] = static_cast<BYTE>(promisesTwo[lineAt - 1] + 1);  // its checksum
    // Damage in the list, line or node record gives the message of that level. The last case cuts
    // the data three bytes into the node body, which is reported like a bad checksum there.
    for (const auto& [bytes, message] : std::vector<Case>{
             {flip(12), u"줄 배열을 읽는 중 오류가 발생하였습니다."},
             {flip(lineAt + 12), u"줄 정보를 읽는 중 오류가 발생하였습니다."},
             {flip(nodesAt + 12), u"글자 배열을 읽는 중 오류가 발생하였습니다."},
             {std::vector<BYTE>(good.begin(), good.begin() + nodesAt + 15),
              u"글자 배열을 읽는 중 오류가 발생하였습니다."},
         }) {
        // A fresh recorder for each case, so the count of 1 shows that the outer levels add no box
        // of their own to the inner error.
        RecordingMessageBoxPresenter boxes;
        KVLineList list;
        EXPECT_THROW(Load(bytes, [&](CArchive& ar) { list.Serialize(ar); }), CUserException);
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].text, message);
        EXPECT_TRUE(list.IsEmpty()) << "nothing half-read is kept";
    }
    // A count larger than the lines there ends at the end of the data.
    RecordingMessageBoxPresenter boxes;
    KVLineList list;
    // Running out of data between records is an archive exception, not the user exception of a
    // damaged record. The first line was read correctly by then, yet the list must still end up
    // empty.
    EXPECT_THROW(Load(promisesTwo, [&](CArchive& ar) { list.Serialize(ar); }), CArchiveException);
    EXPECT_TRUE(list.IsEmpty());
}

TEST(KVLine, NodeEditsKeepLaidOutPositionsInStep)
{
    KVLine line;
    line.EnsureNodes().InsertText(CString(u"ab"), 0, 0);
    line.m_flags[2] = line_flag::kXPositionsValid;
    line.m_xPositions = {0, 100, 200};
    // A bookmark takes no width, so its position repeats the 100 it stands at and the layout stays
    // valid. Removing it takes that entry out again.
    line.InsertNode(1, KVCharNode{node_kind::kBookmark, 1, 0, 3});
    EXPECT_EQ(line.m_xPositions, (std::vector<LONG>{0, 100, 100, 200}));
    EXPECT_EQ(line.m_flags[2] & line_flag::kNeedsLayout, 0);
    line.RemoveNodes(1, 1);
    EXPECT_EQ(line.m_xPositions, (std::vector<LONG>{0, 100, 200}));
    EXPECT_EQ(line.m_flags[2] & line_flag::kNeedsLayout, 0);
    // An index behind the end appends. A character does have a width, so the line has to be laid
    // out again.
    line.InsertNode(99, KVCharNode{0, 0, 0, u'c'});
    EXPECT_EQ(Text(&line), u"abc");
    EXPECT_NE(line.m_flags[2] & line_flag::kNeedsLayout, 0) << "a character needs layout";
    // The count reaches past the three nodes and is cut to what is there.
    line.RemoveNodes(0, 99);
    EXPECT_EQ(line.GetNodeCount(), 0);
}

TEST(KVLine, ParagraphTextAcrossLines)
{
    KVLineList list;
    KVLine* first = TextLine(u"ab", line_flag::kParaStart);
    // The first line becomes: generated 1, bookmark, a, b. Counting skips the first two, so the
    // paragraph has a b c d and its line feed, and the line after it is not reached.
    first->InsertNode(0, KVCharNode{0, node_flag::kGenerated, 0, u'1'});
    first->InsertNode(1, KVCharNode{node_kind::kBookmark, 1, 0, 2});
    list.AddTail(first);
    list.AddTail(TextLine(u"cd\n", line_flag::kParaEnd));
    list.AddTail(TextLine(u"next", line_flag::kParaStart | line_flag::kParaEnd));
    KVLine* second = list.GetNext(first);
    EXPECT_EQ(first->CountTextChars(nullptr, 0), 5) << "a b c d and the paragraph end";
    // Stops before node 1 of the second line, which leaves a, b and c.
    EXPECT_EQ(first->CountTextChars(second, 1), 3);
    CString all, part, numbered;
    // An end of -1 means up to the paragraph end, and other ranges leave out the end position: 1
    // to 3 gives bc across the line boundary. With TRUE generated characters count as well, so 0
    // to 2 becomes 1a.
    EXPECT_EQ(first->GetParagraphText(0, -1, all, FALSE), u"abcd\n");
    EXPECT_EQ(first->GetParagraphText(1, 3, part, FALSE), u"bc");
    EXPECT_EQ(first->GetParagraphText(0, 2, numbered, TRUE), u"1a");
}

TEST(KVLineList, FlowEndsWithATextFrameAndReachesThePage)
{
    for (BYTE kind : {frame_kind::kTextFrame, frame_kind::kBodyText}) {
        KVFrame frame;
        frame.m_kind = kind;
        frame.m_pContent = KVFrame::CreateContent(&frame, kind);
        KVLineList* lines = frame.GetLineList();
        ASSERT_NE(lines, nullptr);
        lines->AddTail(TextLine(u"a"));
        lines->AddTail(TextLine(u"b"));
        // Inside the list the flow is the plain order. At either end both frame kinds give null,
        // so the flow does not go on from this frame.
        EXPECT_EQ(lines->GetNextInFlow(lines->GetHead()), lines->GetTail());
        EXPECT_EQ(lines->GetNextInFlow(lines->GetTail()), nullptr) << int(kind);
        EXPECT_EQ(lines->GetPrevInFlow(lines->GetHead()), nullptr) << int(kind);
        auto* page = reinterpret_cast<KVPage*>(&frame);  // any address: only passed along
        frame.m_pPage = page;
        EXPECT_EQ(lines->GetHead()->GetPage(), page);
        // The address is not a real page, so it is taken out before the frame is destroyed.
        frame.m_pPage = nullptr;
    }
    // A line outside a list has no owner through which to reach a page, and must answer null.
    KVLine free;
    EXPECT_EQ(free.GetPage(), nullptr);
}

namespace {
// The look-up function receives a line and a number and no other context, so the frame it can find
// is kept in a global.
KVFrame* g_anchoredFrame = nullptr;
KVFrame* FindAnchoredFrame(const KVLine*, DWORD number)
{
    return g_anchoredFrame && g_anchoredFrame->m_frameNumber == number ? g_anchoredFrame : nullptr;
}
}  // namespace

TEST(KVLineList, DeletedLinesReleaseTheFramesAnchoredInThem)
{
    KVFrame frame;
    frame.m_frameNumber = 12;
    g_anchoredFrame = &frame;
    auto previous = FrameServices().findFrameByNumber;
    FrameServices().findFrameByNumber = &FindAnchoredFrame;
    // A line can be deleted through the list, through itself or together with all lines. Each way
    // has to look up frame 12 from the anchor node and reset its back pointer, which would
    // otherwise point at freed memory.
    for (int way = 0; way < 3; ++way) {
        KVLineList list;
        KVLine* line = TextLine(u"ab");
        line->InsertNode(1, KVCharNode{node_kind::kAnchor, 0, 0, 12});
        list.AddTail(line);
        // The link runs both ways: the node names the frame by number, and the frame holds the
        // line and node index. The test sets the second half itself.
        frame.m_pAnchorLine = line;
        frame.m_anchorIndex = 1;
        if (way == 0)
            list.UnlinkAndDelete(line);
        else if (way == 1)
            line->RemoveAndDelete();
        else
            list.DeleteAll();
        EXPECT_EQ(frame.m_pAnchorLine, nullptr) << way;
        EXPECT_EQ(frame.m_anchorIndex, 0) << way;
    }
    // The service is shared by the whole program, so leaving it would let later tests reach a
    // frame that no longer exists.
    FrameServices().findFrameByNumber = previous;
    g_anchoredFrame = nullptr;
}

namespace {
// Like the single frame above, but for several frames at once. A number not in the list gives
// null, which the line takes as an anchor whose frame is gone.
std::vector<KVFrame*> g_frames;
KVFrame* FindListedFrame(const KVLine*, DWORD number)
{
    for (KVFrame* f : g_frames)
        if (f->m_frameNumber == number)
            return f;
    return nullptr;
}
}  // namespace

TEST(KVLine, TableAnchors)
{
    KVFrame table1, table2, picture, floating;
    table1.m_kind = table2.m_kind = frame_kind::kTable;
    table1.m_frameNumber = 1;
    table2.m_frameNumber = 2;
    picture.m_kind = frame_kind::kRectangle;
    picture.m_frameNumber = 3;
    floating.m_kind = frame_kind::kRectangle;
    floating.m_frameNumber = 4;
    g_frames = {&table1, &table2, &picture, &floating};
    auto previous = FrameServices().findFrameByNumber;
    FrameServices().findFrameByNumber = &FindListedFrame;

    // x, gone(9), picture(3), table1, y, table2, floating(4)
    KVLine line;
    // Values below 10 become anchors holding that frame number, and the letters become plain
    // characters.
    for (DWORD v : {DWORD(u'x'), DWORD(9), DWORD(3), DWORD(1), DWORD(u'y'), DWORD(2), DWORD(4)})
        line.EnsureNodes().Add(KVCharNode{v < 10 ? node_kind::kAnchor : BYTE(0), 0, 0, v});
    // Linked in advance at its index in the full line, so the removal of an earlier node can be
    // seen in it.
    floating.m_pAnchorLine = &line;
    floating.m_anchorIndex = 6;
    line.m_position = 100;  // laid out: only forced look-ups see it
    EXPECT_EQ(line.FindTableFrame(FALSE), nullptr);
    line.MarkForLayout();

    // The search passes x, drops the anchor of the missing frame 9, passes the picture and stops
    // at table1. Without node 1 the line is x 3 1 y 2 4, so table1 is at index 2 and the floating
    // frame moves from 6 to 5. The search also writes line and index into the table it finds.
    EXPECT_EQ(line.FindTableFrame(FALSE), &table1);
    EXPECT_EQ(line.GetNodeCount(), 6) << "the anchor of the missing frame is removed";
    EXPECT_EQ(table1.m_pAnchorLine, &line);
    EXPECT_EQ(table1.m_anchorIndex, 2);
    EXPECT_EQ(floating.m_anchorIndex, 5) << "anchors behind the removed node move down";

    EXPECT_EQ(line.FindLastTableFrame(FALSE), &table2);
    EXPECT_EQ(table2.m_anchorIndex, 4);
    int found = -1;
    // Starts at y, index 3, and so passes over table1 and meets table2 at index 4.
    EXPECT_EQ(line.FindTableFrameFrom(3, FALSE, &found), &table2);
    EXPECT_EQ(found, 4);
    // The first argument counts extra nodes from the end. With 0 just the floating frame at index
    // 5 is looked at; with 1 the search reaches table2 at 4.
    EXPECT_EQ(line.FindTableFrameBackward(0, FALSE, &found), nullptr) << "only the last node";
    EXPECT_EQ(line.FindTableFrameBackward(1, FALSE, &found), &table2);
    CWordArray indexes;
    EXPECT_EQ(line.CollectTableAnchors(indexes, FALSE), 2);
    EXPECT_EQ(indexes[0], 2);
    EXPECT_EQ(indexes[1], 4);
    int at = -1;
    // These two take anchors of any frame kind, so they give the picture and the floating frame
    // and not the tables.
    EXPECT_EQ(line.GetFirstAnchorNode(&at)->value, 3u);
    EXPECT_EQ(line.GetLastAnchorNode(&at)->value, 4u);
    EXPECT_EQ(at, 5);

    // Moving table2 is refused. Moving table1 puts its anchor at index 0 and shifts x to 1.
    EXPECT_FALSE(line.MoveTableAnchorToStart(&table2));
    EXPECT_TRUE(line.MoveTableAnchorToStart(&table1));
    EXPECT_EQ(line.GetNode(0)->value, 1u);
    EXPECT_EQ(line.GetNode(1)->value, u'x');

    // With no look-up function, a frame that cannot be found proves nothing, so the anchor must
    // stay even in a forced search.
    FrameServices().findFrameByNumber = nullptr;
    KVLine keep;
    keep.EnsureNodes().Add(KVCharNode{node_kind::kAnchor, 0, 0, 9});
    EXPECT_EQ(keep.FindTableFrame(TRUE), nullptr);
    EXPECT_EQ(keep.GetNodeCount(), 1) << "without a way to find frames nothing is removed";
    FrameServices().findFrameByNumber = previous;
    g_frames.clear();
}
