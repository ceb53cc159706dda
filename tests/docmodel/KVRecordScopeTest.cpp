// The fixed-body record helpers read and write exactly what the descriptor-based ones do: every
// stored record, whole, cut short or damaged, gives the same body, the same failure and leaves
// the archive at the same place.
#include "docmodel/KVRecordScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr DWORD kTag = 0x11010100;
constexpr UINT kMessage = 9618;

// A stored record: tag, the total and extra sizes as stored, the body and extra bytes, and the
// stored checksum (the true one unless given).
std::vector<BYTE> Stored(DWORD tag, std::vector<BYTE> body, std::vector<BYTE> extra = {},
                         std::optional<BYTE> checksum = std::nullopt)
{
    ByteWriter w;
    w.U32(tag);
    // The total covers body and extra, so a reader gets the body size by subtraction: 328 - 300 =
    // 28 for the case with 300 extra bytes.
    w.U32(static_cast<DWORD>(body.size() + extra.size()));
    w.U32(static_cast<DWORD>(extra.size()));
    w.Bytes(body.data(), body.size());
    w.Bytes(extra.data(), extra.size());
    unsigned sum = 0;
    for (BYTE b : body)
        sum += b;
    for (BYTE b : extra)
        sum += b;
    // Only the low byte of the sum is kept. A body of 1 to 28 adds up to 406, or 0x196, and is
    // stored as 0x96.
    w.U8(checksum ? *checksum : static_cast<BYTE>(sum));
    return w.Take();
}

std::vector<BYTE> Counting(size_t n, BYTE from = 1)
{
    std::vector<BYTE> bytes(n);
    // Values wrap at 256, so bodies longer than that repeat the pattern.
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<BYTE>(from + i);
    return bytes;
}

std::vector<BYTE> Cut(std::vector<BYTE> bytes, size_t drop)
{
    // `drop` must not exceed the size, because the unsigned subtraction would wrap to a huge
    // length.
    bytes.resize(bytes.size() - drop);
    return bytes;
}

std::vector<BYTE> Head(DWORD tag, DWORD total, DWORD extra)
{
    ByteWriter w;
    w.U32(tag);
    w.U32(total);
    w.U32(extra);
    return w.Take();
}

// What a read gave: the body kept (the caller's size), the exception class, the boxes shown,
// and how many bytes of the input were left.
struct Outcome {
    std::vector<BYTE> body;
    std::string thrown;
    size_t boxes = 0;
    // Run sets this to 1 when the next unread byte is the 0xEE marker and to 0 otherwise.
    ULONGLONG left = 0;
    // Compares all four members, so a single EXPECT_EQ covers body, failure, boxes and position.
    bool operator==(const Outcome&) const = default;
};

std::string Thrown(const CException& e)
{
    if (dynamic_cast<const CUserException*>(&e))
        return "user";
    // The cause is part of the text, so two archive failures with different causes do not compare
    // equal.
    if (const auto* a = dynamic_cast<const CArchiveException*>(&e))
        return "archive " + std::to_string(a->m_cause);
    return "other";
}

template <typename Read>
Outcome Run(std::vector<BYTE> bytes, DWORD size, Read read)
{
    // Created before the read, so that the boxes the read raises are recorded here.
    RecordingMessageBoxPresenter boxes;
    Outcome out;
    // For a cut record the marker is read as the record's next byte. With the checksum missing,
    // 0xEE takes its place and does not match the true 0x96.
    bytes.push_back(0xEE);  // a byte after the record tells where the read stopped
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    {
        CArchive ar(&file, CArchive::load);
        // A failure is noted and not passed on, because the position is probed after a failed read
        // too. When `read` throws, the body stays empty.
        try {
            out.body = read(ar, size);
        } catch (const CException& e) {
            out.thrown = Thrown(e);
        }
        BYTE next = 0;
        out.left = ar.Read(&next, 1) == 1 && next == 0xEE ? 1 : 0;
        ar.Close();
    }
    out.boxes = boxes.boxes.size();
    return out;
}

Outcome WithDescriptor(const std::vector<BYTE>& bytes, DWORD size)
{
    return Run(bytes, size, [](CArchive& ar, DWORD callerSize) {
        KVRecordPtr record = ReadRecordOrFail(ar, kTag, callerSize, kMessage);
        // Copies the caller's size, not the stored one: with 9 stored bytes the result is those 9
        // and 19 more, which the record's block has to provide.
        return std::vector<BYTE>(record->body, record->body + callerSize);
    });
}

Outcome IntoBlock(const std::vector<BYTE>& bytes, DWORD size)
{
    return Run(bytes, size, [](CArchive& ar, DWORD callerSize) {
        // The 0xCC fill makes the tail visible. If a shorter stored body left the rest of the
        // block untouched, the result would differ from the descriptor's zeros.
        std::vector<BYTE> body(callerSize, 0xCC);
        ReadRecordIntoOrFail(ar, kTag, body.data(), callerSize, kMessage);
        return body;
    });
}

TEST(FixedBodyRecords, AReadIntoABlockEndsAsTheDescriptorsReadDoes)
{
    const std::vector<BYTE> body = Counting(28);
    struct Case {
        const char* what;
        std::vector<BYTE> bytes;
    };
    const std::vector<Case> cases = {
        {"whole", Stored(kTag, body)},
        {"shorter body", Stored(kTag, Counting(9))},
        {"longer body", Stored(kTag, Counting(5000))},
        {"longer than a chunk", Stored(kTag, Counting(9000, 7))},
        {"with extra bytes", Stored(kTag, body, Counting(300, 50))},
        {"shorter with extra", Stored(kTag, Counting(3), Counting(10))},
        {"wrong checksum", Stored(kTag, body, {}, BYTE{0x5A})},
        {"wrong checksum of the extra", Stored(kTag, body, Counting(4), BYTE{1})},
        {"checksum missing", Cut(Stored(kTag, body), 1)},
        {"body cut", Cut(Stored(kTag, body), 10)},
        {"longer body cut", Cut(Stored(kTag, Counting(5000)), 100)},
        {"extra cut", Cut(Stored(kTag, body, Counting(40)), 20)},
        {"other tag", Stored(0x11010101, body)},
        {"total of zero", Head(kTag, 0, 0)},
        {"extra above the total", Head(kTag, 4, 5)},
        {"head cut", Cut(Head(kTag, 28, 0), 3)},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        // The descriptor's read supplies the expected outcome, so the table needs none of its own.
        // The caller always asks for 28 bytes, and the longer bodies show that the surplus is
        // dropped but still consumed and summed.
        const Outcome expected = WithDescriptor(c.bytes, 28);
        EXPECT_EQ(IntoBlock(c.bytes, 28), expected) << c.what;
    }
    // The cases reach both ends: a body read, and each failure.
    EXPECT_EQ(WithDescriptor(cases[0].bytes, 28).body, body);
    // The indices 0, 6 and 12 follow the order of the table, so a row inserted before them shifts
    // what these lines check.
    EXPECT_EQ(WithDescriptor(cases[6].bytes, 28).boxes, 1u);
    EXPECT_EQ(WithDescriptor(cases[12].bytes, 28).thrown, "user");
}

TEST(FixedBodyRecords, AppendedRecordsAreTheBytesTheArchiveWriterWrites)
{
    for (size_t size : {size_t{1}, size_t{28}, size_t{96}, size_t{5000}}) {
        // The first byte depends on the size: for 5000 it is 5000 mod 256 = 136.
        const std::vector<BYTE> body = Counting(size, static_cast<BYTE>(size));
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            // One record goes through each overload, so both must give the same bytes.
            WriteRecordBytes(ar, kTag, body);
            WriteRecordBytes(ar, kTag, body.data(), static_cast<DWORD>(body.size()));
            ar.Close();
        }
        const ULONGLONG length = file.GetLength();
        BYTE* written = file.Detach();
        const std::vector<BYTE> both(written, written + length);
        std::free(written);

        std::vector<BYTE> appended;
        AppendRecordBytes(appended, kTag, body.data(), static_cast<DWORD>(body.size()));
        // The second call must add behind the first record and leave it as it was.
        AppendRecordBytes(appended, kTag, body.data(), static_cast<DWORD>(body.size()));
        EXPECT_EQ(appended, both) << size;
        // Both records have the same length, so the first half is one whole record. Comparing it
        // with Stored checks the layout against bytes built without the writer.
        EXPECT_EQ(std::vector<BYTE>(both.begin(), both.begin() + both.size() / 2), Stored(kTag, body)) << size;
    }
}

}  // namespace
