// Pasted lines and frames are adapted to the document they land in: attribute, style, font and
// bullet indexes translated into its tables, frames, tables and cells given its numbers,
// pictures moved into its image list and bookmarks merged by name. Every old-to-new number is
// kept in the pair arrays so that references can follow.
#include <algorithm>
#include <memory>
#include <vector>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "editing/OutlineNumbering.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "layout/NoteNumbering.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/Exceptions.h"
#include "tables/Cloning.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"

namespace {
// The document's number of the clip data's style, adding the style (and the styles its next
// link leads to) when the document has none of that name.
WORD MapStyle(KVStyleAttArray* from, KVStyleAttArray* to, WORD number, int depth = 0)
{
    // A number that the clip data cannot resolve comes back unchanged, and so does any number when
    // there is no target table. A null `from` therefore means nothing is translated.
    const KVStyleAtt* style = from ? from->FindByNumber(number) : nullptr;
    if (!style || !to)
        return number;
    // Styles are matched by name alone, so the document's definition wins over the clip's and
    // nothing of the clip style is merged into it. Flag 0x02 is set on a match as well as on an
    // added copy.
    if (KVStyleAtt* existing = to->FindByName(style->m_name)) {
        existing->m_flags |= 0x02;
        return existing->m_number;
    }
    KVStyleAtt copy;
    copy.CopyFrom(*style);
    copy.m_flags |= 0x02;
    // The copied link still holds a clip number, which could hit an unrelated style in the
    // document's table, so it is cleared until the linked style has been mapped.
    copy.m_next = 0;
    const WORD added = to->AddStyle(copy);
    // The style is added before its link is followed, and this ends cycles: when A leads to B and
    // B back to A, the inner call for A finds the new A by name and returns its number. The depth
    // limit bounds long chains; the copy made at depth 32 keeps a link of 0. The added style is
    // looked up again by number because `copy` is only the local original.
    if (style->m_next && style->m_next != number && depth < 32)
        if (KVStyleAtt* fresh = to->FindByNumber(added))
            fresh->m_next = MapStyle(from, to, style->m_next, depth + 1);
    return added ? added : number;
}
// A copy of a field of any kind, made through its stored form, for the table `into`; null when
// the field cannot be written or read back.
KVField* CloneFieldFor(const KVField* field, const KVFieldArray* into)
{
    if (!field || !into)
        return nullptr;
    try {
        CMemFile file(256);
        {
            CArchive store(&file, CArchive::store);
            KVRecordPtr record(CreateRecord());
            if (!record)
                return nullptr;
            // SerializeBody both stores and loads, so it is not const; the cast is needed although
            // this pass only writes from the field.
            const_cast<KVField*>(field)->SerializeBody(store, record.get());
            // The archive buffers its output, so it is closed before the file is rewound;
            // otherwise the load below could miss the last bytes.
            store.Close();
        }
        file.SeekToBegin();
        CArchive load(&file, CArchive::load);
        KVRecordPtr record(CreateRecord());
        if (!record)
            return nullptr;
        record->bodySize = KVField::kBodySize;
        if (ReadRecord(load, record.get()) == 0)
            return nullptr;
        // The first four bytes of the record body select the kind of field that `into` creates,
        // and the object then reads its own remaining data. Holding it in a unique_ptr frees a
        // half-read field if SerializeBody throws; on success the caller takes ownership.
        std::unique_ptr<KVField> copy(into->CreateField(LoadU32(record->body)));
        if (!copy)
            return nullptr;
        copy->SerializeBody(load, record.get());
        return copy.release();
    } catch (const CException&) {
        return nullptr;
    }
}

LONG NextFieldNumber(const KVFieldArray& fields)
{
    // An empty table gives 1 and empty slots are skipped. Gaps are not refilled: fields 2 and 7
    // give 8, so a number freed below the highest one is not handed out again.
    LONG highest = 0;
    for (int i = 0; i < fields.GetSize(); ++i)
        if (const KVField* f = fields.GetAt(i))
            highest = std::max(highest, f->GetNumber());
    return highest + 1;
}
}  // namespace

void KVClipData::CopyFieldOf(CKivDoc* source, DWORD number)
{
    // A field already brought along is left alone, so copying several markers of one field calls
    // this repeatedly without adding duplicates.
    if (!m_fields || !source || !source->m_fields || m_fields->FindByNumber(static_cast<LONG>(number)))
        return;
    if (KVField* copy = CloneFieldFor(source->m_fields->FindByNumber(static_cast<LONG>(number)), m_fields))
        m_fields->Add(copy);
}

bool KVClipData::IsSourceDifferent(const CKivDoc* document) const
{
    return document && m_sourceSerial != document->m_serial;
}

int KVClipData::PasteText(CKivDoc* document, KVLineList* lines, BOOL firstParagraph, BOOL collectOnly)
{
    if (!document || !document->m_paraAtts || !document->m_textAtts || !document->m_styles || !document->m_fonts ||
        !document->m_bullets)
        return 0;
    // Outside kPasteMode the lines carry indexes into the clip's own tables, so those tables must
    // exist before any line is touched. The checks come before the loop, so a refused paste leaves
    // the lines unchanged.
    if (m_mode != kPasteMode && (!m_paraAtts || !m_textAtts || !m_styles || !m_fonts))
        return 0;
    if (!lines)
        return 1;
    // Kept across the whole line list because a bookmark can open on one line and close on a later
    // one; the closing node must learn that its opening node was removed. Each call has its own
    // list, so frame contents pasted by a nested call do not mix with it.
    std::vector<WORD> droppedBookmarks;
    KVLine* previous = nullptr;
    for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line)) {
        PasteTextLine(document, line, previous, line == lines->GetHead() && firstParagraph, collectOnly,
                      droppedBookmarks);
        previous = line;
    }
    // Done once after the loop, when the styles that the lines needed have been added to the
    // document.
    document->m_styles->ResolveFaces(document->m_fonts.get());
    return 1;
}

void KVClipData::PasteTextLine(CKivDoc* document, KVLine* line, KVLine* /*previous*/, BOOL firstParagraph,
                               BOOL collectOnly, std::vector<WORD>& droppedBookmarks)
{
    // Indexes mean the same thing only within one document, so they are translated just when the
    // clip came from another one. Translating twice would read document indexes as clip indexes,
    // so a line must pass through here once per paste.
    const bool translate = IsSourceDifferent(document);
    bool withoutBullet = false;
    if (translate) {
        if (m_paraAtts)
            line->m_paraAtt = static_cast<WORD>(document->m_paraAtts->FindOrAdd(
                m_paraAtts->GetAttOrDefault(line->m_paraAtt)));
        // Bullet indexes on a line are one-based, with 0 for no bullet. Index 3 reads clip entry
        // 2; if FindOrAdd places that bullet at entry 6, the line stores 7. An index past the
        // clip's table becomes 0, and the line is then treated as having no bullet.
        if (line->m_bulletIndex) {
            const KVBullet* bullet = m_bullets && line->m_bulletIndex <= m_bullets->GetSize()
                                         ? m_bullets->GetAt(line->m_bulletIndex - 1)
                                         : nullptr;
            line->m_bulletIndex = bullet ? static_cast<WORD>(document->m_bullets->FindOrAdd(*bullet) + 1) : 0;
            withoutBullet = line->m_bulletIndex == 0;
        }
        if (m_styles)
            line->m_styleNumber = MapStyle(m_styles, document->m_styles.get(), line->m_styleNumber);
    }
    if (!line->m_bulletIndex)
        withoutBullet = true;
    // A copied paragraph's mark text is plain text where the paste does not begin a numbered
    // paragraph with it; left generated behind another mark, it would count as part of that one.
    const bool plainMarks = withoutBullet || firstParagraph;
    const bool examine = m_mode != kPasteMode || LineMayHoldControlNodes(line) || (plainMarks && CountMarkText(line) > 0);
    KVBkMkArray* targetBookmarks = document->m_typesetInfo ? document->m_typesetInfo->m_bookmarks : nullptr;
    if (examine && line->m_pNodes) {
        // Neighbouring nodes mostly share an attribute, so the last translation is remembered. The
        // comparison uses the clip index, before it is overwritten: indexes 4, 4, 7 cost two
        // lookups. The start value -1 cannot equal a WORD index, so the first text node is looked
        // up.
        int previousAtt = -1;
        WORD previousMapped = 0;
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            KVCharNode& node = line->m_pNodes->GetAt(i);
            if (translate && m_textAtts && node.IsTextCarrying()) {
                if (node.attIndex == previousAtt) {
                    node.attIndex = previousMapped;
                } else {
                    previousAtt = node.attIndex;
                    KVTextAtt att = m_textAtts->GetAttOrDefault(node.attIndex);
                    // The faces are translated inside the local copy before the attribute is
                    // searched for, since the search must compare face numbers of the document's
                    // table. A face number beyond the clip's font table is left as it is.
                    if (m_fonts) {
                        if (att.faceWide < m_fonts->GetSize())
                            att.faceWide = static_cast<WORD>(document->m_fonts->FindOrAddFaceRecord(&m_fonts->GetAt(att.faceWide)));
                        if (att.faceLatin < m_fonts->GetSize())
                            att.faceLatin = static_cast<WORD>(document->m_fonts->FindOrAddFaceRecord(&m_fonts->GetAt(att.faceLatin)));
                    }
                    node.attIndex = static_cast<WORD>(document->m_textAtts->FindOrAdd(att));
                    previousMapped = node.attIndex;
                }
            }
            if (node.kind == node_kind::kField && (node.flags & 0x03) && m_mode != kPasteMode)
                PasteFieldMarker(document, node);
            if (node.kind == node_kind::kBookmark) {
                const WORD number = static_cast<WORD>(node.value & 0xFFFF);
                const KVBookmark* bookmark = m_pBookmarks ? m_pBookmarks->FindById(number) : nullptr;
                if (!bookmark) {
                    // Removing a node shifts the rest left, so the index steps back and the loop's
                    // increment lands on the node that moved in. `node` must not be used after
                    // this, hence the immediate continue; the same pattern is repeated for the
                    // removals below.
                    line->RemoveNodes(i--, 1);
                    continue;
                }
                line->MarkForLayout();
                // The node with flag 1 decides the fate of the pair. A name new to the document
                // gets a fresh bookmark and a recorded number pair. If the name is already taken,
                // or there is no bookmark table, this node goes and its clip number is remembered,
                // so that the existing bookmark keeps its place.
                if (node.flags & 1) {
                    if (targetBookmarks && !targetBookmarks->FindByName(bookmark->m_name)) {
                        KVBookmark* added = targetBookmarks->AddNew(bookmark->m_name);
                        m_bookmarkPairs.emplace_back(number, added->m_id);
                        node.value = added->m_id;
                    } else {
                        droppedBookmarks.push_back(number);
                        line->RemoveNodes(i--, 1);
                    }
                } else if (node.flags & 2) {
                    // The dropped list is asked before the name. Otherwise the end of a rejected
                    // bookmark would find the document's bookmark of the same name and attach
                    // itself to it. The entry is erased once used, so it answers for a single
                    // closing node.
                    auto dropped = std::find(droppedBookmarks.begin(), droppedBookmarks.end(), number);
                    if (dropped != droppedBookmarks.end()) {
                        droppedBookmarks.erase(dropped);
                        line->RemoveNodes(i--, 1);
                    } else if (const KVBookmark* existing =
                                   targetBookmarks ? targetBookmarks->FindByName(bookmark->m_name) : nullptr) {
                        node.value = existing->m_id;
                    } else {
                        // Without a bookmark to refer to, the node turns into an ordinary space
                        // (character 32) with the same attribute index, and the line keeps its
                        // node count.
                        node = KVCharNode{node_kind::kText, 0, node.attIndex, 32};
                    }
                }
                continue;
            }
            // With m_bodyList clear, the line belongs to a note text or to the content of a frame,
            // and note anchors there are turned into the matching marks. For footnotes only the
            // low 16 bits of the value are kept.
            if (node.kind == node_kind::kNote && !m_bodyList) {
                if (node.flags == node_flag::kFootnoteAnchor) {
                    node.flags = node_flag::kFootnoteMark;
                    node.value &= 0xFFFF;
                } else if (node.flags == node_flag::kEndnoteAnchor) {
                    node.flags = node_flag::kEndnoteMark;
                }
                continue;
            }
            if (node.kind == node_kind::kText && (node.flags & node_flag::kGenerated)) {
                if (plainMarks)
                    node.flags &= static_cast<BYTE>(~node_flag::kGenerated);
                continue;
            }
            if (!IsObjectNode(node))
                continue;
            // When only collecting, the frames stay untouched and the line's node array is noted
            // once, however many objects it holds. RemapAnchorNodes later reads these borrowed
            // pointers, so the arrays must still exist when it runs.
            if (collectOnly) {
                if (!m_pastedNodeArrays)
                    m_pastedNodeArrays = std::make_unique<std::vector<KVCharNodeArray*>>();
                if (std::find(m_pastedNodeArrays->begin(), m_pastedNodeArrays->end(), line->m_pNodes) ==
                    m_pastedNodeArrays->end())
                    m_pastedNodeArrays->push_back(line->m_pNodes);
                continue;
            }
            KVFrame* frame = m_pInlineObjects ? m_pInlineObjects->FindByNumber(node.value) : nullptr;
            // An object node whose frame did not come along would point at nothing, or at a
            // document frame that happens to have that number, so it is removed.
            if (!frame) {
                line->RemoveNodes(i--, 1);
                continue;
            }
            KVFrame* used = frame;
            if (m_mode != kPasteMode) {
                // The old number is read before it is replaced, because the pair needs both.
                // Example: frame 5 becomes 31, the node then holds 31, and the pair (5, 31) lets
                // links to frame 5 be redirected later.
                const DWORD oldNumber = frame->m_frameNumber;
                frame->m_frameNumber = document->NextFrameNumber();
                node.value = frame->m_frameNumber;
                m_numberMap.emplace_back(oldNumber, frame->m_frameNumber);
                // When the clip keeps its frames, the document receives a clone under the new
                // number and the clip's frame gets its old number back. The clip's nodes and links
                // still use that number, so without restoring it the frame could not be found by
                // it again.
                if (m_keepFrames) {
                    KVImgStack* clipImages = m_pImageStack;
                    used = document->CloneFrameForPaste(frame, nullptr, nullptr);
                    frame->m_frameNumber = oldNumber;
                    if (!used) {
                        line->RemoveNodes(i--, 1);
                        continue;
                    }
                    used->m_frameNumber = node.value;
                    MovePicture(used, document->m_imageStack.get());
                    (void)clipImages;
                    document->GetAnchoredFrameList()->AddFrame(used, KVFrame::kNoOrder);
                } else {
                    MovePicture(frame, document->m_imageStack.get());
                    // Here the frame itself moves into the document, so it is unlinked from the
                    // clip's list before another list takes it; one frame linked into two lists
                    // would corrupt both.
                    m_pInlineObjects->Unlink(frame);
                    if (m_pasteTarget)
                        m_pasteTarget->AddFrame(frame, KVFrame::kNoOrder);
                    else
                        document->GetAnchoredFrameList()->AddFrame(frame, KVFrame::kNoOrder);
                }
            }
            // Nodes before `i` are already settled, so the index stays right even if later nodes
            // of this line are removed. It has to be set after the removals above, not at the
            // start of the loop.
            used->m_pAnchorLine = line;
            used->m_anchorIndex = static_cast<WORD>(i);
            // AdaptFrame leads back into PasteText for the frame's own lines, which are not body
            // lines. The flag is cleared for that time and restored afterwards, so that the
            // remaining nodes of this line are still handled as before.
            const BYTE bodyList = m_bodyList;
            m_bodyList = 0;
            AdaptFrame(document, used);
            m_bodyList = bodyList;
        }
    } else if (firstParagraph && line->m_pNodes) {
        for (int i = 0; i < line->GetNodeCount(); ++i) {
            KVCharNode& node = line->m_pNodes->GetAt(i);
            if (node.kind == node_kind::kText)
                node.flags &= static_cast<BYTE>(~node_flag::kGenerated);
        }
    }
    if (m_layoutFlagA || m_layoutFlagB)
        line->MarkForLayout();
}

// The content of a pasted frame by its kind: members, lines or cells.
void KVClipData::AdaptFrame(CKivDoc* document, KVFrame* frame)
{
    // Group members come back here through PasteInlineObjects, and lines through PasteText, so
    // nested content is handled to its full depth. PrepareContent comes first in each branch,
    // before the content is fetched.
    if (frame->m_kind == frame_kind::kGroup) {
        frame->PrepareContent();
        PasteInlineObjects(document, frame->GetMemberList());
    } else if (frame->HoldsLines()) {
        frame->PrepareContent();
        PasteText(document, frame->GetLineList(), FALSE, FALSE);
    } else if (frame->m_kind == frame_kind::kTable) {
        frame->PrepareContent();
        if (CTable* table = GetFrameTable(frame)) {
            const auto oldId = static_cast<DWORD>(table->m_tableId);
            // FindPair gives 0 when there is no pair. Looking first lets several pieces with one
            // table id stay together: if two frames both hold table 4 and the first is given 9,
            // the second also gets 9 instead of an id of its own.
            DWORD newId = FindPair(m_tablePairs, oldId);
            if (!newId) {
                newId = static_cast<DWORD>(document->m_tableEditor.NewTableId());
                m_tablePairs.emplace_back(oldId, newId);
            }
            table->m_tableId = static_cast<LONG>(newId);
        }
        RenumberPastedCells(document, frame);
    }
}

int KVClipData::PasteInlineObjects(CKivDoc* document, KVFrameList* frames)
{
    if (!frames || !document)
        return 0;
    for (KVFrame* frame = frames->GetHead(); frame; frame = frames->GetNext(frame)) {
        // In kPasteMode members keep their pictures and numbers; otherwise both are replaced. A
        // number pair is recorded only for a member that has a link. The content is adapted in
        // either mode.
        if (m_mode != kPasteMode) {
            MovePicture(frame, document->m_imageStack.get());
            const DWORD oldNumber = frame->m_frameNumber;
            frame->m_frameNumber = document->NextFrameNumber();
            if (frame->m_linkId)
                m_numberMap.emplace_back(oldNumber, frame->m_frameNumber);
        }
        AdaptFrame(document, frame);
    }
    return 1;
}

int KVClipData::RenumberPastedCells(CKivDoc* document, KVFrame* tableFrame)
{
    CTable* table = tableFrame ? GetFrameTable(tableFrame) : nullptr;
    if (!table || !document)
        return 0;
    // Two passes are needed because a cell can chain to one that comes later. With cells 10 and 11
    // renumbered to 40 and 41, the link from the first to 11 can be translated only once the pair
    // (11, 41) exists. A link without a pair keeps its number.
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            KVFrame* frame = cell->m_pFrame;
            if (!frame)
                continue;
            MovePicture(frame, document->m_imageStack.get());
            const DWORD oldNumber = frame->m_frameNumber;
            frame->m_frameNumber = document->NextFrameNumber();
            m_cellPairs.emplace_back(oldNumber, frame->m_frameNumber);
        }
    // The pieces of a split cell chain to each other by frame number.
    for (CTableRow* row = table->m_pFirstRow; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            KVFrame* frame = cell->m_pFrame;
            if (!frame)
                continue;
            if (frame->m_linkId)
                if (const DWORD mapped = FindPair(m_cellPairs, frame->m_linkId))
                    frame->m_linkId = mapped;
            frame->PrepareContent();
            if (frame->GetLineList())
                PasteText(document, frame->GetLineList(), FALSE, FALSE);
        }
    return 1;
}

void KVClipData::PrepareBodyLinesFor(const KVLine* insertionLine)
{
    // The lines take the note number of the place they are inserted at and lose their old
    // position, so that layout places them anew. Without an insertion line nothing is changed.
    for (KVLine* l = m_bodyLines ? m_bodyLines->GetHead() : nullptr; l && insertionLine; l = m_bodyLines->GetNext(l)) {
        l->m_noteNumber = insertionLine->m_noteNumber;
        l->m_position = KVLine::kUnplaced;
        l->MarkForLayout();
    }
}

void KVClipData::SpreadParaAttrs(KVLine* first, KVLine* last)
{
    if (!first || !last)
        return;
    // The paste began inside a paragraph: its earlier lines take the first pasted paragraph's.
    KVLine* before = GetPrevLineInFlow(first);
    const bool beganInside = before && !before->IsParagraphEnd();
    if (beganInside) {
        for (KVLine* l = before; l; l = GetPrevLineInFlow(l)) {
            if (l != before && l->IsParagraphEnd())
                break;
            l->m_paraAtt = first->m_paraAtt;
            l->m_styleNumber = first->m_styleNumber;
            if (l->IsParagraphStart())
                break;
        }
    }
    // The paste ended inside a paragraph: the pasted lines of that paragraph take the values of
    // the line after the paste. Pasted text without a paragraph end began in that paragraph too:
    // its lines before the paste take them as well, and the paragraph keeps its own look.
    if (!last->IsParagraphEnd())
        if (KVLine* after = GetNextLineInFlow(last))
            for (KVLine* l = last; l; l = GetPrevLineInFlow(l)) {
                if (l != last && l->IsParagraphEnd())
                    break;
                l->m_paraAtt = after->m_paraAtt;
                l->m_styleNumber = after->m_styleNumber;
                // The first pasted line's paragraph-start flag is the clip's: where the paste
                // began inside a paragraph, that paragraph goes on before it.
                if (l == first ? !beganInside : l->IsParagraphStart())
                    break;
            }
}

void KVClipData::PasteNoteLines(CKivDoc* document)
{
    // Cleared so that note anchors in these lines become marks in PasteTextLine, and put back for
    // the caller.
    const BYTE bodyList = m_bodyList;
    m_bodyList = 0;
    if (m_footnoteLines && !m_footnoteLines->IsEmpty())
        PasteText(document, m_footnoteLines, FALSE, FALSE);
    if (m_endnoteLines && !m_endnoteLines->IsEmpty())
        PasteText(document, m_endnoteLines, FALSE, FALSE);
    m_bodyList = bodyList;
}

void KVClipData::PlaceNoteTexts(CKivDoc* document, KVLine* firstPasted)
{
    if (!document || !firstPasted)
        return;
    for (KVLineList* list : {m_footnoteLines, m_endnoteLines})
        for (KVLine* l = list ? list->GetHead() : nullptr; l; l = list->GetNext(l)) {
            l->m_position = KVLine::kUnplaced;
            l->MarkForLayout();
        }
    // The numbering call returns 0 when there is nothing to renumber. Otherwise its result is the
    // number from which the endnotes are counted on, starting at the first pasted line.
    if (m_endnoteLines && !m_endnoteLines->IsEmpty())
        if (const WORD first = NumberPastedEndnotes(document, firstPasted, 0, m_endnoteLines))
            RenumberEndnotes(document, firstPasted, nullptr, 0, first);
    // The DWORD result carries two values, unpacked here: 0x00020005 passes 5 from the low half
    // and 2 from the high half.
    if (m_footnoteLines && !m_footnoteLines->IsEmpty())
        if (const DWORD first = PasteFootnotes(document, firstPasted, 0, m_footnoteLines))
            RenumberFootnotes(document, firstPasted, nullptr, 0, static_cast<int>(first & 0xFFFF),
                              static_cast<int>(first >> 16));
}

void KVClipData::PasteFieldMarker(CKivDoc* document, KVCharNode& node)
{
    // Several nodes can refer to one field. The first one creates the copy and records the pair,
    // and later ones take the same new number from it, so they stay joined.
    if (DWORD mapped = FindPair(m_fieldPairs, node.value)) {
        node.value = mapped;
        return;
    }
    // A field travels only where the copy brought it along; the document gets its own copy of
    // it under a new number, so that two places never share one field.
    const KVField* field = m_fields ? m_fields->FindByNumber(static_cast<LONG>(node.value)) : nullptr;
    KVFieldArray* target = document->m_fields.get();
    KVField* copy = field && target ? CloneFieldFor(field, target) : nullptr;
    if (!copy)
        return;
    // The number is chosen before the copy enters the table, so the copy's old number does not
    // count towards the highest. The pair is recorded before the node's value is overwritten, as
    // it needs the old one.
    copy->SetNumber(NextFieldNumber(*target));
    target->Add(copy);
    m_fieldPairs.emplace_back(node.value, static_cast<DWORD>(copy->GetNumber()));
    node.value = static_cast<DWORD>(copy->GetNumber());
}

void KVClipData::RemapFieldReferences(KVFieldArray* fields)
{
    if (!fields)
        return;
    // Only the fields created by this paste are visited, so references the document had before are
    // not touched. A target of kind 0 is looked up among the fields and kind 1 among the
    // bookmarks; other kinds, and targets without a pair, keep their number. This must wait until
    // the lines are pasted, since a reference can come before its target.
    for (const auto& [from, to] : m_fieldPairs) {
        KVField* field = fields->FindByNumber(static_cast<LONG>(to));
        if (!field || !field->IsReference())
            continue;
        const DWORD target = KVField_Ref::GetTargetNumber(*field);
        const DWORD kind = KVField_Ref::GetTargetKind(*field);
        const DWORD mapped = kind == 0 ? FindPair(m_fieldPairs, target) : kind == 1 ? FindPair(m_bookmarkPairs, target) : 0;
        if (mapped)
            KVField_Ref::SetTargetNumber(*field, mapped);
    }
}

void KVClipData::RemapAnchorNodes()
{
    if (!m_pastedNodeArrays || m_numberMap.empty())
        return;
    // Completes a paste that only collected: nodes take the new frame numbers once those are
    // known. A node whose number has no pair is left as it is.
    for (KVCharNodeArray* nodes : *m_pastedNodeArrays)
        for (int i = 0; nodes && i < nodes->Count(); ++i) {
            KVCharNode& node = nodes->GetAt(i);
            if (IsObjectNode(node))
                if (const DWORD mapped = FindNewNumber(node.value))
                    node.value = mapped;
        }
}

namespace {
void RemapFrameLinks(KVFrame* frame, const KVClipData::Pairs& pairs, int depth = 0)
{
    if (!frame || depth > 16)
        return;
    // Unlike a cell link, a link without a pair is set to 0, which cuts ties to frames that were
    // not pasted. Run this once per frame: after (5, 31) has turned link 5 into 31, a second run
    // would search for 31 as an old number and clear the link.
    if (frame->m_linkId)
        frame->m_linkId = KVClipData::FindPair(pairs, frame->m_linkId);
    if (frame->m_kind == frame_kind::kGroup) {
        frame->PrepareContent();
        if (KVFrameList* members = frame->GetMemberList())
            for (KVFrame* m = members->GetHead(); m; m = members->GetNext(m))
                RemapFrameLinks(m, pairs, depth + 1);
    }
}
}  // namespace

void KVClipData::RemapPastedLinks(KVFrameList* a, KVFrameList* b)
{
    // With no pairs at all the links stay as they are rather than being cleared. Either list may
    // be null, but the two must not share a frame, since its links would be translated twice.
    if (m_numberMap.empty())
        return;
    for (KVFrameList* list : {a, b})
        for (KVFrame* f = list ? list->GetHead() : nullptr; f; f = list->GetNext(f))
            RemapFrameLinks(f, m_numberMap);
}
