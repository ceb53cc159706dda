/*
 * Pins down the byte format of CArchive against byte lists written out by hand, so that a change
 * made alike to storing and loading still shows. The tests store through a callback into a memory
 * file and compare the bytes, then run another callback over a loading archive of those or of
 * damaged bytes. Failures are compared by the cause code of the exception. The small serializable
 * classes exist for the object tests, which depend on their exact names, schemas and stored
 * fields. Objects created by a load belong to the test, which must delete them, because a count of
 * live items is shared by the tests.
 */
#include "platform/base/CArchive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/CFile.h"

namespace {

using Bytes = std::vector<BYTE>;

// The bytes a storing archive writes through fn.
Bytes Stored(const std::function<void(CArchive&)>& fn, int bufSize = 4096)
{
    // The file is declared outside the archive's block because it has to outlive the archive and
    // is read back afterwards. A smaller bufSize lets a test force the data through several buffer
    // fills.
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store, bufSize);
        fn(ar);
        // Closing writes out what is still in the buffer. The length taken below would otherwise
        // miss those bytes.
        ar.Close();
    }
    Bytes bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

// Runs fn over a loading archive of bytes.
void Loaded(const Bytes& bytes, const std::function<void(CArchive&)>& fn)
{
    // An exception from fn passes through to the caller, which is how the failure tests see it.
    // The file and archive end with this call, so objects that fn loads must be deleted or handed
    // on by fn itself.
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete);
    fn(ar);
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Ascii(const char* s)
{
    return Bytes(s, s + std::strlen(s));
}

// Answers -1 when fn ends normally, so a test that expects a cause fails if nothing was thrown. An
// exception of another type is not caught here and goes on to the test.
int ArchiveCause(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// Serializable test classes: an item with one value, a class derived from it, and an unrelated
// class. The item counts its live instances so that the tests see what a failed load leaves.
int g_liveItems = 0;

// Both constructors and the destructor keep g_liveItems in step, also for the derived class, whose
// objects pass through them. The stored form is just the four bytes of value; loadedSchema records
// what the archive reported during loading and is not stored.
class ArcTestItem : public CObject {
    DECLARE_SERIAL(ArcTestItem)
public:
    ArcTestItem() { ++g_liveItems; }
    explicit ArcTestItem(LONG v) : value(v) { ++g_liveItems; }
    ~ArcTestItem() override { --g_liveItems; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring()) {
            ar << value;
        } else {
            loadedSchema = ar.GetObjectSchema();
            ar >> value;
        }
    }
    LONG value = 0;
    UINT loadedSchema = 0;
};
// The schema 1 given here is the 01 00 in the expected class records. Changing it breaks those
// byte lists, and the damaged-data test counts on a stored schema of 2 being refused.
IMPLEMENT_SERIAL(ArcTestItem, CObject, 1)

class ArcTestDerived : public ArcTestItem {
    // Adds no Serialize of its own, so it is stored with the item's four bytes but under its own
    // class name.
    DECLARE_SERIAL(ArcTestDerived)
};
IMPLEMENT_SERIAL(ArcTestDerived, ArcTestItem, 1)

class ArcTestOther : public CObject {
    DECLARE_SERIAL(ArcTestOther)
public:
    // Stores no data of its own, so an object of this class is nothing but its tag in the stream.
    // The expected bytes can then end straight after the class name.
    void Serialize(CArchive& ar) override
    {
        if (ar.IsLoading())
            loadedSchema = ar.GetObjectSchema();
    }
    UINT loadedSchema = 0;
};
// The versionable flag lets stored schemas other than 3 load; the number 3 is what goes into the
// stream.
IMPLEMENT_SERIAL(ArcTestOther, CObject, VERSIONABLE_SCHEMA | 3)

// Holds a child object, to see nesting and back-references.
class ArcTestNode : public CObject {
    DECLARE_SERIAL(ArcTestNode)
public:
    // The node owns its child. A test that loads a node and also holds the child's pointer must
    // delete the node alone.
    ~ArcTestNode() override { delete child; }
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << child;
        else
            ar >> child;
    }
    ArcTestItem* child = nullptr;
};
IMPLEMENT_SERIAL(ArcTestNode, CObject, 0)

class ArcTestDynamic : public CObject {
    // Has run-time class information but no serial support, so it serves as the class that can be
    // neither stored nor created by a load.
    DECLARE_DYNAMIC(ArcTestDynamic)
};
IMPLEMENT_DYNAMIC(ArcTestDynamic, CObject)

const Bytes kItemClass = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00}, Ascii("ArcTestItem")});

} // namespace

// One row of the scalar table: write produces the bytes, expected is their exact form, and
// readsBack reads a value from them and says whether it matches.
struct ScalarCase {
    const char* name;
    std::function<void(CArchive&)> write;
    Bytes expected;
    std::function<bool(CArchive&)> readsBack;
};

TEST(CArchive, ScalarsAreLittleEndian)
{
    // Builds a reader for the type of the value passed in, so the row BYTE(0xA5) extracts a BYTE.
    // The value is captured by copy because the returned lambda outlives this call. Comparing with
    // memcmp checks floating-point values by their bits.
    auto readsAs = [](auto expected) {
        return [expected](CArchive& ar) {
            decltype(expected) v{};
            ar >> v;
            return std::memcmp(&v, &expected, sizeof v) == 0;
        };
    };
    // The negative rows show sign extension over the full width: -300 is 0xFFFFFED4, stored as D4
    // FE FF FF. The bool row writes two values but reads back just the first. The casts matter,
    // since the type of the operand picks the operator and with it the number of bytes.
    for (const auto& c : std::initializer_list<ScalarCase>{
             {"BYTE", [](CArchive& ar) { ar << BYTE(0xA5); }, {0xA5}, readsAs(BYTE(0xA5))},
             {"char", [](CArchive& ar) { ar << char(-2); }, {0xFE}, readsAs(char(-2))},
             {"bool", [](CArchive& ar) { ar << true << false; }, {1, 0}, readsAs(true)},
             {"WORD",
              [](CArchive& ar) { ar << WORD(0x1234); },
              {0x34, 0x12},
              readsAs(WORD(0x1234))},
             {"SHORT", [](CArchive& ar) { ar << SHORT(-2); }, {0xFE, 0xFF}, readsAs(SHORT(-2))},
             {"WCHAR", [](CArchive& ar) { ar << u'가'; }, {0x00, 0xAC}, readsAs(u'가')},
             {"DWORD",
              [](CArchive& ar) { ar << DWORD(0x12345678); },
              {0x78, 0x56, 0x34, 0x12},
              readsAs(DWORD(0x12345678))},
             {"LONG",
              [](CArchive& ar) { ar << LONG(-2); },
              {0xFE, 0xFF, 0xFF, 0xFF},
              readsAs(LONG(-2))},
             {"INT",
              [](CArchive& ar) { ar << INT(-300); },
              {0xD4, 0xFE, 0xFF, 0xFF},
              readsAs(INT(-300))},
             {"UINT",
              [](CArchive& ar) { ar << UINT(0x80000001u); },
              {0x01, 0x00, 0x00, 0x80},
              readsAs(UINT(0x80000001u))},
             {"float", [](CArchive& ar) { ar << 1.5f; }, {0x00, 0x00, 0xC0, 0x3F}, readsAs(1.5f)},
             {"double",
              [](CArchive& ar) { ar << -2.0; },
              {0, 0, 0, 0, 0, 0, 0x00, 0xC0},
              readsAs(-2.0)},
             {"LONGLONG",
              [](CArchive& ar) { ar << LONGLONG(-2); },
              {0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
              readsAs(LONGLONG(-2))},
             {"ULONGLONG",
              [](CArchive& ar) { ar << ULONGLONG(0x0102030405060708ull); },
              {8, 7, 6, 5, 4, 3, 2, 1},
              readsAs(ULONGLONG(0x0102030405060708ull))},
         }) {
        Bytes bytes = Stored(c.write);
        EXPECT_EQ(bytes, c.expected) << c.name;
        Loaded(bytes, [&](CArchive& ar) { EXPECT_TRUE(c.readsBack(ar)) << c.name; });
    }
}

TEST(CArchive, ScalarPastTheEndThrowsEndOfFile)
{
    // Three of the four bytes are there, and the read must still throw instead of giving a partly
    // filled value. The second check covers data that is empty from the start.
    EXPECT_EQ(ArchiveCause([] {
                  Loaded({0x01, 0x02, 0x03}, [](CArchive& ar) {
                      DWORD d;
                      ar >> d;
                  });
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(ArchiveCause([] {
                  Loaded({}, [](CArchive& ar) {
                      BYTE b;
                      ar >> b;
                  });
              }),
              CArchiveException::endOfFile);
}

TEST(CArchive, RawReadAnswersTheBytesThereWithoutThrowing)
{
    // Unlike the typed operators, Read reports a shortage through its count: 3 of the 8 bytes
    // asked for, then 0 at the end. Callers have to compare the count themselves.
    Loaded({1, 2, 3}, [](CArchive& ar) {
        BYTE buf[8] = {};
        EXPECT_EQ(ar.Read(buf, 8), 3u);
        EXPECT_EQ(buf[2], 3);
        EXPECT_EQ(ar.Read(buf, 8), 0u);
    });
}

// The prefix is everything before the text: the marker FF FE FF and then the length field in its
// one-, three- or seven-byte form.
struct StringCase {
    int length;
    Bytes prefix;
};

TEST(CArchive, StringsCarryTheUtf16MarkerAndTheLengthEscapes)
{
    // The lengths sit on both sides of each change of form. Up to 254 one byte is enough; 255
    // becomes FF and a word; from 65534 on it is FF, FF FF and a dword. The word form stops at
    // 65533 because FF followed by FE FF is the marker itself, so a length of 65534 in a word
    // would be mistaken for it.
    for (const auto& [length, prefix] : std::initializer_list<StringCase>{
             {0, {0xFF, 0xFE, 0xFF, 0x00}},
             {1, {0xFF, 0xFE, 0xFF, 0x01}},
             {254, {0xFF, 0xFE, 0xFF, 0xFE}},
             {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
             {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
             {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
             {65535, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
         }) {
        CString s;
        for (int i = 0; i < length; ++i)
            s += static_cast<char16_t>(u'a' + i % 26);
        Bytes bytes = Stored([&](CArchive& ar) { ar << s; });
        Bytes expected = prefix;
        // The length counts UTF-16 units, not bytes, so a string of 254 units has 508 bytes of
        // text after its prefix.
        for (int i = 0; i < length; ++i) {
            expected.push_back(static_cast<BYTE>('a' + i % 26));
            expected.push_back(0);
        }
        EXPECT_EQ(bytes, expected) << length;
        const auto shownLength = length;  // lambdas may not capture structured bindings on every compiler
        Loaded(bytes, [&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back, s) << shownLength;
        });
    }
}

TEST(CArchive, Utf16StringByteForByte)
{
    // The two syllables are U+D55C and U+AE00, stored low byte first as 5C D5 and 00 AE. With the
    // space and the letter that makes four units, hence the length byte 04.
    Bytes bytes = Stored([](CArchive& ar) { ar << CString(u"한글 A"); });
    EXPECT_EQ(bytes,
              (Bytes{0xFF, 0xFE, 0xFF, 0x04, 0x5C, 0xD5, 0x00, 0xAE, 0x20, 0x00, 0x41, 0x00}));
}

// The stored bytes carry no marker, and text is what they must become after conversion to UTF-16.
struct NarrowCase {
    Bytes stored;
    const char16_t* text;
};

TEST(CArchive, NarrowStringsWithoutTheMarkerReadAsCodePage949)
{
    // FF announces a word length, and 2C 01 is 0x012C, or 300. Without the marker the length
    // counts bytes: the third case below has length 4 and gives two characters, B0 A1 and C7 D1.
    Bytes longNarrow = {0xFF, 0x2C, 0x01};
    longNarrow.insert(longNarrow.end(), 300, 'x');
    const std::u16string longText(300, u'x');
    for (const auto& [stored, text] : std::initializer_list<NarrowCase>{
             {{0x00}, u""},
             {Concat({{0x05}, Ascii("hello")}), u"hello"},
             {{0x04, 0xB0, 0xA1, 0xC7, 0xD1}, u"가한"},
             {longNarrow, longText.c_str()},
         }) {
        const CString expectedText(text);
        Loaded(stored, [&](CArchive& ar) {
            CString back;
            ar >> back;
            EXPECT_EQ(back, expectedText);
        });
    }
}

TEST(CArchive, CutShortStringThrowsEndOfFile)
{
    // The data ends at a different point in each case: inside the text, where three units need six
    // bytes and three are there; inside the marker; after a dword length of FFFFFFFF with no text
    // behind it; and inside a narrow string that promises nine bytes and has one.
    for (const Bytes& stored :
         {Bytes{0xFF, 0xFE, 0xFF, 0x03, 0x41, 0x00, 0x42}, Bytes{0xFF, 0xFE},
          Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes{0x09, 'a'}}) {
        EXPECT_EQ(ArchiveCause([&] {
                      Loaded(stored, [](CArchive& ar) {
                          CString s;
                          ar >> s;
                      });
                  }),
                  CArchiveException::endOfFile);
    }
}

TEST(CArchive, CountsUseAWordOrTheDwordEscape)
{
    // A count of 0xFFFE still fits the word form, since for counts only FFFF is the escape. This
    // differs from string lengths, where FFFE is taken by the marker.
    EXPECT_EQ(Stored([](CArchive& ar) { ar.WriteCount(0xFFFE); }), (Bytes{0xFE, 0xFF}));
    EXPECT_EQ(Stored([](CArchive& ar) { ar.WriteCount(0xFFFF); }),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    // After the escape, 00 00 01 00 is the dword 0x00010000, the first count that needs more than
    // 16 bits.
    Loaded({0xFF, 0xFF, 0x00, 0x00, 0x01, 0x00},
           [](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), 0x10000u); });
}

TEST(CArchive, ObjectsOfOneClassAndTheSameObjectTwice)
{
    ArcTestItem a(0x11), b(0x22);
    Bytes bytes =
        Stored([&](CArchive& ar) { ar << &a << &b << &a << static_cast<CObject*>(nullptr); });
    // Classes and objects share one numbering that starts at 1 in order of first appearance: the
    // class is 1, a is 2 and b is 3. A tag with the high bit set names a class, so 0x8001 means a
    // new object of class 1, while a plain 0x0002 refers back to a. Null is tag 0 and takes no
    // number.
    const Bytes expected = Concat({kItemClass,
                                   {0x11, 0, 0, 0}, // a, object 2
                                   {0x01, 0x80},    // the class by index 1
                                   {0x22, 0, 0, 0}, // b, object 3
                                   {0x02, 0x00},    // a again
                                   {0x00, 0x00}});  // null
    EXPECT_EQ(bytes, expected);

    Loaded(bytes, [](CArchive& ar) {
        ArcTestItem* first = nullptr;
        ArcTestItem* second = nullptr;
        ArcTestItem* third = nullptr;
        // Fourth starts out pointing at a real object, so the null check further down proves that
        // the load overwrote it.
        ArcTestItem sentinel;
        CObject* fourth = &sentinel;
        ar >> first >> second >> third >> fourth;
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(first->value, 0x11);
        EXPECT_EQ(second->value, 0x22);
        EXPECT_EQ(first->loadedSchema, 1u);
        EXPECT_EQ(third, first);
        EXPECT_EQ(fourth, nullptr);
        // Third is the same object as first, so it must not be deleted again.
        delete first;
        delete second;
    });
}

TEST(CArchive, NestedObjectsReferBackAcrossLevels)
{
    // The child is held through a pointer to its base class but must be stored under its run-time
    // class, ArcTestDerived. The node takes its number before its own data is written, which is
    // why it is 2 and the child, reached from inside it, is 4.
    ArcTestNode node;
    node.child = new ArcTestDerived;
    node.child->value = 7;
    Bytes bytes = Stored([&](CArchive& ar) { ar << &node << node.child; });
    const Bytes expected = Concat({{0xFF, 0xFF, 0x00, 0x00, 0x0B, 0x00},
                                   Ascii("ArcTestNode"),
                                   {0xFF, 0xFF, 0x01, 0x00, 0x0E, 0x00},
                                   Ascii("ArcTestDerived"),
                                   {0x07, 0, 0, 0},
                                   {0x04, 0x00}}); // node 1 class, 2 node, 3 class, 4 child
    EXPECT_EQ(bytes, expected);
    Loaded(bytes, [](CArchive& ar) {
        ArcTestNode* n = nullptr;
        ArcTestItem* child = nullptr;
        // The second read meets only the back-reference, so it must give the pointer that the node
        // already holds instead of a copy.
        ar >> n >> child;
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(child, n->child);
        EXPECT_TRUE(child->IsKindOf(RUNTIME_CLASS(ArcTestDerived)));
        delete n;
    });
}

TEST(CArchive, LargeIndexesUseTheDwordEscape)
{
    // The class takes number 1, so this many items bring the last one to 0x7FFF. As a plain word
    // tag that value is itself the escape for a dword, so it is the first number that cannot be
    // written short.
    constexpr int kCount = 0x7FFE; // objects 2 .. 0x7FFF
    std::vector<ArcTestItem> items(kCount);
    ArcTestOther o1, o2;
    Bytes bytes = Stored([&](CArchive& ar) {
        for (auto& item : items)
            ar << &item;
        ar << &items.back() << &o1 << &o2;
    });
    // ArcTestOther becomes entry 0x8000 and o1 entry 0x8001. The tag for o2 therefore needs the
    // escape and a dword whose class bit is the top one: 0x80000000 with 0x8000 is 0x80008000,
    // stored as 00 80 00 80. A new class is still announced by the word FFFF, however large the
    // numbers have grown.
    const Bytes tail = Concat({{0xFF, 0x7F, 0xFF, 0x7F, 0x00, 0x00}, // back to 0x7FFF
                               {0xFF, 0xFF, 0x03, 0x00, 0x0C, 0x00},
                               Ascii("ArcTestOther"),
                               {0xFF, 0x7F, 0x00, 0x80, 0x00, 0x80}}); // class 0x8000
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_EQ(Bytes(bytes.end() - static_cast<ptrdiff_t>(tail.size()), bytes.end()), tail);

    // No class is asked for in these reads because the stream mixes two. The entry at kCount is
    // the repeated last item, so the deletes below skip it and take the two after it separately.
    Loaded(bytes, [&](CArchive& ar) {
        std::vector<CObject*> loaded;
        for (int i = 0; i < kCount + 3; ++i)
            loaded.push_back(ar.ReadObject(nullptr));
        EXPECT_EQ(loaded[kCount], loaded[kCount - 1]);
        EXPECT_TRUE(loaded[kCount + 2]->IsKindOf(RUNTIME_CLASS(ArcTestOther)));
        EXPECT_NE(loaded[kCount + 1], loaded[kCount + 2]);
        for (int i = 0; i < kCount; ++i)
            delete loaded[i];
        delete loaded[kCount + 1];
        delete loaded[kCount + 2];
    });
}

// The name labels a failure, and cause is the code that the exception must carry, so failing for a
// different reason also counts as an error.
struct BadObjectCase {
    const char* name;
    Bytes stored;
    int cause;
};

TEST(CArchive, DamagedObjectDataThrowsItsCause)
{
    const Bytes otherClass = Concat({{0xFF, 0xFF, 0x03, 0x00, 0x0C, 0x00}, Ascii("ArcTestOther")});
    // With nothing read yet, the tags 0x8005 and 0x0003 point past the end of the numbering, and
    // 0x8000 names class 0, which does not exist. In the case of an index naming a class, one item
    // loads completely and the next tag, 0x0001, refers to the entry that holds the class. The
    // last case has two of the value's four bytes, so it fails after the item has been created.
    for (const auto& [name, stored, cause] : std::initializer_list<BadObjectCase>{
             {"wrong expected class", otherClass, CArchiveException::badClass},
             {"unknown class", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x07, 0x00}, Ascii("NoSuchX")}),
              CArchiveException::badClass},
             {"name too long", Concat({{0xFF, 0xFF, 0x01, 0x00, 0x40, 0x00}, Bytes(64, 'A')}),
              CArchiveException::badClass},
             {"not serializable",
              Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x0E, 0x00}, Ascii("ArcTestDynamic")}),
              CArchiveException::badClass},
             {"other schema", Concat({{0xFF, 0xFF, 0x02, 0x00, 0x0B, 0x00}, Ascii("ArcTestItem")}),
              CArchiveException::badSchema},
             {"class index not read", {0x05, 0x80}, CArchiveException::badIndex},
             {"class index zero", {0x00, 0x80}, CArchiveException::badIndex},
             {"object index not read", {0x03, 0x00}, CArchiveException::badIndex},
             {"object index naming a class", Concat({kItemClass, {1, 0, 0, 0}, {0x01, 0x00}}),
              CArchiveException::badIndex},
             {"cut in the tag", {0xFF}, CArchiveException::endOfFile},
             {"cut in the schema", {0xFF, 0xFF, 0x01}, CArchiveException::endOfFile},
             {"cut in the object", Concat({kItemClass, {0x11, 0x00}}),
              CArchiveException::endOfFile},
         }) {
        // Taken anew for each case, so a leak in one row does not make the following rows fail.
        const int before = g_liveItems;
        const auto& storedBytes = stored;
        EXPECT_EQ(ArchiveCause([&] {
                      Loaded(storedBytes, [](CArchive& ar) {
                          // Every case reads items; the last one reads a second object after a
                          // first.
                          CObject* first = ar.ReadObject(RUNTIME_CLASS(ArcTestItem));
                          CObject* second = nullptr;
                          try {
                              second = ar.ReadObject(RUNTIME_CLASS(ArcTestItem));
                          } catch (...) {
                              // When the second read throws, the first item is already the test's
                              // own. Without this delete it would count as an object left behind
                              // by the archive.
                              delete first;
                              throw;
                          }
                          delete first;
                          delete second;
                      });
                  }),
                  cause)
            << name;
        EXPECT_EQ(g_liveItems, before) << name << ": a failed load leaves no object behind";
    }
}

TEST(CArchive, VersionableSchemaLoadsAnyStoredSchema)
{
    // The stored schema is 7 while the class declares 3. The second object has just the class tag
    // 0x8001 and no schema of its own, so its 7 must come from what was kept with the class when
    // it was first read.
    const Bytes stored =
        Concat({{0xFF, 0xFF, 0x07, 0x00, 0x0C, 0x00}, Ascii("ArcTestOther"), {0x01, 0x80}});
    Loaded(stored, [](CArchive& ar) {
        auto* a = static_cast<ArcTestOther*>(ar.ReadObject(RUNTIME_CLASS(ArcTestOther)));
        auto* b = static_cast<ArcTestOther*>(ar.ReadObject(RUNTIME_CLASS(ArcTestOther)));
        EXPECT_EQ(a->loadedSchema, 7u);
        EXPECT_EQ(b->loadedSchema, 7u);
        delete a;
        delete b;
    });
    // The schema word written is the low half of the class's schema.
    ArcTestOther o;
    EXPECT_EQ(Stored([&](CArchive& ar) { ar << &o; }),
              Concat({{0xFF, 0xFF, 0x03, 0x00, 0x0C, 0x00}, Ascii("ArcTestOther")}));
}

TEST(CArchive, WritingAnObjectWithoutSchemaIsNotSupported)
{
    ArcTestDynamic d;
    // This is a different exception type from CArchiveException, so ArchiveCause would not catch
    // it and the throw is checked directly.
    EXPECT_THROW(Stored([&](CArchive& ar) { ar << &d; }), CNotSupportedException);
}

TEST(CArchive, DirectionIsChecked)
{
    // The two bytes supplied would be enough for a WORD, so running out of data cannot be the
    // reason for the failure; using the wrong operator is.
    EXPECT_EQ(ArchiveCause([] {
                  Loaded({1, 2}, [](CArchive& ar) { ar << WORD(1); });
              }),
              CArchiveException::readOnly);
    EXPECT_EQ(ArchiveCause([] {
                  Stored([](CArchive& ar) {
                      WORD w;
                      ar >> w;
                  });
              }),
              CArchiveException::writeOnly);
}

TEST(CArchive, NoFlushOnDeleteLeavesTheBufferUnwritten)
{
    CMemFile file;
    {
        // The archive is destroyed without Close on purpose. The four bytes are still in its
        // buffer and are dropped, so the file stays empty; in the second block the destructor
        // writes them.
        CArchive ar(&file, CArchive::store | CArchive::bNoFlushOnDelete);
        ar << DWORD(1);
    }
    EXPECT_EQ(file.GetLength(), 0u);
    {
        CArchive ar(&file, CArchive::store);
        ar << DWORD(1);
    }
    EXPECT_EQ(file.GetLength(), 4u);
}

TEST(CArchive, DataLargerThanTheBufferPassesThroughUnchanged)
{
    Bytes big(1000);
    // Since 7 is odd, no two positions less than 256 apart hold the same value, so a lost or
    // repeated block of 128 bytes shows up in the comparison.
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<BYTE>(i * 7);
    // The single byte is still waiting in the buffer when the large block arrives and must reach
    // the file before it, and the word must follow it. That makes 1 + 1000 + 2 = 1003 bytes.
    Bytes bytes = Stored(
        [&](CArchive& ar) {
            ar << BYTE(9);
            ar.Write(big.data(), static_cast<UINT>(big.size()));
            ar << WORD(0xBEEF);
        },
        128);
    ASSERT_EQ(bytes.size(), 1003u);
    EXPECT_EQ(bytes[0], 9);
    EXPECT_TRUE(std::equal(big.begin(), big.end(), bytes.begin() + 1));
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    file.SeekToBegin();
    // The same small buffer is used for loading, so the 1000-byte read starts in the middle of a
    // buffer and runs far past it.
    CArchive ar(&file, CArchive::load, 128);
    BYTE b;
    Bytes back(1000);
    WORD w;
    ar >> b;
    EXPECT_EQ(ar.Read(back.data(), 1000), 1000u);
    ar >> w;
    EXPECT_EQ(back, big);
    EXPECT_EQ(w, 0xBEEF);
}

TEST(CArchive, ClosingALoadLeavesTheFileWhereTheArchiveStopped)
{
    CMemFile file;
    const BYTE data[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    file.Write(data, 10);
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    WORD w;
    ar >> w;
    // The archive may have read ahead into its buffer, so Close has to move the file back to just
    // after the two bytes consumed. Code that goes on reading from the file depends on this. Close
    // also detaches the archive from the file, which stays open.
    ar.Close();
    EXPECT_EQ(file.GetPosition(), 2u);
    EXPECT_EQ(ar.GetFile(), nullptr);
}

namespace {
// A peek gives the bytes the next read gives, across a refill of the smallest buffer, and
// fewer at the end of the data; it never consumes anything and refuses more than it can hold.
TEST(CArchivePeek, ShowsTheNextBytesWithoutTakingThem)
{
    Bytes data(300);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i);
    CMemFile file;
    file.Write(data.data(), static_cast<UINT>(data.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load | CArchive::bNoFlushOnDelete, 128);
    // Taking 126 bytes of a 128-byte buffer leaves two, so the peek of eight has to fetch more
    // without losing those two.
    Bytes skip(126);
    ASSERT_EQ(ar.Read(skip.data(), 126), 126u);
    BYTE peeked[8] = {};
    ASSERT_EQ(ar.Peek(peeked, 8), 8u) << "two bytes buffered, six more fetched";
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(peeked[i], static_cast<BYTE>(126 + i));
    DWORD next = 0;
    ar >> next;
    EXPECT_EQ(next, 0x81807F7Eu) << "the peeked bytes are still there";
    // 126 skipped, 4 taken by the DWORD and 170 here make up the 300, so the next peek stands
    // exactly at the end.
    Bytes rest(170);
    ASSERT_EQ(ar.Read(rest.data(), 170), 170u);
    EXPECT_EQ(ar.Peek(peeked, 4), 0u) << "at the end nothing is left";
    EXPECT_EQ(ar.Peek(peeked, 0), 0u);
    // The data is used up by now, and a peek of permitted size would simply answer 0. The throw
    // therefore comes from the size asked for.
    BYTE big[CArchive::kMaxPeek + 1];
    EXPECT_THROW(ar.Peek(big, CArchive::kMaxPeek + 1), CException);
}
}  // namespace
