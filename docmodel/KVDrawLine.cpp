/*
 * Stores and loads a line object as its attributes, one object record with the points in its extra
 * block, and two arrow records, in that order. It also registers the class as the creator of
 * separator lines while the program's static objects are set up. A record that cannot be read ends
 * in a message and a user exception.
 */
#include "docmodel/KVDrawLine.h"

#include <cstdint>

#include "docmodel/KVRecordScope.h"
#include "docmodel/KVTypesetInfo.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace {

constexpr UINT kIdArrowUnreadable = 464;
constexpr UINT kIdObjectUnreadable = 467;
// Byte offset of the point count within the object body; each point takes 8 bytes of the extra
// block.
constexpr size_t kPointCountAt = 68;

[[noreturn]] void Refuse(UINT messageId)
{
    AfxMessageBox(messageId);
    AfxThrowUserException();
}

std::vector<BYTE> TakeBody(const KVRecordInfo& record, DWORD size)
{
    ByteReader r = RecordBody(record, size);
    std::vector<BYTE> body(size);
    for (BYTE& b : body)
        b = r.U8();
    return body;
}

CObject* NewSeparatorLine() { return new KVDrawLine; }

}  // namespace

KVDrawLine::KVDrawLine()
    : m_object(kObjectBodySize, 0), m_arrows{std::vector<BYTE>(kArrowBodySize, 0),
                                             std::vector<BYTE>(kArrowBodySize, 0)}
{
}

void KVDrawLine::Serialize(CArchive& ar)
{
    m_attributes.Serialize(ar);
    if (ar.IsStoring()) {
        // The body goes out as held, its point count included, so code that changes m_points must
        // keep that count in step.
        WriteRecordBytes(ar, kObjectTag, m_object, m_points);
        for (const std::vector<BYTE>& arrow : m_arrows)
            WriteRecordBytes(ar, kArrowTag, arrow);
        return;
    }
    KVRecordPtr object = ReadRecordOrFail(ar, kObjectTag, kObjectBodySize, kIdObjectUnreadable);
    std::vector<BYTE> body = TakeBody(*object, kObjectBodySize);
    // The points are taken only as far as the extra block really holds them.
    const uint64_t count = LoadU32(body.data() + kPointCountAt);
    ByteReader extra = RecordExtra(*object);
    // The 64-bit product cannot wrap: a count of 0x20000000 asks for 4294967296 bytes, which 32
    // bits would turn into 0 and let through.
    if (count * 8 > (object->extra ? uint64_t{object->extraSize} : 0))
        Refuse(kIdObjectUnreadable);
    std::vector<BYTE> points(static_cast<size_t>(count * 8));
    for (BYTE& b : points)
        b = extra.U8();
    std::vector<BYTE> arrows[2];
    for (std::vector<BYTE>& arrow : arrows) {
        KVRecordPtr record = ReadRecordOrFail(ar, kArrowTag, kArrowBodySize, kIdArrowUnreadable);
        arrow = TakeBody(*record, kArrowBodySize);
    }
    // Object, points and arrows are replaced only here, after the last read that can throw.
    m_object = std::move(body);
    m_points = std::move(points);
    m_arrows[0] = std::move(arrows[0]);
    m_arrows[1] = std::move(arrows[1]);
}

// A creator that is already set stays, so a second call changes nothing.
void KVDrawLine::InstallAsSeparatorLine()
{
    if (!TypesetServices().createSeparatorLine)
        TypesetServices().createSeparatorLine = &NewSeparatorLine;
}

namespace {
// Every writer of pages and notes (the document and the import body alike) must store the same
// records, so the creator is in place before any settings are made.
const bool kSeparatorLineInstalled = [] {
    KVDrawLine::InstallAsSeparatorLine();
    return true;
}();
}  // namespace
