/*
 * Checks how a table of document fields is written to and read from an archive, mostly by
 * comparing stored bytes with records built by hand. BaseBody, Units and TableHead make the
 * pieces, Record wraps them with a tag, Load feeds them to Serialize, and StoredTable writes a
 * table back for comparison. Other tests cover lookup by number, the factory that maps a kind to a
 * class, and damaged input, where a RecordingMessageBoxPresenter is created before the failing
 * load so that the error box is captured.
 */
#include "docmodel/KVFieldArray.h"

#include <gtest/gtest.h>

#include <string>

#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFieldServices.h"
#include "docmodel/KVStyleAttArray.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"
#include "TextModelTestSupport.h"

using textmodel_test::Concat;
using textmodel_test::Load;
using textmodel_test::Record;
using textmodel_test::Stored;

namespace {

// Lays out the 24-byte body of a base field record: kind, number, data length n, result length r,
// three string lengths and a closing zero word. All lengths count 16-bit units, not bytes, and the
// matching contents go in the extra block in the order string1, string2, string3, data, result.
std::vector<BYTE> BaseBody(DWORD kind, LONG number, DWORD n, DWORD r, WORD l1 = 0, WORD l2 = 0,
                           WORD l3 = 0)
{
    ByteWriter w;
    w.U32(kind); w.I32(number); w.U32(n); w.U32(r); w.U16(l1); w.U16(l2); w.U16(l3); w.U16(0);
    return w.Take();
}

// Writes the characters without a terminator, because the lengths in the record body say where
// each text ends.
std::vector<BYTE> Units(std::u16string_view text)
{
    ByteWriter w;
    for (char16_t c : text)
        w.U16(c);
    return w.Take();
}

std::vector<BYTE> TableHead(DWORD count)
{
    ByteWriter w;
    w.U32(count);
    return Record(KVFieldArray::kRecordTag, w.Take());
}

// The const_cast is needed because Serialize serves both directions and so is not const; here the
// archive is storing, so the table is only read.
std::vector<BYTE> StoredTable(const KVFieldArray& table)
{
    return Stored([&](CArchive& ar) { const_cast<KVFieldArray&>(table).Serialize(ar); });
}

// A fake owner: the tests only pass its address through.
CKivDoc* FakeOwner() { return reinterpret_cast<CKivDoc*>(0x1000); }

}  // namespace

// A table is never empty after construction: index 0 already holds a plain field with number 0,
// which is why later tests find their own fields from index 1 on.
TEST(KVFieldArray, NewTableStoresOnePlainField)
{
    KVFieldArray table;
    ASSERT_EQ(table.GetSize(), 1);
    EXPECT_EQ(table.GetAt(0)->GetKind(), KVField::kPlainKind);
    EXPECT_EQ(table.GetAt(0)->GetNumber(), 0);
    EXPECT_EQ(StoredTable(table),
              Concat({TableHead(1), Record(0x11010301, BaseBody(0x11010301, 0, 0, 0))}));
}

TEST(KVFieldArray, UnknownKindsLoadAsPlainFields)
{
    // 0x11010300 and 0x11010312 sit just outside the known range 0x11010301 to 0x11010311. The
    // unknown kind is not kept: the field is stored again as 0x11010301, while its number 7
    // survives.
    for (DWORD kind : {0u, 0x11010300u, 0x11010312u, 0xFFFFFFFFu}) {
        KVFieldArray table;
        Load(Concat({TableHead(1), Record(0x11010301, BaseBody(kind, 7, 0, 0))}),
             [&](CArchive& ar) { table.Serialize(ar); });
        ASSERT_EQ(table.GetSize(), 1);
        EXPECT_EQ(table.GetAt(0)->GetRuntimeClass(), RUNTIME_CLASS(KVField)) << kind;
        EXPECT_EQ(table.GetAt(0)->GetNumber(), 7);
        EXPECT_EQ(StoredTable(table),
                  Concat({TableHead(1), Record(0x11010301, BaseBody(0x11010301, 7, 0, 0))}));
    }
}

TEST(KVField, BaseRecordKeepsStringsDataAndResult)
{
    // The three data values fill six bytes, matching a data length of 3 units. The explicit length
    // 3 on the last view keeps the zero inside "R\0s", which would otherwise end the text after
    // one character.
    std::vector<BYTE> extra = Concat({Units(u"HyperLink"), Units(u"b"), Units(u"ccc"),
                                      {1, 2, 3, 4, 5, 6}, Units(std::u16string_view(u"R\0s", 3))});
    auto bytes = Concat({TableHead(1), Record(0x11010301, BaseBody(0x11010305, 9, 3, 3, 9, 1, 3),
                                              extra)});
    KVFieldArray table;
    Load(bytes, [&](CArchive& ar) { table.Serialize(ar); });
    KVField* f = table.GetAt(0);
    // Page references have no class of their own, so the object is a KVField, yet unlike an
    // unknown kind this one is kept and written back.
    EXPECT_EQ(f->GetKind(), field_kind::kPageRef);
    EXPECT_EQ(f->m_string1.Str(), u"HyperLink");
    EXPECT_EQ(f->m_string3.Str(), u"ccc");
    // Six bytes were stored but eight come back: the in-memory data carries an extra zero unit
    // that is not part of the stored length.
    EXPECT_EQ(f->GetData(), (std::vector<BYTE>{1, 2, 3, 4, 5, 6, 0, 0}));
    EXPECT_EQ(f->GetResultLength(), 3u);
    EXPECT_EQ(f->GetResultText().Str(), std::u16string(u"R\0s", 3));
    // The string lengths count once and the rest twice: 13 + 2 * (3 + 3 + 24) = 73, where 24 is
    // the size of the record body.
    EXPECT_EQ(f->GetStoredSize(), 9 + 1 + 3 + 2 * (3 + 3 + 24));
    EXPECT_EQ(StoredTable(table), bytes);

    // An empty text and a null pointer both clear the result, leaving length 0 rather than
    // failing.
    f->SetResultText(u"");
    EXPECT_FALSE(f->HasResult());
    EXPECT_TRUE(f->GetResultText().IsEmpty());
    f->SetResultText(nullptr);
    EXPECT_EQ(f->GetResultLength(), 0u);
}

TEST(KVFieldArray, FindByNumberTakesTheLowestIndexAndSkipsHoles)
{
    KVFieldArray table;
    // Puts a hole at index 1, between the default field at 0 and the two fields numbered 5 at 2
    // and 3. The search for 6 has to step over it and reach the end of the table.
    table.Add(nullptr);
    auto* a = new KVField;
    a->SetNumber(5);
    auto* b = new KVField;
    b->SetNumber(5);
    table.Add(a);
    table.Add(b);
    EXPECT_EQ(table.FindByNumber(5), a);
    EXPECT_EQ(table.FindByNumber(0), table.GetAt(0));
    EXPECT_EQ(table.FindByNumber(6), nullptr);
}

TEST(KVFieldArray, FactoryMakesEveryKindWithTheOwner)
{
    KVFieldArray table(FakeOwner());
    struct Case {
        DWORD kind;
        const CRuntimeClass* cls;
    };
    for (auto [kind, cls] : std::initializer_list<Case>{
             {0x11010301, RUNTIME_CLASS(KVField)}, {0x11010302, RUNTIME_CLASS(KVField_IndexItem)},
             {0x11010303, RUNTIME_CLASS(KVField_Index)}, {0x11010304, RUNTIME_CLASS(KVField_Toc)},
             {0x11010305, RUNTIME_CLASS(KVField)}, {0x11010306, RUNTIME_CLASS(KVField_TimeDate)},
             {0x11010307, RUNTIME_CLASS(KVField_Hyper)},
             {0x11010308, RUNTIME_CLASS(KVField_HTMLContainer)},
             {0x11010309, RUNTIME_CLASS(KVField_Sequence)},
             {0x1101030A, RUNTIME_CLASS(KVField_Check)}, {0x1101030B, RUNTIME_CLASS(KVField_Merge)},
             {0x1101030C, RUNTIME_CLASS(KVField_Ref)}, {0x1101030D, RUNTIME_CLASS(KVField_String)},
             {0x1101030E, RUNTIME_CLASS(KVField_List)}, {0x1101030F, RUNTIME_CLASS(KVField_Button)},
             {0x11010310, RUNTIME_CLASS(KVField_Info)},
             {0x11010311, RUNTIME_CLASS(KVField_UserInfo)}, {0x11010399, RUNTIME_CLASS(KVField)}}) {
        // CreateField does not add the field to the table, so the caller has to own the raw
        // pointer it returns.
        std::unique_ptr<KVField> f(table.CreateField(kind));
        EXPECT_EQ(f->GetRuntimeClass(), cls) << std::hex << kind;
        // 0x11010399 is the one unknown kind in the list; it becomes a plain field and its kind is
        // replaced, whereas 0x11010305 shares the KVField class but keeps its kind.
        EXPECT_EQ(f->GetKind(), kind == 0x11010399 ? KVField::kPlainKind : kind);
        EXPECT_EQ(f->GetOwner(), FakeOwner());
    }
}

TEST(KVFieldArray, TravelsAsAnArchiveObject)
{
    KVFieldArray table;
    auto* check = new KVField_Check;
    check->SetNumber(3);
    check->SetCheck(0);
    table.Add(check);
    auto bytes = Stored([&](CArchive& ar) { ar.WriteObject(&table); });
    KVFieldArray* read = nullptr;
    // Reading through the object operator creates a new table on the heap, so the test must take
    // ownership of it. Its size is 2, not 3: loading replaces the default field instead of adding
    // to it.
    Load(bytes, [&](CArchive& ar) { ar >> read; });
    ASSERT_NE(read, nullptr);
    std::unique_ptr<KVFieldArray> owned(read);
    ASSERT_EQ(read->GetSize(), 2);
    EXPECT_EQ(read->GetAt(1)->GetCheck(), 0);
    EXPECT_EQ(StoredTable(*read), StoredTable(table));
}

TEST(KVFieldArray, DamagedTablesFailWithTheirMessages)
{
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
        std::u16string message;
    };
    const std::u16string base = u"기본 필드를 읽는 중 오류가 발생하였습니다.";
    std::vector<BYTE> goodField = Record(0x11010301, BaseBody(0x11010301, 0, 0, 0));
    std::vector<BYTE> badChecksum = goodField;
    // The record's last byte belongs to its checksum, so flipping it leaves the body intact and
    // only the check can fail.
    badChecksum.back() ^= 0xFF;
    // Each message names the layer that failed: table head, base record or kind record. The length
    // 0x80000000 is chosen because doubling it to bytes wraps to 0 in 32 bits, which would slip
    // past a naive bounds check. In the list case the literal is split before "a" because \x09a
    // would be read as a single hex escape.
    for (const auto& c : std::initializer_list<Case>{
             {"table checksum", [] { auto t = TableHead(1); t.back() ^= 1; return t; }(),
              u"필드 배열을 읽는 중 오류가 발생하였습니다."},
             {"field checksum", Concat({TableHead(1), badChecksum}), base},
             {"string past the extra block",
              Concat({TableHead(1), Record(0x11010301, BaseBody(0x11010301, 0, 0, 0, 5),
                                           Units(u"abcd"))}),
              base},
             {"huge data length",
              Concat({TableHead(1), Record(0x11010301, BaseBody(0x11010301, 0, 0x80000000u, 0))}),
              base},
             {"huge result length",
              Concat({TableHead(1), Record(0x11010301, BaseBody(0x11010301, 0, 0, 0xFFFFFFFFu))}),
              base},
             {"kind record missing its texts",
              Concat({TableHead(1), Record(0x11010301, BaseBody(0x1101030D, 0, 0, 0)),
                      Record(0x1101030d, {9, 0, 0, 0}, Units(u"ab"))}),
              u"문자열형 필드를 읽는 중 오류가 발생하였습니다."},
             {"list items past the block",
              Concat({TableHead(1), Record(0x11010301, BaseBody(0x1101030E, 0, 0, 0)),
                      Record(0x1101030e, {2, 0, 0, 0, 0, 0, 0, 0}, Units(u"\x02\x09" u"a"))}),
              u"목록형 필드를 읽는 중 오류가 발생하였습니다."},
             {"list count past the block",
              Concat({TableHead(1), Record(0x11010301, BaseBody(0x1101030E, 0, 0, 0)),
                      Record(0x1101030e, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0})}),
              u"목록형 필드를 읽는 중 오류가 발생하였습니다."},
         }) {
        RecordingMessageBoxPresenter boxes;
        KVFieldArray table;
        // Marks the default field so that the checks after the throw can show that a failed load
        // leaves the previous contents in place.
        table.GetAt(0)->SetNumber(42);
        EXPECT_THROW(Load(c.bytes, [&](CArchive& ar) { table.Serialize(ar); }), CUserException)
            << c.what;
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes.boxes[0].text.Str(), c.message) << c.what;
        ASSERT_EQ(table.GetSize(), 1) << c.what;
        EXPECT_EQ(table.GetAt(0)->GetNumber(), 42) << c.what;
    }
    // The merge record has only a four-byte body and no extra block, so the failure must be
    // reported with the merge field's own message.
    RecordingMessageBoxPresenter boxes;
    KVFieldArray table;
    EXPECT_THROW(Load(Concat({TableHead(1), Record(0x11010301, BaseBody(0x1101030B, 0, 0, 0)),
                              Record(0x1101030b, {4, 0, 0, 0})}),
                      [&](CArchive& ar) { table.Serialize(ar); }),
                 CUserException);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].text.Str(), u"병합 필드를 읽는 중 오류가 발생하였습니다.");
}

TEST(KVFieldArray, EveryCutOfAFullTableFailsCleanly)
{
    KVFieldArray table(FakeOwner());
    // Adds one field of each of the 16 kinds after the plain one, so that the stream contains the
    // kind-specific records too. The string gives each base record a non-empty extra block to cut
    // through.
    for (DWORD kind = 0x11010302; kind <= 0x11010311; ++kind) {
        KVField* f = table.CreateField(kind);
        f->SetNumber(static_cast<LONG>(kind & 0xFF));
        f->m_string2 = u"s2";
        table.Add(f);
    }
    const auto bytes = StoredTable(table);
    RecordingMessageBoxPresenter boxes;
    // Stops one byte short of the full stream, which would load. Any CException is accepted, since
    // a cut may fall where the archive runs out of data before a field can report its own error.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<BYTE> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        KVFieldArray loaded;
        try {
            Load(part, [&](CArchive& ar) { loaded.Serialize(ar); });
            ADD_FAILURE() << "a stream cut at " << cut << " loaded";
        } catch (const CException&) {
        }
    }
}
