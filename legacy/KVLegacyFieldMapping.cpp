// The mapping of the older field table: each field becomes the converted field of its kind,
// with its texts widened, its code blocks converted and its kind record filled.
#include <cstring>

#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/LegacyText.h"
#include "platform/base/ByteIO.h"

namespace {
constexpr DWORD kFieldToc = 0x11010304;
constexpr DWORD kFieldRef = 0x1101030c;
constexpr DWORD kFieldInfo = 0x11010310;
constexpr DWORD kFieldUserInfo = 0x11010311;
constexpr DWORD kFieldList = 0x1101030e;
constexpr DWORD kFieldButton = 0x1101030f;

// A code outside the table comes back unchanged and is not sent through ConvertLegacyCharCode:
// 0xA1A4 becomes 0x00B7, while 0x002E stays 0x002E.
WORD MapTocLeader(WORD code)
{
    switch (code) {
    case 0xA1A3: return 0x3002;
    case 0xA1A4: return 0x00B7;
    case 0xA1A5: return 0x2025;
    case 0xA1A6: return 0x2026;
    case 0xA1A7: return 0x00A8;
    case 0xA6A1: return 0x2500;
    case 0xA6AC: return 0x2501;
    default: return code;
    }
}

// Codes below 256 keep their value; only two-byte codes go through code page 949.
WORD ConvertCodeUnit(WORD code) { return code < 256 ? code : ConvertLegacyCharCode(code, 949); }

// Widens consecutive texts of a tail whose byte lengths stand at the given u16 offsets of the
// body; each length becomes its unit count. The texts are appended to extra.
void WidenTexts(BYTE* body, ByteReader& tail, std::vector<BYTE>& extra, std::initializer_list<size_t> offsets)
{
    // The offsets must be listed in the order the texts have in the tail, since the tail only
    // moves forward. Each offset may appear once, because its slot holds a byte length before the
    // step and a unit count after it.
    for (size_t at : offsets) {
        // A length beyond the end of the tail is cut to what is left: lengths 4 and 3 with 5 bytes
        // remaining take 4 bytes and then 1.
        const size_t length = std::min<size_t>(LoadU16(body + at), tail.Remaining());
        const BYTE* text = tail.Current();
        tail.Skip(length);
        StoreU16(body + at, static_cast<WORD>(AppendWidened(extra, text, length)));
    }
}

void SetExtraIfAny(KVConvRecordHolder& holder, std::vector<BYTE> extra)
{
    if (extra.empty())
        holder.DropExtra();
    else
        holder.SetExtra(std::move(extra));
}

// A null holder or one without a tail gives a default reader, so callers need no check of their
// own.
ByteReader TailOf(const KVConvRecordHolder* holder)
{
    return holder && holder->HasExtra() ? ByteReader(holder->Extra()) : ByteReader();
}

void FillKindRecord(KVConvFieldKind& target, const KVConvRecordHolder& older)
{
    // The tag is taken from the target, which was created for this kind, and selects the layout of
    // the lengths in the body.
    const DWORD kind = target.m_kindRecord.Tag();
    // The body is copied first because the cases below read the old lengths from the copy and
    // overwrite them in place.
    target.m_kindRecord.SetBody(older.BodyIfAny(), older.BodySize());
    BYTE* body = target.m_kindRecord.Body();
    ByteReader tail = TailOf(&older);
    std::vector<BYTE> extra;
    switch (kind) {
    case 0x11010307:
        WidenTexts(body, tail, extra, {4, 6, 8, 10});
        break;
    case 0x11010308:
        WidenTexts(body, tail, extra, {2, 4});
        break;
    case 0x1101030b:
    case 0x1101030d:
        WidenTexts(body, tail, extra, {0});
        break;
    case kFieldButton: {
        // The button's text length is a u32, so WidenTexts, which works on u16 lengths, does not
        // fit here.
        const size_t length = std::min<size_t>(LoadU32(body), tail.Remaining());
        StoreU32(body, static_cast<DWORD>(AppendWidened(extra, tail.Current(), length)));
        break;
    }
    case kFieldList: {
        // The tail of a list holds all the lengths first and then all the texts, so the lengths
        // are collected before the first text is touched. The new tail keeps that layout, which is
        // why lengths and texts are built in two buffers and joined at the end.
        const DWORD count = LoadU32(body);
        std::vector<WORD> lengths;
        for (DWORD i = 0; i < count && tail.CanRead(2); ++i)
            lengths.push_back(tail.U16());
        ByteWriter out;
        std::vector<BYTE> texts;
        for (WORD length : lengths) {
            const size_t take = std::min<size_t>(length, tail.Remaining());
            out.U16(static_cast<WORD>(AppendWidened(texts, tail.Current(), take)));
            tail.Skip(take);
        }
        // The count becomes the number of lengths really read: a count of 5 over a tail that holds
        // only 3 lengths is written as 3.
        StoreU32(body, static_cast<DWORD>(lengths.size()));
        extra = out.Take();
        extra.insert(extra.end(), texts.begin(), texts.end());
        break;
    }
    // Other kinds keep their body as copied, but extra stays empty, so the call below leaves them
    // without a tail.
    default:
        break;
    }
    SetExtraIfAny(target.m_kindRecord, std::move(extra));
}
}  // namespace

std::unique_ptr<KVConvField> KVLegacyDoc::ConvertFieldKind(const KVLegacyField& older)
{
    const DWORD kind = older.Kind();
    std::unique_ptr<KVConvField> field = CreateFieldByKind(kind);
    if (auto* index = dynamic_cast<KVConvIndexField*>(field.get())) {
        if (older.paragraph) {
            index->m_index.SetBody(older.paragraph->BodyIfAny(), 8);
            ByteReader tail = TailOf(older.paragraph.get());
            std::vector<BYTE> extra;
            WidenTexts(index->m_index.Body(), tail, extra, {0, 2, 4});
            SetExtraIfAny(index->m_index, std::move(extra));
        } else {
            // Without a paragraph record the entry still needs an 8-byte body, as byte 6 is stored
            // below in either case.
            index->m_index.SetBody(nullptr, 8);
        }
        if (older.nodes) {
            index->m_nodes = std::make_unique<KVConvCharNodes>();
            ConvertCharNodes(*older.nodes, *index->m_nodes);
        }
        // Byte 6 announces the node run. It is set from the nodes actually converted, replacing
        // the older value, so an empty run is not announced.
        index->m_index.Body()[6] = index->m_nodes && index->m_nodes->Count() != 0 ? 1 : 0;
    } else if (auto* withKind = dynamic_cast<KVConvFieldKind*>(field.get())) {
        if (older.kind)
            FillKindRecord(*withKind, *older.kind);
        else
            withKind->m_kindRecord.SetBody(nullptr, 0);
    }
    return field;
}

void KVLegacyDoc::ConvertFields()
{
    KVConvFieldArray& target = m_convertedDoc->m_fields;
    // The target is emptied first so that a second conversion does not append the fields again.
    target.m_fields.clear();
    for (const auto& older : m_attributes.m_fields) {
        std::unique_ptr<KVConvField> field = ConvertFieldKind(*older);
        const DWORD kind = older->Kind();
        field->m_record.SetBody(older->common->BodyIfAny(), 24);
        BYTE* body = field->m_record.Body();
        ByteReader tail = TailOf(older->common.get());
        std::vector<BYTE> extra;
        // This step also moves the tail past the three texts to the first block of units, so it
        // has to come before the blocks are read.
        WidenTexts(body, tail, extra, {16, 18, 20});

        const DWORD first = LoadU32(body + 8);
        std::vector<WORD> units;
        for (DWORD i = 0; i < first && tail.CanRead(2); ++i)
            units.push_back(tail.U16());
        // The kinds differ in what the first block holds: a kFieldToc field has one character to
        // map, while kFieldRef, kFieldInfo and kFieldUserInfo carry their units over unchanged.
        if (kind == kFieldToc) {
            if (units.size() > 5)
                units[5] = MapTocLeader(units[5]);  // the leader character at byte 10
        } else if (kind != kFieldRef && kind != kFieldInfo && kind != kFieldUserInfo) {
            // A code in every other unit: the converted codes come first, the rest is zero.
            std::vector<WORD> codes(units.size(), 0);
            // Units {a, x, b, y} become {a', b', 0, 0}: x and y are dropped and the block keeps
            // its length. As j never passes i, the writes stay inside codes.
            for (size_t i = 0, j = 0; i < units.size(); i += 2, ++j)
                codes[j] = ConvertCodeUnit(units[i]);
            units = std::move(codes);
        }
        ByteWriter out;
        for (WORD unit : units)
            out.U16(unit);
        // The second block is converted code by code for every kind, including those whose first
        // block is left alone.
        const DWORD second = LoadU32(body + 12);
        DWORD secondRead = 0;
        for (; secondRead < second && tail.CanRead(2); ++secondRead)
            out.U16(ConvertCodeUnit(tail.U16()));
        // Both counts are rewritten with what was read, so they agree with the tail even if the
        // older one ended early.
        StoreU32(body + 8, static_cast<DWORD>(units.size()));
        StoreU32(body + 12, secondRead);
        const std::vector<BYTE>& codes = out.Data();
        // The two blocks go behind the widened texts, the same order as in the older tail.
        extra.insert(extra.end(), codes.begin(), codes.end());
        SetExtraIfAny(field->m_record, std::move(extra));
        target.m_fields.push_back(std::move(field));
    }
    target.m_count.SetBody(nullptr, 4);
    StoreU32(target.m_count.Body(), static_cast<DWORD>(target.m_fields.size()));
}
