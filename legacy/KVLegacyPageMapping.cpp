// The mapping of older pages: paper, numbers, positions, the page definition widened to its
// current form, run-around entries, presentation settings, header and footer, and the body and
// object frames.
#include <cstring>

#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/ByteIO.h"

namespace {
constexpr DWORD kFrameWordKeptBits = 0x003FFFFF;  // bits 22 to 31 are cleared

// The older 300-byte page definition in the current 516-byte form: every u16 of the column
// tables widens to a u32 without sign.
void WidenPageDef(BYTE* to, const BYTE* from)
{
    // The pieces join without a gap on both sides: the older 300 bytes split at 16, 28, 40, 136,
    // 232, 280 and 284, the current 516 at 16, 40, 64, 256, 448, 496 and 500. A changed offset or
    // count must keep them meeting.
    std::memset(to, 0, kPageDefSize);
    std::memcpy(to, from, 16);  // margins, column counts, the u16 at 12, bytes 14 and 15
    // Offsets count bytes, count counts entries. In the third table entry 1 goes from byte 42 to
    // byte 68, and its 48 entries end at 64 + 192 = 256, where the fourth begins. A stored 0xFFFF
    // becomes 65535, not -1.
    const struct { size_t from, count, to; } tables[] = {{16, 6, 16}, {28, 6, 40}, {40, 48, 64}, {136, 48, 256}};
    for (const auto& table : tables)
        for (size_t i = 0; i < table.count; ++i)
            StoreU32(to + table.to + 4 * i, LoadU16(from + table.from + 2 * i));
    std::memcpy(to + 448, from + 232, 48);
    to[496] = from[280];
    to[497] = from[281];
    StoreU16(to + 498, LoadU16(from + 282));
    std::memcpy(to + 500, from + 284, 16);
}
}  // namespace

void KVLegacyDoc::ConvertPageDef(BYTE* target, const BYTE* older) { WidenPageDef(target, older); }

void KVLegacyDoc::ConvertPageList(bool master)
{
    KVConvPageArray& target = master ? m_convertedDoc->m_masterPages : m_convertedDoc->m_bodyPages;
    const auto& pages = master ? m_masterPages : m_bodyPages;
    // A page is appended for each older one, even a null one, so a page keeps the same position in
    // both lists.
    for (size_t i = 0; i < pages.size(); ++i) {
        // Clearing before each page and once after the last keeps lines marked on one page from
        // reaching the next or outlasting the list.
        ClearMarkedLines();
        KVConvPage* page = target.Append();
        ConvertPage(*page, pages[i].get(), i);
    }
    ClearMarkedLines();
}

void KVLegacyDoc::ConvertPage(KVConvPage& target, const KVLegacyPage* older, size_t index)
{
    // Without a page record the target stays as Append made it, with no header, footer or frames
    // converted either.
    if (!older || !older->Record())
        return;
    const BYTE* record = older->Record();
    target.m_pageNumber = LoadU16(record + 28);
    target.m_masterPageNumber = LoadU16(record + 30);
    target.m_flags = LoadU32(record + 32);
    std::memcpy(target.m_position1.data(), record + 36, 44);
    std::memcpy(target.m_position2.data(), record + 80, 44);
    target.m_word124 = LoadU32(record + 124);
    target.m_word128 = LoadU32(record + 128);
    // The holder decides, not the entries: a run-around record that announced none still gives the
    // page an empty list.
    if (older->m_runAround) {
        target.m_runAround = std::make_unique<KVConvRunAround>();
        for (const auto& entry : older->m_runAroundEntries) {
            // The array starts zeroed and takes 23 bytes, so the 24th byte of an older entry is
            // dropped and stays 0.
            std::array<BYTE, 24> converted{};
            std::memcpy(converted.data(), entry.data(), 23);
            target.m_runAround->m_entries.push_back(converted);
        }
    }
    if (older->m_presentPage) {
        auto present = std::make_unique<KVConvPresentPage>();
        // The older body has 69 bytes; its last byte is not carried over.
        std::memcpy(present->m_record.data(), older->m_presentPage->BodyIfAny(), 68);
        BYTE* body = present->m_record.data();
        // With a first word of 0 both words below stay as stored. Otherwise 0x800000 at 4 and 0 at
        // 8 each become 0xFFFFFF, and other values are kept.
        if (LoadU32(body) != 0) {
            if (LoadU32(body + 4) == 0x800000)
                StoreU32(body + 4, 0xFFFFFF);
            if (LoadU32(body + 8) == 0)
                StoreU32(body + 8, 0xFFFFFF);
        }
        // An empty item is one whose checksum failed on reading; it has no bytes to hand on.
        for (const auto& item : older->m_presentItems)
            if (!item.empty())
                present->m_items.push_back(item);
        target.m_presentPage = std::move(present);
    }
    target.m_paper.width = static_cast<LONG>(LoadU32(record + 0));
    target.m_paper.height = static_cast<LONG>(LoadU32(record + 4));
    target.m_paper.kind = record[8];
    target.m_paper.secondKind = record[9];
    target.m_paper.word = LoadU16(record + 10);
    target.m_paper.margins = {static_cast<LONG>(LoadU32(record + 12)), static_cast<LONG>(LoadU32(record + 16)),
                              static_cast<LONG>(LoadU32(record + 20)), static_cast<LONG>(LoadU32(record + 24))};
    // The older definition fills bytes 132 to 431 of the page record, right up to the two flag
    // bytes at 432 and 433.
    ConvertPageDef(target.m_pageDef.data(), record + 132);
    ConvertHeaderFooter(target.m_header, older->m_header);
    ConvertHeaderFooter(target.m_footer, older->m_footer);
    // This must come after m_pageNumber is set, since the paragraph mark step finds the following
    // page by it.
    ConvertPageBodyFrames(target, *older, index);
    ConvertPageObjectFrames(target.m_objectFrames, older->m_objectFrames);
}

void KVLegacyDoc::ConvertHeaderFooter(KVConvHeaderFooter& target, const KVLegacyHeaderFooter& older)
{
    target.m_record.SetBody(older.record ? older.record->BodyIfAny() : nullptr, 20);
    target.m_style = std::make_unique<KVConvDrawObj>();
    ConvertDrawObj(*target.m_style, older.style);
}

// With a null target each frame is still converted and then dropped, so only what ConvertFrame
// does outside that frame remains.
void KVLegacyDoc::ConvertFramesInto(KVConvFrameList* target, const KVLegacyFrameList& older)
{
    for (const auto& frame : older.m_frames) {
        // The class is chosen first because ConvertFrame fills an object that already exists and
        // cannot change its type.
        std::unique_ptr<KVConvFrame> converted = frame->IsPicture() ? std::make_unique<KVConvImageFrame>()
                                                                    : std::make_unique<KVConvFrame>();
        ConvertFrame(*frame, *converted);
        BYTE* record = converted->m_record.Body();
        StoreU32(record + 112, LoadU32(record + 112) & kFrameWordKeptBits);
        if (target) {
            // The owner is set before Add, as the move leaves converted empty.
            converted->m_owner = target->m_ownerPage;
            target->Add(std::move(converted));
        }
    }
}

void KVLegacyDoc::ConvertPageBodyFrames(KVConvPage& target, const KVLegacyPage& older, size_t)
{
    ConvertFramesInto(&target.m_bodyFrames, older.m_bodyFrames);
    // The size test also guards the callee, which takes the last frame without checking for an
    // empty list. Master pages are left out: the callee looks up the following page among the body
    // pages.
    if (!m_convertedDoc->m_convertingMasterPages && target.m_bodyFrames.GetSize() > 0)
        AddParagraphMarkAfterTrailingObject(target);
    // Floating frames reach the document's anchored lists on their own; converting them here
    // collects the objects their text anchors.
    if (!older.m_floatingFrames.m_frames.empty())
        ConvertFrameList(nullptr, older.m_floatingFrames);
}

// Goes from the last frame to its last line and that line's last node, and appends a mark only
// when that node is of kind 3 and the following page does not itself begin with one.
void KVLegacyDoc::AddParagraphMarkAfterTrailingObject(KVConvPage& target)
{
    KVConvFrame* last = target.m_bodyFrames.GetAt(target.m_bodyFrames.GetSize() - 1);
    auto* lines = dynamic_cast<KVConvLineList*>(last->m_content.get());
    // The cast gives null for a frame without content as well as for content of another class, so
    // both end here.
    if (last->m_record.Body()[12] != 2 || !lines || lines->m_lines.empty())
        return;
    KVConvLine* line = lines->m_lines.back().get();
    if (!line || !line->m_nodes || line->m_nodes->Count() == 0)
        return;
    std::vector<BYTE>& nodes = line->m_nodes->m_nodes;
    const BYTE* lastNode = nodes.data() + nodes.size() - KVConvCharNodes::kNodeSize;
    if (lastNode[0] != 3)
        return;
    // The following body page: the one numbered by this page's page number (from 0).
    const size_t next = target.m_pageNumber;
    // With three pages, page number 1 looks at m_bodyPages[1], the second page; page number 3
    // finds nothing after it and gets no mark.
    if (next >= m_bodyPages.size() || !m_bodyPages[next])
        return;
    // The following page is read in its older form because pages are converted one by one and its
    // converted form may not exist yet.
    const auto& frames = m_bodyPages[next]->m_bodyFrames.m_frames;
    // A following page with no frames, or whose first frame has no lines, does not stop the mark.
    if (!frames.empty() && frames.front()->m_lines && !frames.front()->m_lines->lines.empty()) {
        const auto& first = frames.front()->m_lines->lines.front();
        if (first.nodes && first.nodes->size() >= KVConvCharNodes::kNodeSize && (*first.nodes)[0] == 3)
            return;
    }
    // The mark is built in a local array before the insert: growing the vector can move its bytes,
    // and lastNode would then point to freed memory.
    BYTE mark[KVConvCharNodes::kNodeSize] = {};
    StoreU16(mark + 2, LoadU16(lastNode + 2));
    StoreU16(mark + 4, 10);
    nodes.insert(nodes.end(), mark, mark + sizeof mark);
}

void KVLegacyDoc::ConvertPageObjectFrames(KVConvFrameList& target, const KVLegacyFrameList& older)
{
    ConvertFramesInto(&target, older);
}
