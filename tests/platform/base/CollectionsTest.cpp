/*
 * Checks the array, list and map templates and their ready-made variants: growth, insertion and
 * removal, bad indexes and positions, and storing through CArchive. Two helpers carry the archive
 * tests: one serializes an object into memory and returns the bytes, the other loads an object
 * from such bytes, so that a test can compare the stored form exactly or feed in a damaged one.
 * The containers of object pointers hold just the pointers; objects created by a load are deleted
 * by the test that loaded them.
 */
#include "platform/base/Collections.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A plain element with no constructor, so zeros found after growth must come from the array.
struct Node8 {
    BYTE kind;
    BYTE flags;
    WORD attr;
    DWORD code;
};

// Copies through the const operator[], so a whole array can be compared with a vector in one
// check.
template <typename T, typename A> std::vector<T> Items(const CArray<T, A>& a)
{
    std::vector<T> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

std::vector<BYTE> StoredBytes(CObject& o)
{
    CMemFile file;
    {
        // The archive has its own buffer. It must end with this scope before the length is read,
        // or the last bytes would be missing.
        CArchive ar(&file, CArchive::store);
        o.Serialize(ar);
    }
    std::vector<BYTE> bytes(static_cast<size_t>(file.GetLength()));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    return bytes;
}

void LoadBytes(CObject& o, const std::vector<BYTE>& bytes)
{
    CMemFile file;
    file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
    // Writing leaves the position at the end; without going back, the archive would find nothing
    // to read.
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    o.Serialize(ar);
}

class ColTestItem : public CObject {
    // Loading an object pointer creates the object from its class record, which the serial macros
    // provide.
    DECLARE_SERIAL(ColTestItem)
public:
    void Serialize(CArchive& ar) override
    {
        if (ar.IsStoring())
            ar << value;
        else
            ar >> value;
    }
    WORD value = 0;
};
IMPLEMENT_SERIAL(ColTestItem, CObject, 0)

} // namespace

TEST(CArray, GrowingZeroFillsNewElements)
{
    CArray<Node8> nodes;
    nodes.SetSize(3, 10);
    nodes[1].code = 0x41;
    // Shrinking to one element and growing to four must not bring back the 0x41 written to element
    // 1, even if its memory was kept.
    nodes.SetSize(1);
    nodes.SetSize(4);
    for (INT_PTR i = 0; i < nodes.GetSize(); ++i)
        EXPECT_EQ(nodes[i].code, 0u) << i;

    CDWordArray words;
    // The array is empty, so elements 0 to 3 are filled with zeros to make room for index 4.
    words.SetAtGrow(4, 7);
    EXPECT_EQ(words.GetSize(), 5);
    EXPECT_EQ(words.GetUpperBound(), 4);
    EXPECT_EQ(Items(words), (std::vector<DWORD>{0, 0, 0, 0, 7}));
    EXPECT_EQ(words.Add(9), 5);
    // The size is 6: elements 6 and 7 become zero, then two 3s follow, giving 10.
    words.InsertAt(8, 3, 2); // past the end: grows with zeros, then inserts
    EXPECT_EQ(Items(words), (std::vector<DWORD>{0, 0, 0, 0, 7, 9, 0, 0, 3, 3}));
    words.SetSize(0);
    EXPECT_EQ(words.GetData(), nullptr);
}

TEST(CArray, InsertRemoveAppendAndCopy)
{
    CArray<int> a;
    for (int v : {1, 2, 3, 4})
        a.Add(v);
    a.InsertAt(1, 9);
    // Inserting gives 1, 9, 2, 3, 4; removing two from index 3 leaves 1, 9, 2.
    a.RemoveAt(3, 2);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 9, 2}));
    // Growing may move the storage that the argument refers to, so its value has to survive the
    // move. The next line depends on the same rule.
    a.Add(a[0]); // an element of the array itself
    a.SetAtGrow(6, a[1]);
    EXPECT_EQ(Items(a), (std::vector<int>{1, 9, 2, 1, 0, 0, 9}));
    CArray<int> b;
    b.Copy(a);
    // Append answers the index of the first element it added, which is the old size of 7.
    EXPECT_EQ(b.Append(a), 7);
    EXPECT_EQ(b.GetSize(), 14);
    b.InsertAt(0, &a);
    EXPECT_EQ(b.GetSize(), 21);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b.GetData()[6], 9);
    b.RemoveAll();
    EXPECT_TRUE(b.IsEmpty());
}

TEST(CArray, EveryIndexOutsideTheElementsThrows)
{
    CArray<int> a;
    a.SetSize(3);
    const CArray<int>& ca = a;
    // Each call is wrapped in a function so that one loop can run them all and name the one that
    // fails to throw.
    for (const auto& [name, call] :
         std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"GetAt -1", [&] { (void)ca.GetAt(-1); }},
             {"GetAt size", [&] { (void)ca.GetAt(3); }},
             {"operator[] size", [&] { (void)a[3]; }},
             {"const operator[] size", [&] { (void)ca[3]; }},
             {"ElementAt huge", [&] { (void)a.ElementAt(INT_PTR(1) << 40); }},
             {"SetAt size", [&] { a.SetAt(3, 1); }},
             {"SetAtGrow -1", [&] { a.SetAtGrow(-1, 1); }},
             {"SetSize -1", [&] { a.SetSize(-1); }},
             {"InsertAt -1", [&] { a.InsertAt(-1, 1); }},
             {"InsertAt count 0", [&] { a.InsertAt(0, 1, 0); }},
             {"RemoveAt past the end", [&] { a.RemoveAt(2, 2); }},
             {"RemoveAt -1", [&] { a.RemoveAt(-1); }},
         }) {
        // The huge index 1 << 40 has 32 zero low bits, so cutting it to 32 bits would make it look
        // like the valid index 0. RemoveAt(2, 2) starts inside the array but would end at 4, past
        // its size of 3.
        EXPECT_THROW(call(), CInvalidArgException) << name;
    }
    // A refused call leaves the size as it was.
    EXPECT_EQ(a.GetSize(), 3);
    CObArray empty;
    EXPECT_THROW((void)empty.GetAt(0), CInvalidArgException);
}

TEST(CStringArray, HoldsAndStoresStrings)
{
    CStringArray names;
    names.Add(u"가");
    names.Add(CString(u"bc"));
    // Only two strings are there, so index 2 is created as an empty string.
    names.SetAtGrow(3, u"d");
    EXPECT_EQ(names.GetSize(), 4);
    EXPECT_TRUE(names[2].IsEmpty());
    const std::vector<BYTE> bytes = StoredBytes(names);
    // The count is a WORD, low byte first. Each string is the mark FF FE FF, a length in UTF-16
    // units and the units themselves; an empty string stops after its length.
    EXPECT_EQ(bytes, (std::vector<BYTE>{0x04, 0x00,                                 // count
                                        0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xAC,         // 가
                                        0xFF, 0xFE, 0xFF, 0x02, 'b',  0,    'c', 0, // bc
                                        0xFF, 0xFE, 0xFF, 0x00,                     // empty
                                        0xFF, 0xFE, 0xFF, 0x01, 'd',  0}));         // d
    CStringArray back;
    LoadBytes(back, bytes);
    ASSERT_EQ(back.GetSize(), 4);
    EXPECT_EQ(back[0], CString(u"가"));
    EXPECT_EQ(back[3], CString(u"d"));
}

TEST(CArray, StoredPlainArraysAndObjectArraysRoundTrip)
{
    CWordArray words;
    words.Add(0x1234);
    words.Add(0xFFFF);
    // Plain elements follow the count directly, with no mark before each one.
    EXPECT_EQ(StoredBytes(words), (std::vector<BYTE>{0x02, 0x00, 0x34, 0x12, 0xFF, 0xFF}));

    ColTestItem item;
    item.value = 5;
    CObArray objects;
    // The same object goes in twice around a null. The archive must restore one shared object, so
    // back[2] equals back[0] and a single delete is right.
    objects.Add(&item);
    objects.Add(nullptr);
    objects.Add(&item);
    const std::vector<BYTE> bytes = StoredBytes(objects);
    CObArray back;
    LoadBytes(back, bytes);
    ASSERT_EQ(back.GetSize(), 3);
    ASSERT_NE(back[0], nullptr);
    EXPECT_EQ(static_cast<ColTestItem*>(back[0])->value, 5);
    EXPECT_EQ(back[1], nullptr);
    EXPECT_EQ(back[2], back[0]);
    delete back[0];
}

TEST(CArray, DamagedCountCostsOnlyTheBytesThere)
{
    // A count of 0xFFFFFFF0 bytes followed by two: the load ends with endOfFile, not an
    // allocation of four gigabytes.
    CByteArray bytes;
    try {
        // The leading 0xFFFF says that the count did not fit in a WORD and follows as a DWORD, low
        // byte first.
        LoadBytes(bytes, {0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0xFF, 1, 2});
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(CList, PositionsWalkInsertAndRemove)
{
    CStringList list;
    list.AddTail(u"b");
    list.AddHead(u"a");
    // This position is kept through the insertions around it and must go on naming the same
    // element.
    POSITION c = list.AddTail(u"c");
    list.InsertBefore(c, u"b2");
    list.InsertAfter(c, u"d");
    // With no position to insert after, the element goes to the tail.
    list.InsertAfter(nullptr, u"e");
    std::u16string forward;
    // GetNext returns the element at p and moves p on; p becomes null after the last element,
    // which ends the loop.
    for (POSITION p = list.GetHeadPosition(); p;)
        forward += list.GetNext(p).Str();
    EXPECT_EQ(forward, u"abb2cde");
    std::u16string backward;
    for (POSITION p = list.GetTailPosition(); p;)
        backward += list.GetPrev(p).Str();
    EXPECT_EQ(backward, u"edcb2ba");

    EXPECT_EQ(list.GetCount(), 6);
    EXPECT_EQ(list.Find(u"c"), c);
    // The search starts after the given position, so c does not find itself.
    EXPECT_EQ(list.Find(u"c", c), nullptr);
    EXPECT_EQ(list.FindIndex(3), c);
    EXPECT_EQ(list.FindIndex(6), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    // From here on c no longer names an element; d moves up to index 3.
    list.RemoveAt(c);
    EXPECT_EQ(list.GetAt(list.FindIndex(3)), CString(u"d"));
    EXPECT_EQ(list.RemoveHead(), CString(u"a"));
    EXPECT_EQ(list.RemoveTail(), CString(u"e"));
    EXPECT_EQ(list.GetHead(), CString(u"b"));
    EXPECT_EQ(list.GetTail(), CString(u"d"));
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

TEST(CList, BadPositionsAndEmptyListsThrow)
{
    CPtrList list;
    CPtrList other;
    int x = 0;
    // A real position, but of another list: the calls below must notice whose it is and not merely
    // test for null.
    POSITION foreign = other.AddTail(&x);
    EXPECT_THROW(list.GetHead(), CInvalidArgException);
    EXPECT_THROW(list.RemoveTail(), CInvalidArgException);
    // GetNext changes its argument, so the null has to be in a variable.
    POSITION none = nullptr;
    EXPECT_THROW(list.GetNext(none), CInvalidArgException);
    EXPECT_THROW(list.GetAt(foreign), CInvalidArgException);
    EXPECT_THROW(list.RemoveAt(foreign), CInvalidArgException);
    // The refused RemoveAt must not have touched the list that owns the position.
    EXPECT_EQ(other.GetCount(), 1);
}

TEST(CList, ObjectListStoresItsObjects)
{
    ColTestItem a, b;
    a.value = 1;
    b.value = 2;
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    // Pointers are found by address, not by the value of the object.
    EXPECT_EQ(list.Find(&b), list.GetTailPosition());
    CObList back;
    LoadBytes(back, StoredBytes(list));
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_EQ(static_cast<ColTestItem*>(back.GetHead())->value, 1);
    EXPECT_EQ(static_cast<ColTestItem*>(back.GetTail())->value, 2);
    // The loaded objects are new ones on the heap, unlike a and b, so they are deleted as they
    // leave the list.
    while (!back.IsEmpty())
        delete back.RemoveHead();
}

TEST(CMap, SetLookupRemoveAndIterate)
{
    CMap<WORD, WORD, CString, const CString&> map;
    map.SetAt(3, u"three");
    // Indexing with a missing key adds it. The SetAt below reuses key 3 and replaces its value, so
    // the count stays at 2.
    map[40] = u"forty";
    map.SetAt(3, u"drei");
    CString value;
    EXPECT_TRUE(map.Lookup(3, value));
    EXPECT_EQ(value, CString(u"drei"));
    EXPECT_FALSE(map.Lookup(4, value));
    EXPECT_EQ(map.GetCount(), 2);

    int seen = 0;
    // GetNextAssoc moves p on and sets it to null after the last pair. The order of the pairs is
    // not fixed, so the loop accepts either key.
    for (POSITION p = map.GetStartPosition(); p;) {
        WORD key;
        map.GetNextAssoc(p, key, value);
        EXPECT_TRUE(key == 3 || key == 40);
        ++seen;
    }
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(map.RemoveKey(3));
    EXPECT_FALSE(map.RemoveKey(3));
    EXPECT_EQ(map.GetCount(), 1);

    CMap<CString, const CString&, int, int> byName;
    byName[CString(u"가")] = 1;
    int n = 0;
    // The key is a different CString with the same text, so keys must be hashed and compared by
    // content and not by address.
    EXPECT_TRUE(byName.Lookup(CString(u"가"), n));
    EXPECT_EQ(n, 1);
}

TEST(CArray, ArraysOfDerivedPointersCheckWhatTheyLoad)
{
    ColTestItem item;
    CArray<ColTestItem*, ColTestItem*> items;
    items.Add(&item);
    CArray<ColTestItem*, ColTestItem*> back;
    LoadBytes(back, StoredBytes(items));
    ASSERT_EQ(back.GetSize(), 1);
    delete back[0];

    // A string array stored where items are expected: not an object of the element class.
    CObList strings;
    CStringList* list = new CStringList;
    strings.AddTail(list);
    try {
        // The list's stored form is close enough to the array's for the load to reach the object,
        // whose class then fails the check against ColTestItem.
        LoadBytes(back, StoredBytes(strings));
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
    delete list;
}
