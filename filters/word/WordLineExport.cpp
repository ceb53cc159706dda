// One line of the document on export: its characters, paragraph, column and page marks, note
// references and note marks, bookmark places, anchored tables, pictures and drawn objects, list
// numbers, and ruby groups as EQ fields.
#include <algorithm>
#include <string>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordWriter.h"
#include "filters/word/WordPictureExport.h"
#include "platform/base/MulDiv.h"

namespace {

// Null stands for no attribute: the body has no attribute array, or the index lies past its end.
// Callers must test the result before they read a ruby flag or a font from it.
const KVTextAtt* AttOf(const KVContents* body, WORD index)
{
    if (!body->m_textAtts || index >= body->m_textAtts->GetSize())
        return nullptr;
    return &(*body->m_textAtts)[index];
}

} // namespace

namespace {

// The frame, or for a group any of its members at any depth, passes the test.
template <typename Test>
int FrameOrMember(const KVFrame* frame, Test test)
{
    if (!frame)
        return 0;
    if (test(*frame))
        return 1;
    // The test has already been put to the group itself; here it goes down into the members, and
    // the first one that passes ends the search. A group without a member list counts as not
    // passing.
    if (frame->m_kind == frame_kind::kGroup && frame->GetMemberList()) {
        KVFrameList* members = frame->GetMemberList();
        for (KVFrame* f = members->GetHead(); f; f = members->GetNext(f)) {
            if (FrameOrMember(f, test))
                return 1;
        }
    }
    return 0;
}

} // namespace

int KVWordConverter::IsTableOrGroupWithTable(const KVFrame* frame)
{
    return FrameOrMember(frame, [](const KVFrame& f) { return f.m_kind == frame_kind::kTable; });
}

int KVWordConverter::IsGraphicOrGroupWithGraphic(const KVFrame* frame)
{
    return FrameOrMember(frame, [](const KVFrame& f) { return f.IsGraphicFrame() || IsPictureFrame(&f); });
}

// Walks the nodes of one line in order and hands what they stand for to the writer. Depth 0 is the
// text outside tables; a table anchored here is exported at depth + 1. Numbers, sections and
// bookmarks are kept in members of the converter and the writer, so lines must come in document
// order.
void KVWordConverter::ExportLine(KVLine* line, int storyFlag, int depth)
{
    if (!line || !writer)
        return;
    // Set before the test for an empty line, so a line without nodes still leaves its paragraph
    // attribute in the writer.
    writer->paraAttr = line->m_paraAtt;
    const int count = line->GetNodeCount();
    if (count == 0)
        return;
    const DWORD key = static_cast<DWORD>(depth);
    // The cell mark stands for the paragraph end of a cell's last line.
    const bool lastOfCell = inCell && currentFrame && currentFrame->GetLineList() &&
                            currentFrame->GetLineList()->GetTail() == line;
    for (int i = 0; i < count; ++i) {
        const KVCharNode& node = *line->GetNode(i);
        // Taken before the node writes anything, so a bookmark or note reference gets the position
        // of the next character to be written.
        const LONG cp = writer->characters->Count();
        if (lastOfCell && i == count - 1 && node.IsLineFeed())
            break;
        switch (node.kind) {
        case node_kind::kBookmark:
            if (node.flags & 1) {
                // The three arrays run in parallel, one entry per bookmark, and must be pushed
                // together. An end of -1 marks a bookmark still open.
                writer->bookmarkIds.push_back(node.value);
                writer->bookmarkStarts.push_back(cp);
                writer->bookmarkEnds.push_back(-1);
            } else if (node.flags & 2) {
                // The end of the last open bookmark of that id.
                for (size_t b = writer->bookmarkIds.size(); b-- > 0;) {
                    // With ids {7, 7} both open, the first end mark closes entry 1 and the second
                    // closes entry 0, so bookmarks of one id nest. An end mark that finds no open
                    // entry is dropped.
                    if (writer->bookmarkIds[b] == node.value && writer->bookmarkEnds[b] < 0) {
                        writer->bookmarkEnds[b] = cp;
                        break;
                    }
                }
            }
            continue;
        case node_kind::kNote:
            // A header or footer holds no notes.
            if (headerStory)
                continue;
            if (node.flags & (node_flag::kFootnoteAnchor | node_flag::kEndnoteAnchor)) {
                const bool foot = node.flags & node_flag::kFootnoteAnchor;
                (foot ? writer->footnoteRefs : writer->endnoteRefs).push_back(cp);
                // The attribute has to be in place before the run is added and is put back to
                // 0xFFFF after it, so that it holds for the note mark alone.
                writer->characters->specialAttr = node.attIndex;
                AddExportRun(2, 2, KVWordChpxRun::kNoteMark, key);
                (foot ? footnoteFlag : endnoteFlag) = 1;
            } else if (node.flags & (node_flag::kFootnoteMark | node_flag::kEndnoteMark)) {
                writer->characters->specialAttr = node.attIndex;
                AddExportRun(2, 2, KVWordChpxRun::kNoteMark, key);
                // A mark that stands in the note's own text is followed by a space; a reference in
                // the running text is not.
                AddExportRun(0, 32, node.attIndex, 0);
            }
            writer->characters->specialAttr = 0xFFFF;
            continue;
        case node_kind::kAnchor: {
            // An anchor whose frame is gone writes nothing, and the line feed after it stays an
            // ordinary paragraph end.
            KVFrame* frame = body->FindAnchoredFrame(node.value);
            if (!frame)
                continue;
            auto writeTable = [&](KVFrame* table) {
                // A table at depth 0 that would directly follow a character 8 gets a space between
                // the two first.
                if (cp > 0 && GetLastRunChar() == 8 && depth == 0)
                    AddExportRun(0, 32, KVWordChpxRun::kStoryEnd, key);
                // Exporting the cells moves the converter's cell state and current frame, and
                // ExportLine sets the paragraph attribute for every cell line with it. All three
                // are put back so that the rest of this line is written as part of the outer text.
                const LONG outerInCell = inCell;
                KVFrame* outerFrame = currentFrame;
                ExportTable(table, storyFlag, depth + 1, currentFrame);
                inCell = outerInCell;
                currentFrame = outerFrame;
                writer->paraAttr = line->m_paraAtt;
            };
            if (frame->m_kind == frame_kind::kGroup && IsTableOrGroupWithTable(frame)) {
                for (KVFrame* f = frame->GetMemberList()->GetHead(); f; f = frame->GetMemberList()->GetNext(f)) {
                    if (f->m_kind == frame_kind::kTable)
                        writeTable(f);
                }
            } else if (frame->m_kind == frame_kind::kTable) {
                writeTable(frame);
            } else if (IsPictureFrame(frame) && frame->IsPlacedInText()) {
                // An inline picture is part of the paragraph, so the loop goes on without passing
                // over the line feed as it does after a table.
                ExportInlinePicture(frame);
                continue;
            } else {
                if (!storyFlag)
                    ExportDrawingObject(frame);
                continue;
            }
            // The table ends the paragraph it was anchored in; its own end mark is passed over.
            if (i + 1 < count && line->GetNode(i + 1)->IsLineFeed())
                ++i;
            if (depth == 0)
                writer->pendingBreak = 0;
            continue;
        }
        case node_kind::kField:
            // Here the node's value is an anchor id, not a character. A frame that is not a
            // picture leaves nothing in the text.
            if (node.flags & 0x20) {
                KVFrame* frame = body->FindAnchoredFrame(node.value);
                if (frame && IsPictureFrame(frame))
                    ExportInlinePicture(frame);
                continue;
            }
            if (node.flags & 0x03)
                continue;
            break;
        default:
            break;
        }
        if (!node.IsTextCarrying())
            continue;
        if (const KVTextAtt* att = AttOf(body.get(), node.attIndex); att && att->IsStackedRuby()) {
            // Ruby becomes a field, and fields are written for the main text only: a header
            // or footer keeps the base characters.
            if (headerStory && !(att->rubyFlags & 1))
                continue;
            if (!headerStory) {
                // The whole group is written at its start node. The index goes to one before the
                // returned one because the loop adds one: a return of 9 gives 8, then 9. The max
                // keeps the loop from going back. Other nodes of a group, such as its rest on a
                // following line, write nothing here.
                if ((att->rubyFlags & 1) && att->IsRubyGroupStart())
                    i = std::max(i, ExportRubyGroup(line, i, depth) - 1);
                continue;
            }
        }
        // Number characters are held back, since the list definition makes Word produce them. The
        // first one fixes the attribute and bullet index for the whole number; the text may build
        // up over several nodes.
        if (node.flags & node_flag::kGenerated) {
            if (pendingNumber.empty()) {
                pendingNumberAttr = node.attIndex;
                pendingBullet = line->m_bulletIndex;
            }
            pendingNumber.push_back(node.Code());
            continue;
        }
        // The first real character after the number closes it. The definition has to be exported
        // before that character is added, as it sets the writer's current list and level. For the
        // number "1." the first character is "1" and period becomes 3, which makes
        // ExportListDefinition add a dot to the level text.
        if (!pendingNumber.empty()) {
            const WORD bulletChar = pendingNumber.front();
            const int period = std::count(pendingNumber.begin(), pendingNumber.end(), u'.') ? 3 : 0;
            ExportListDefinition(line->m_paraAtt, pendingBullet ? pendingBullet : line->m_bulletIndex,
                                 bulletChar, period);
            pendingNumber.clear();
        }
        WORD c = node.Code();
        BYTE variant = 0;
        if (node.IsLineFeed()) {
            variant = 3;
            // A page break becomes 12, a column break 14 and a plain paragraph end 13. A waiting
            // section break is used up by the first page break, which then carries variant 11 in
            // place of 3.
            if (node.IsPageBreak()) {
                c = 12;
                if (sectionBreak) {
                    sectionBreak = 0;
                    sectionWritten = 1;
                    variant = 11;
                }
            } else {
                c = node.IsColumnBreak() ? 14 : 13;
            }
        } else if (c == 12) {
            // A form feed is drawn as a rule, not written as a character.
            if (!storyFlag && !inCell)
                InsertSeparatorLine();
            continue;
        } else if (c == 150) {
            // 150 is the en dash in the Windows-1252 code page and 8211 is its Unicode value.
            c = 8211;
        } else if (c == 172) {
            c = 31;
        }
        AddExportRun(variant, c, node.attIndex, key);
    }
}

// Writes one ruby group as a field and returns the node index at which the caller goes on in its
// own line. That is the node count of the line when the group ran on into later lines, since the
// rest of the line then belongs to the group.
int KVWordConverter::ExportRubyGroup(KVLine* line, int start, int depth)
{
    std::u16string base, ruby;
    WORD baseAttr = 0, rubyAttr = 0xFFFF;
    int alignment = 0;
    int next = start;
    KVLine* at = line;
    int index = start;
    bool done = false;
    // Collect base and ruby characters through the flow until the last ruby character.
    for (int guard = 0; at && !done && guard < 64; ++guard) {
        for (; index < at->GetNodeCount(); ++index) {
            const KVCharNode& node = *at->GetNode(index);
            const KVTextAtt* att = AttOf(body.get(), node.attIndex);
            if (!node.IsTextCarrying() || !att || !att->IsRubyPart()) {
                // Nodes that are not ruby parts are passed over until the group has its first
                // character; after that, such a node ends it.
                done = !base.empty() || !ruby.empty();
                if (done)
                    break;
                continue;
            }
            if (att->rubyFlags & 1) {
                base.push_back(static_cast<char16_t>(node.Code()));
                baseAttr = node.attIndex;
            } else {
                ruby.push_back(static_cast<char16_t>(node.Code()));
                rubyAttr = node.attIndex;
                // The last ruby character decides attribute and alignment for the whole group. The
                // alignment lies in bits 8 to 11: 0x0200 gives 2, which is written as jc0 below.
                alignment = (att->ruby >> 8) & 0xF;
            }
            if (at == line)
                next = index + 1;
            // A group end on a base character does not stop the search, because the ruby
            // characters may still follow; it has to be on a ruby character.
            if (att->IsRubyGroupEnd() && (att->rubyFlags & 2)) {
                done = true;
                ++index;
                break;
            }
        }
        if (!done) {
            at = GetNextLineInFlow(at);
            index = 0;
        }
    }
    // A group without ruby characters takes size and font from its base.
    if (rubyAttr == 0xFFFF)
        rubyAttr = baseAttr;
    const KVTextAtt* att = AttOf(body.get(), rubyAttr);
    const LONG size = att ? att->sizeWide : 200;
    // Twice the size divided by 20: the fallback size 200 gives 20, and the ruby is then raised by
    // 19.
    const LONG hps = 2 * MulDiv(size, 1, 20);
    std::u16string face;
    if (att && body->m_fonts && att->faceWide < body->m_fonts->GetSize())
        face = (*body->m_fonts)[att->faceWide].logFont.lfFaceName;
    std::u16string instruction = u"EQ \\* ";
    instruction += alignment == 0 ? u"jc3 " : alignment == 1 ? u"jc4 " : alignment == 2 ? u"jc0 " : u"jc2 ";
    instruction += u"\\* \"Font:" + face + u"\" \\* hps" + CString::FromUtf8(std::to_string(hps)).Str() +
                   u" \\o\\ad(\\s\\up " + CString::FromUtf8(std::to_string(hps - 1)).Str() + u"(" + ruby + u")," +
                   base + u")";
    const DWORD key = static_cast<DWORD>(depth);
    // The position is recorded before the mark is added, so it is that of the mark itself; the end
    // mark below keeps the same order. No separator or result is written between them.
    writer->fields.push_back({writer->characters->Count(), 0x13, 49});
    AddExportRun(2, 19, KVWordChpxRun::kFieldMark, key);
    for (char16_t c : instruction)
        AddExportRun(0, c, baseAttr, key);
    writer->fields.push_back({writer->characters->Count(), 0x15, 0x80});
    AddExportRun(2, 21, KVWordChpxRun::kFieldMark, key);
    return at == line ? std::max(next, index) : line->GetNodeCount();
}
