// The mapping of older frames: the frame record, its presentation block, record information,
// picture part and content; text contents become line lists of converted character nodes.
#include <cstring>

#include "docmodel/KVOleItem.h"
#include "legacy/KVConvTable.h"
#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyTable.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/LegacyText.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"

namespace {
// Marks are recorded only while the count is below this, so slots 0 to 8 can be filled.
constexpr size_t kMarkedSlots = 10;

// Values 2 and 3 trade places between the two formats; others pass through.
BYTE MapAnchorKind(BYTE kind)
{
    switch (kind) {
    case 2: return 3;
    case 3: return 2;
    default: return kind;
    }
}

// The embedded object of a kind-14 frame, written into the target's "Embedding <n>" storage.
class KVConvOleContent : public KVConvStorable {
public:
    // Takes over the item, which has to live until the converted document is saved.
    explicit KVConvOleContent(std::unique_ptr<KVOleItem> item) : m_item(std::move(item)) {}
    void Serialize(CArchive& ar) const override { m_item->Serialize(ar); }

private:
    std::unique_ptr<KVOleItem> m_item;
};
}  // namespace

// The marks belong to one line list. ConvertLineList calls this at its end so that the next list
// does not start with line indexes of the previous one.
void KVLegacyDoc::ClearMarkedLines()
{
    m_markedLine = false;
    m_markedCount = 0;
    m_markedLines.clear();
}

void KVLegacyDoc::ConvertRecInf(KVConvRecordHolder& target, const KVConvRecordHolder& older)
{
    const BYTE* from = older.BodyIfAny();
    target.SetBody(nullptr, 0);
    BYTE* to = target.Body();
    std::memcpy(to, from, 4);
    // The 21-byte name takes 42 bytes once widened, which shifts what follows: byte 25 of the
    // older record lands at 4 + 42 = 46.
    const std::vector<BYTE> name = WidenLegacyField(from + 4, 21);
    std::memcpy(to + 4, name.data(), name.size());
    to[46] = from[25];
    StoreU16(to + 48, LoadU16(from + 26));
    std::memcpy(to + 50, from + 28, 4);
    StoreU32(to + 56, LoadU32(from + 32));
    StoreU16(to + 60, LoadU16(from + 36));
    to[62] = from[38];
    to[63] = from[39];
    // These are byte lengths of four texts that stand one after another in the tail.
    const WORD lengths[4] = {LoadU16(from + 40), LoadU16(from + 42), LoadU16(from + 44), LoadU16(from + 46)};
    ByteReader tail(older.HasExtra() ? ByteReader(older.Extra()) : ByteReader());
    std::vector<BYTE> extra;
    size_t units[4] = {};
    for (int i = 0; i < 4; ++i) {
        // A length past the end of the tail is cut to the remaining bytes, so the later texts come
        // out empty.
        const size_t length = std::min<size_t>(lengths[i], tail.Remaining());
        const BYTE* text = tail.Current();
        tail.Skip(length);
        if (i == 1) {  // the second text is carried byte for byte
            extra.insert(extra.end(), text, text + length);
            units[i] = length;
        } else {
            units[i] = AppendWidened(extra, text, length);
        }
    }
    // The counts can be stored only now, as widening decides them. The second one stays a byte
    // count, since that text is not widened.
    StoreU16(to + 64, static_cast<WORD>(units[0]));
    StoreU16(to + 66, static_cast<WORD>(units[1]));
    StoreU16(to + 68, static_cast<WORD>(units[2]));
    StoreU16(to + 70, static_cast<WORD>(units[3]));
    if (extra.empty())
        target.DropExtra();
    else
        target.SetExtra(std::move(extra));
}

void KVLegacyDoc::ConvertPicture(KVConvImageFrame& target, const KVLegacyFrame& older)
{
    // A frame without a picture record leaves the target's picture part as it was created.
    if (!older.m_picture)
        return;
    const BYTE* from = older.m_picture->BodyIfAny();
    BYTE* to = target.m_picture.Body();
    const std::u16string path = WidenLegacyText(from, 260);
    // At most 259 units are written, so the last of the 260 places, bytes 518 and 519, is never
    // touched by the path.
    for (size_t i = 0; i < path.size() && i < 259; ++i)
        StoreU16(to + 2 * i, path[i]);
    // The path grew from 260 to 520 bytes, so each field behind it moves up by 260, such as 268 to
    // 528 and 284 to 544.
    StoreU32(to + 520, LoadU32(from + 260));
    StoreU16(to + 524, LoadU16(from + 264));
    StoreU16(to + 526, LoadU16(from + 266));
    StoreU32(to + 528, LoadU32(from + 268));
    StoreU32(to + 532, LoadU32(from + 272));
    std::memcpy(to + 536, from + 276, 8);
    std::memcpy(to + 544, from + 284, 16);
    if (older.m_animation) {
        target.m_animation.SetBody(older.m_animation->BodyIfAny(), 8);
        // The count comes from the frames held, not from the older header, so it matches the
        // records appended below.
        StoreU32(target.m_animation.Body() + 4, static_cast<DWORD>(older.m_animationFrames.size()));
        for (const auto& frame : older.m_animationFrames) {
            auto copy = std::make_unique<KVConvRecordHolder>(0x11050000, 28);
            copy->SetBody(frame->BodyIfAny(), 28);
            target.m_animationFrames.push_back(std::move(copy));
        }
    }
}

void KVLegacyDoc::ConvertFrame(const KVLegacyFrame& older, KVConvFrame& target)
{
    if (auto* picture = dynamic_cast<KVConvImageFrame*>(&target))
        ConvertPicture(*picture, older);
    // The record is copied whole, and the steps below then correct the fields that announce parts.
    // Each of these must agree with what the target really holds, because the older value may
    // announce a part that was not kept.
    target.m_record.SetBody(older.Record(), KVConvFrame::kRecordSize);
    BYTE* record = target.m_record.Body();
    const LONG page = static_cast<LONG>(LoadU32(record));
    // Positive page numbers are negated while the master pages are converted, so page 3 becomes
    // -3; zero and negative numbers stay.
    if (m_convertedDoc->m_convertingMasterPages && page > 0)
        StoreU32(record, static_cast<DWORD>(-page));
    record[14] = MapAnchorKind(record[14]);
    if (auto outline = ConvertAutoShape(older))
        target.m_outlineShape = std::move(outline);
    else
        StoreU32(record + 116, 0);
    // The block can be absent although byte 120 is set, since reading drops one whose checksum
    // fails. The byte is then cleared.
    if (record[120] && older.m_present)
        target.m_presentInfo.SetBody(older.m_present->data(), 24);
    else
        record[120] = 0;
    if (record[121] && older.m_recInf)
        ConvertRecInf(target.m_recInf, *older.m_recInf);
    else
        record[121] = 0;

    const BYTE kind = record[12];
    // Groups, line lists and embedded objects are recognised by the part that is held. Drawings
    // share one member, so for them the kind chooses the target class.
    if (older.m_group) {
        auto group = std::make_unique<KVConvFrameList>();
        ConvertGroup(*older.m_group, *group);
        target.m_content = std::move(group);
    } else if (older.m_lines) {
        auto lines = std::make_unique<KVConvLineList>();
        ConvertLineList(*older.m_lines, *lines);
        target.m_content = std::move(lines);
    } else if (older.m_drawing && kind == 21) {
        auto linker = std::make_unique<KVConvLinker>();
        // The linker's own 40-byte record is copied only if the older drawing really is a linker
        // that holds one; the common drawing data is converted in either case.
        if (const auto* old = dynamic_cast<const KVOldLinkerRec*>(older.m_drawing.get()); old && old->m_linker)
            linker->m_linker.SetBody(old->m_linker->BodyIfAny(), 40);
        ConvertDrawObj(*linker, *older.m_drawing);
        target.m_content = std::move(linker);
    } else if (older.m_drawing && kind == 22) {
        auto texture = std::make_unique<KVConvTexture>();
        if (const auto* old = dynamic_cast<const KVOldTextureRec*>(older.m_drawing.get()))
            ConvertTextArt(*texture, *old);
        else
            ConvertDrawObj(*texture, *older.m_drawing);
        target.m_content = std::move(texture);
    } else if (older.m_drawing && kind >= 4 && kind <= 10) {
        auto drawing = std::make_unique<KVConvDrawObj>();
        ConvertDrawObj(*drawing, *older.m_drawing);
        target.m_content = std::move(drawing);
    } else if (older.m_table && kind == 15) {
        auto table = std::make_unique<KVConvTable>();
        // ConvertTable works on the rectangle from bytes 24 to 39 of the record, and the values it
        // leaves there are stored back.
        LONG rect[4];
        for (int i = 0; i < 4; ++i)
            rect[i] = static_cast<LONG>(LoadU32(record + 24 + 4 * i));
        ConvertTable(*older.m_table, *table, rect);
        for (int i = 0; i < 4; ++i)
            StoreU32(record + 24 + 4 * i, static_cast<DWORD>(rect[i]));
        target.m_content = std::move(table);
    } else if (older.m_ole) {
        auto item = std::make_unique<KVOleItem>();
        item->CopyFromLegacy(*older.m_ole);
        target.m_content = std::make_unique<KVConvOleContent>(std::move(item));
    }
    // This comes last because it depends on the outcome: a kind 21 frame without a drawing ends up
    // with no content and a 0 here.
    record[122] = target.m_content ? 1 : 0;
}

void KVLegacyDoc::ConvertGroup(const KVLegacyFrameList& older, KVConvFrameList& target)
{
    ConvertFramesInto(&target, older);
}

void KVLegacyDoc::ConvertLineList(const KVLegacyLineList& older, KVConvLineList& target)
{
    for (const KVLegacyLine& line : older.lines) {
        auto converted = std::make_unique<KVConvLine>();
        ConvertLine(line, *converted);
        target.m_lines.push_back(std::move(converted));
        // A mark still standing after a line was converted belongs to that line. With
        // m_markedCount at 2, the line's index goes into slot 1, and the flag is dropped so that
        // the next line is not recorded for the same mark.
        if (m_markedLine && m_markedCount < kMarkedSlots) {
            if (m_markedLines.size() < m_markedCount)
                m_markedLines.resize(m_markedCount);
            m_markedLines[m_markedCount - 1] = target.m_lines.size() - 1;
            m_markedLine = false;
        }
    }
    if (m_markedCount > 1) {
        // The last mark is left out: with a count of 3 only the lines in slots 0 and 1 are
        // changed. The other two limits keep i inside the slots that were filled.
        const size_t marks = std::min<size_t>({m_markedCount - 1, kMarkedSlots - 1, m_markedLines.size()});
        for (size_t i = 0; i < marks; ++i) {
            const size_t index = m_markedLines[i];
            if (index >= target.m_lines.size())
                continue;
            KVConvLine* line = target.m_lines[index].get();
            // The byte cleared is the second one of the line's last node, found by going back one
            // node from the end of the run. An empty run is skipped, as the subtraction would
            // wrap.
            if (line->m_nodes && line->m_nodes->Count() != 0)
                line->m_nodes->m_nodes[line->m_nodes->m_nodes.size() - KVConvCharNodes::kNodeSize + 1] = 0;
        }
    }
    ClearMarkedLines();
}

void KVLegacyDoc::ConvertLine(const KVLegacyLine& older, KVConvLine& target)
{
    target.m_record.SetBody(older.record->BodyIfAny(), 28);
    BYTE* record = target.m_record.Body();
    // A run shorter than one node counts as no nodes at all, and byte 24 is then cleared below.
    if (older.nodes && older.nodes->size() >= KVConvCharNodes::kNodeSize) {
        auto nodes = std::make_unique<KVConvCharNodes>();
        ConvertCharNodes(*older.nodes, *nodes);
        target.m_nodes = std::move(nodes);
    }
    // A line without nodes is written as such.
    record[24] = target.m_nodes ? 1 : 0;
}
