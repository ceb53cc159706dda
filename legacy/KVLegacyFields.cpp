/*
 * Reads one field of the older table from an archive. The first u32 of the 24-byte common record
 * gives the type, and the type decides what is read next: an index entry's paragraph record and
 * node run, a kind record, or nothing. LegacyFieldKindSize gives the size of the kind record's
 * body, and KindTailRule says which lengths in that body measure its tail.
 */
#include "legacy/KVLegacyFields.h"

#include "legacy/LegacyRecordReader.h"

DWORD LegacyFieldKindSize(DWORD kind)
{
    switch (kind) {
    case 0x11010306:
    case 0x11010308:
    case 0x1101030e:
        return 8;
    case 0x11010307:
        return 16;
    case 0x1101030a:
    case 0x1101030b:
    case 0x1101030d:
    case 0x1101030f:
        return 4;
    default:
        return 0;
    }
}

namespace {
KVConvRecordHolder::ExtraRule KindTailRule(DWORD kind)
{
    switch (kind) {
    case 0x11010307:
        return U16Lengths({4, 6, 8, 10});
    case 0x11010308:
        return U16Lengths({2, 4});
    case 0x1101030b:
    case 0x1101030d:
        return U16Lengths({0});
    case 0x1101030f:
        return U32Lengths({0});
    default:
        return {};
    }
}

std::unique_ptr<KVConvRecordHolder> ReadKindRecord(CArchive& ar, DWORD kind)
{
    const DWORD size = LegacyFieldKindSize(kind);
    if (kind == 0x1101030e) {
        return ReadLegacyHolderChecked(ar, kind, size, [](const BYTE* body, const std::vector<BYTE>& tail) {
            // A list's tail starts with its own length table, so the body alone cannot give its
            // size; the check compares the size worked out from that table with the bytes at hand.
            const LONG count = static_cast<LONG>(LoadU32(body));
            return count >= 0 && LengthListSize(tail, static_cast<size_t>(count)) == tail.size();
        });
    }
    return ReadLegacyHolder(ar, kind, size, KindTailRule(kind));
}
}  // namespace

std::unique_ptr<KVLegacyField> ReadLegacyField(CArchive& ar)
{
    auto field = std::make_unique<KVLegacyField>();
    field->common = ReadLegacyHolder(ar, kFieldFirstKind, 24, [](const BYTE* body) {
        // Text lengths 3, 5 and 0 with unit counts 2 and 1 make a tail of 8 + 6 = 14 bytes.
        return U16Lengths({16, 18, 20})(body) + U32Lengths({8, 12}, 2)(body);
    });
    const DWORD kind = field->Kind();
    if (kind == kFieldIndexItem) {
        field->paragraph = ReadLegacyHolder(ar, 0x11010102, 8, U16Lengths({0, 2, 4}));
        if (field->paragraph->BodyIfAny()[6] != 0)
            field->nodes = ReadLegacyBlock(ar, 0x11010101);
    } else if (LegacyFieldKindSize(kind) != 0) {
        field->kind = ReadKindRecord(ar, kind);
    }
    return field;
}
