// Word text as lines of character nodes: where a line begins, what node each Word character
// becomes (note references, pictures, drawn objects, breaks, symbols, punctuation), bookmark
// starts and ends, and the end of a paragraph with its attribute, position and number.
#include <algorithm>
#include <array>
#include <cstring>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordTap.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordLineLookup.h"
#include "filters/word/WordPlainStretch.h"

using word_text::AddClamped;
using word_text::IsPlainTextChar;
using word_text::IsWideChar;

namespace {

constexpr int kMaxLineNodes = 1000;

KVLine* NewTextLine()
{
    auto* line = new KVLine;
    line->m_pNodes = new KVCharNodeArray();
    return line;
}

// A line that follows `previous`: lines of a paragraph hold about as many nodes as one another,
// so its array takes room for that many at its first node instead of growing ten at a time.
KVLine* NewTextLineAfter(const KVLine* previous)
{
    KVLine* line = NewTextLine();
    const int expected = previous ? previous->GetNodeCount() : 0;
    if (expected > KVCharNodeArray::kGrowBy)
        line->m_pNodes->SetSize(0, std::min(expected + 8, kMaxLineNodes + 8));
    return line;
}

void AppendNode(KVLine* line, const KVCharNode& node)
{
    // The lines made here have their nodes from the start: the call that makes them is for the
    // lines of others.
    (line->m_pNodes ? *line->m_pNodes : line->EnsureNodes()).Add(node);
}

// The line's last node, or null; without the call the line's own lookup makes.
const KVCharNode* LastNode(const KVLine* line)
{
    const int count = line->GetNodeCount();
    return count > 0 ? &(*line->m_pNodes)[count - 1] : nullptr;
}

} // namespace

namespace {

// Both directions of keeping the reader's place: copy(kept, live) for every field.
template <typename Copy>
void ExchangePlace(KVWordPlaceData& p, KVWordReader& r, KVWordConverter& c, Copy copy)
{
    copy(p.piece, r.currentPiece);
    copy(p.charsLeft, r.charsLeftInPiece);
    copy(p.fc, r.currentFc);
    copy(p.wide, r.currentPieceWide);
    copy(p.chpxRun, r.currentChpxRun);
    copy(p.papxRun, r.currentPapxRun);
    copy(p.chpx, r.chpxPage);
    copy(p.papx, r.papxPage);
    copy(p.style, r.currentStyle);
    copy(p.styleAtt, r.currentStyleAtt);
    copy(p.pap, *g_pWordPap);
    copy(p.chp, *g_pWordChp);
    copy(p.tap, *g_pWordTap);
    copy(p.cp, c.currentCp);
    copy(p.att, c.currentAtt);
    copy(p.firstLine, c.paragraphFirstLine);
    copy(p.lineCounter, c.lineCounter);
    copy(p.newParagraph, c.newParagraph);
    copy(p.lineWidth, c.lineWidth);
    copy(p.runSize, c.runSize);
}

template <typename T> void Assign(T& to, const T& from) { to = from; }
template <size_t N> void Assign(BYTE (&to)[N], const BYTE (&from)[N]) { std::memcpy(to, from, N); }
void Assign(KVWordTap& to, const KVWordTap& from) { to.CopyFrom(from); }

} // namespace

KVWordPlace KVWordConverter::SaveReaderPlace()
{
    KVWordPlace place;
    if (sparePlaces.empty()) {
        place = std::make_unique<KVWordPlaceData>();
    } else {
        place = std::move(sparePlaces.back());
        sparePlaces.pop_back();
    }
    // Every field is copied: what a place held before does not show through.
    ExchangePlace(*place, *reader, *this, [](auto& kept, auto& live) { Assign(kept, live); });
    return place;
}

void KVWordConverter::RestoreReaderPlace(KVWordPlace place)
{
    ExchangePlace(*place, *reader, *this, [](auto& kept, auto& live) { Assign(live, kept); });
    sparePlaces.push_back(std::move(place));
}

WCHAR KVWordConverter::MapSymbolFontChar(WCHAR c, int attIndex) const
{
    const KVTextAtt& att = body->m_textAtts->GetAttOrDefault(static_cast<UINT>(attIndex));
    if (att.faceLatin < body->m_fonts->GetSize()) {
        const CString face((*body->m_fonts)[att.faceLatin].logFont.lfFaceName);
        if (face == CString(u"Wingdings") || face == CString(u"Symbol"))
            return static_cast<WCHAR>(c & 0xFF);
    }
    return c;
}

int KVWordConverter::MakeNoteRefNode(LONG cp, KVCharNode& node)
{
    const auto position = [](const std::vector<LONG>& cps, LONG value) -> int {
        // The last entry of a text table closes it and names no note.
        for (size_t i = 0; i < cps.size(); ++i) {
            if (cps[i] == value)
                return static_cast<int>(i + 1);
        }
        return 0;
    };
    int n = 0;
    BYTE flag = 0;
    if (cp < reader->ccpText) {
        // A reference table holds n + 1 CPs and then n 2-byte descriptors: only the CPs count.
        const auto refs = [](const std::vector<LONG>& plc) {
            // The table's byte count was cut to whole 32-bit values: n = (lcb - 4) / 6.
            const size_t n = plc.empty() ? 0 : (plc.size() * 4 - 1) / 6;
            return std::vector<LONG>(plc.begin(), plc.begin() + static_cast<std::ptrdiff_t>(std::min(n, plc.size())));
        };
        if ((n = position(refs(reader->footnoteRefs), cp)) != 0)
            flag = 1;
        else if ((n = position(refs(reader->endnoteRefs), cp)) != 0)
            flag = 4;
    }
    if (!n && reader->ccpFtn > 0 && cp >= reader->ccpText && cp < reader->ccpText + reader->ccpFtn) {
        if ((n = position(reader->footnoteTexts, cp - reader->ccpText)) != 0)
            flag = 2;
    }
    if (!n && reader->ccpEdn > 0 && cp >= EndnoteStart() && cp < EndnoteStart() + reader->ccpEdn) {
        if ((n = position(reader->endnoteTexts, cp - EndnoteStart())) != 0)
            flag = 8;
    }
    if (!n)
        return 0;
    if (flag == 1 || flag == 4) {
        const WORD ftn = reader->dop.size() >= 494 ? ReadLEWord(reader->dop.data(), 492) : 0;
        const WORD edn = reader->dop.size() >= 496 ? ReadLEWord(reader->dop.data(), 494) : 0;
        KVNote* note = flag == 1 ? body->m_typesetInfo->m_footnote : body->m_typesetInfo->m_endnote;
        if (note) {
            ++note->m_noteCount;
            const WORD format = flag == 1 ? ftn : edn;
            note->m_numberStyle = static_cast<BYTE>(ftn > 4 || edn > 4 ? 0 : format);
        }
    }
    KVCharNode made{node_kind::kNote, flag, static_cast<WORD>(std::max<LONG>(currentAtt, 0)),
                    static_cast<DWORD>(n)};
    if (g_pWordPap && g_pWordPap->fInTable == 1) {
        pendingAnchor = std::make_unique<KVCharNodeArray>();
        pendingAnchor->Add(made);
        return 0;
    }
    node = made;
    return 1;
}

int KVWordConverter::MakeNodeForChar(LONG cp, WCHAR c, KVCharNode& node)
{
    node.kind = node_kind::kText;
    node.flags = 0;
    node.value = c;
    if (separatorFlag && c != 4)
        return -1;
    if (g_pWordChp && reader->footnoteRefStyle >= 0 && g_pWordChp->istd == reader->footnoteRefStyle &&
        MakeNoteRefNode(cp, node))
        return 0;
    switch (c) {
    case 1: {
        if (!g_pWordChp || !g_pWordChp->fSpec)
            return -1; // a picture mark without its picture shows nothing
        KVFrame* frame = ImportInlinePicture();
        if (!frame)
            return -1;
        body->m_bodyFrames->AddFrame(frame, KVFrame::kNoOrder);
        node.kind = node_kind::kAnchor;
        node.value = frame->m_frameNumber;
        const LONG height = frame->GetHeight(FALSE);
        usedHeight = AddClamped(usedHeight, height);
        if (height > tallestObject) {
            lineWidth = AddClamped(lineWidth, LONGLONG{frame->GetWidth(FALSE)} + g_pWordPap->dxaLeft);
            if (lineWidth < widthLimit)
                tallestObject = height;
        }
        if (inFrame)
            widestLine = AddClamped(widestLine, frame->GetWidth(FALSE));
        return 0;
    }
    case 2:
        if (g_pWordPap && g_pWordPap->fInTable == 1) {
            node.value = u'#';
            return 0;
        }
        if (MakeNoteRefNode(cp, node))
            return 0;
        if (g_pWordPap && g_pWordPap->fInTable == 1)
            return -1; // the reference waits in the pending anchor
        // A reference mark that names no note stays a mark without a number, not text.
        node.kind = node_kind::kNote;
        node.value = 0;
        return 0;
    case 3:
        if (headerFlag)
            separatorFlag = 1;
        return -1;
    case 4:
        separatorFlag = 0;
        return -1;
    case 7:
    case 13:
        if (c == 13 && headerFlag && suppressFlag)
            suppressFlag = 0;
        node.value = 10;
        return 0;
    case 8: {
        KVFrame* frame = nullptr;
        {
            // A text box imports its own story: the place in the text and the property sets
            // are kept around it.
            KVWordPlace place = SaveReaderPlace();
            frame = ImportFloatingShape(cp);
            RestoreReaderPlace(std::move(place));
        }
        if (!frame)
            return -1;
        body->m_bodyFrames->AddFrame(frame, KVFrame::kNoOrder);
        node.kind = node_kind::kAnchor;
        node.value = frame->m_frameNumber;
        if (frame->IsPlacedInText()) {
            usedHeight = AddClamped(usedHeight, frame->GetHeight(FALSE));
            lineWidth = AddClamped(lineWidth, frame->GetWidth(FALSE));
        } else if (inTable) {
            holdsFloatingObject = 1;
        }
        if (inFrame)
            widestLine = AddClamped(widestLine, frame->GetWidth(FALSE));
        return 0;
    }
    case 9:
        if (headerFlag && ++tabCounter > 2)
            suppressFlag = 1;
        paragraphHadTabs = 1;
        return 0;
    case 11:
        return 0;
    case 12:
        break;
    case 14:
        node.flags = node_flag::kColumnBreak;
        node.value = 10;
        return 0;
    case 145: node.value = 0x2018; swapFont = 1; return 0;
    case 146: node.value = 0x2019; swapFont = 1; return 0;
    case 147: node.value = 0x201C; swapFont = 1; return 0;
    case 148: node.value = 0x201D; swapFont = 1; return 0;
    case 150: node.value = 0x2013; swapFont = 1; return 0;
    case 151: node.value = 0x2014; swapFont = 1; return 0;
    case 169:
    case 174:
        swapFont = 1;
        return 0;
    case 160:
    case 0xD920:
    case 0xF06C:
    case 0xFFA0:
        node.value = 32;
        return 0;
    default:
        if (c == 40 && g_pWordChp && g_pWordChp->fSpec) {
            node.value = g_pWordChp->xchSym & 0xFF;
            return 0;
        }
        if (c >= 0xF000 && c <= 0xF0FF) {
            const WCHAR mapped = MapSymbolFontChar(c, std::max<LONG>(currentAtt, 0));
            if (mapped != c)
                swapFont = 1;
            node.value = mapped;
        }
        return 0;
    }

    // A break: a section break when a section starts after this character.
    const KVWordSep previous = *g_pWordSep;
    if (reader->SwitchSection(cp)) {
        switch (g_pWordSep->bkc) {
        case 1:
            node.flags = node_flag::kColumnBreak;
            node.value = 10;
            if (currentPage && currentPage->m_bodyList->GetCount() <= 1) {
                sectionBreak = 1;
                MoveToNextPageBoundary();
            }
            return 0;
        case 0:
            // A continuous section goes on on the same page, in a column block of its own when
            // its columns differ; a page without room for another block starts a new page.
            // The section mark ends its paragraph as any paragraph mark does.
            blockEndBreaks = 0;
            if (g_pWordSep->ccolM1 == previous.ccolM1 || inTable || headerFlag || inTextBox ||
                StartColumnBlock(previous) >= 0) {
                node.value = 10;
                if (blockEndBreaks > 0)
                    node.flags = node_flag::kColumnBreak;
                sectionBreak = 1;
                return 0;
            }
            blockEndBreaks = 0;
            [[fallthrough]];
        default:
            node.flags = node_flag::kPageBreak;
            node.value = 10;
            sectionBreak = 1;
            MoveToNextPageBoundary();
            return 0;
        }
    }
    if (g_pWordPap && g_pWordPap->fInTable == 1)
        return -1;
    node.flags = node_flag::kPageBreak;
    node.value = 10;
    sectionBreak = 1;
    MoveToNextPageBoundary();
    return 0;
}

void KVWordConverter::StartBookmarks(KVLine* line, const KVCharNode& node)
{
    KVBkMkArray* marks = body->m_typesetInfo->m_bookmarks;
    if (!marks || static_cast<size_t>(marks->GetSize()) >= reader->bookmarkNames.size())
        return;
    while (bookmarkCursor < reader->bookmarkStarts.size() &&
           bookmarkCursor < reader->bookmarkNames.size()) {
        const LONG start = reader->bookmarkStarts[bookmarkCursor];
        if (start > currentCp)
            break;
        if (start == currentCp) {
            KVBookmark* mark = marks->AddNew(reader->bookmarkNames[bookmarkCursor]);
            const WORD number = mark ? mark->m_id : 0;
            openBookmarks.emplace_back(bookmarkCursor, number);
            AppendNode(line, KVCharNode{node_kind::kBookmark, 0xC1, node.attIndex, number});
        }
        ++bookmarkCursor;
    }
}

void KVWordConverter::EndBookmarks(KVLine* line, WORD attIndex)
{
    for (auto it = openBookmarks.begin(); it != openBookmarks.end();) {
        const size_t index = it->first;
        if (index >= reader->bookmarkEnds.size() || reader->bookmarkEnds[index] != currentCp) {
            ++it;
            continue;
        }
        const KVCharNode end{node_kind::kBookmark, 0xC2, attIndex, it->second};
        const int count = line->GetNodeCount();
        const KVCharNode* last = line->GetLastNode();
        if (last && last->Code() == 10 && last->kind == node_kind::kText && count > 2)
            line->EnsureNodes().InsertAt(count - 2, end);
        else
            AppendNode(line, end);
        it = openBookmarks.erase(it);
    }
}

int KVWordConverter::ImportRun(LONG firstCp, LONG count, KVLineList* lines, const WCHAR* chars)
{
    if (!lines || count <= 0)
        return 1;
    currentCp = firstCp;
    reader->currentChpxRun = 0;
    const LONG width = reader->currentPieceWide ? 2 : 1;
    LONG fc = reader->currentFc;
    LONG done = 0;
    while (done < count) {
        const LONG runEnd = reader->FindChpxRun(fc);
        LONG take = runEnd > fc ? (runEnd - fc) / width : count - done;
        take = std::clamp<LONG>(take, 1, count - done);
        const int index = reader->BuildRunProperties();
        const LONG attIndex = index >= 0 && index < body->m_textAtts->GetSize() ? index : 0;
        if (chars[done] != 21)
            currentAtt = attIndex;
        const LONG size = g_pWordChp->hps;
        runSize = size;
        for (LONG k = 0; k < take; ++k) {
            if (const LONG plain = AppendPlainChars(chars + done + k, take - k, size, lines)) {
                k += plain - 1;
                continue;
            }
            const WCHAR c = chars[done + k];
            if (size > largestSize && c != 1 && c != 8 && c != 11) {
                if (newParagraph ? c != 32 : (c != 13 && c != 32))
                    largestSize = size;
            }
            if (c == 32 && size > spaceSize)
                spaceSize = size;
            else
                lastSize = size;

            KVLine* line = lines->GetTail();
            const bool continues = (lineWidth != 0 && lineWidth <= widthLimit && line &&
                                    line->GetNodeCount() <= kMaxLineNodes) ||
                                   inField || separatorFlag;
            if (continues) {
                const KVCharNode* last = line ? LastNode(line) : nullptr;
                if (!line || (last && last->kind == node_kind::kText && last->Code() == 10)) {
                    line = NewTextLineAfter(line);
                    lines->AddTail(line);
                }
            } else {
                line = NewTextLineAfter(line);
                lines->AddTail(line);
                lineWidth = lineWidth > widthLimit ? lineWidth - widthLimit : 0;
                if (newParagraph) {
                    tallestObject = 0;
                    lineWidth = 0;
                    if (c != 8)
                        newParagraph = 0;
                    paragraphFirstLine = line;
                    paragraphHadTabs = 0;
                    if (g_pWordPap->ilfo != 0)
                        lineWidth = std::max<LONG>(g_pWordPap->dxaLeft, 0);
                }
            }

            KVCharNode node{node_kind::kText, 0, static_cast<WORD>(currentAtt < 0 ? 0 : currentAtt), c};
            int result = -1;
            if (c == 19)
                inField = 1;
            if (inField) {
                result = ImportFieldChar(currentCp, c, node, line);
            } else {
                const KVTextAtt& att = body->m_textAtts->GetAttOrDefault(node.attIndex);
                const WCHAR shown = (att.memoryOnly[0] || att.memoryOnly[1]) && c >= u'a' && c <= u'z'
                                        ? static_cast<WCHAR>(c - u'a' + u'A')
                                        : c;
                const bool noteReference = g_pWordChp && reader->footnoteRefStyle >= 0 &&
                                           g_pWordChp->istd == reader->footnoteRefStyle;
                if (IsPlainTextChar(shown) && !separatorFlag && !noteReference) {
                    node.value = shown;
                    result = 0;
                } else {
                    result = MakeNodeForChar(currentCp, shown, node);
                }
            }
            if (swapFont) {
                KVTextAtt att = body->m_textAtts->GetAttOrDefault(node.attIndex);
                att.faceWide = att.faceLatin;
                node.attIndex = static_cast<WORD>(body->m_textAtts->FindOrAdd(att));
                swapFont = 0;
            }
            if (result != -1) {
                // Most characters start no bookmark: the test is made here, not in a call.
                if (bookmarkCursor < reader->bookmarkStarts.size() &&
                    reader->bookmarkStarts[bookmarkCursor] <= currentCp)
                    StartBookmarks(line, node);
                if (c != 21 && !suppressFlag)
                    AppendNode(line, node);
                const KVTextAtt& att = body->m_textAtts->GetAttOrDefault(node.attIndex);
                lineWidth = AddClamped(lineWidth, IsWideChar(static_cast<WCHAR>(node.value)) ? att.sizeWide : att.sizeLatin);
                if (inFrame && c != 13)
                    widestLine = std::max(widestLine, lineWidth);
            }
            if (c == 7 || c == 13 || (c == 12 && sectionBreak)) {
                FinishParagraph(node, lines, paragraphFirstLine, currentCp);
                spaceSize = lastSize = largestSize = 0;
            }
            if (c == 21 && g_pWordChp->fSpec && openFields.empty())
                inField = 0;
            if (!openBookmarks.empty())
                EndBookmarks(line, node.attIndex);
            ++currentCp;
        }
        done += take;
        fc += take * width;
    }
    return 1;
}

// Plain characters outside fields, separators, note references and bookmarks, on a line that
// goes on: most of a document. Each does what the loop of ImportRun does with it (sizes, node,
// width), with the run's attribute looked up once.
LONG KVWordConverter::AppendPlainChars(const WCHAR* chars, LONG count, LONG size, KVLineList* lines)
{
    if (inField || separatorFlag || suppressFlag || swapFont || !openBookmarks.empty())
        return 0;
    if (g_pWordChp && reader->footnoteRefStyle >= 0 && g_pWordChp->istd == reader->footnoteRefStyle)
        return 0;
    KVLine* line = lines->GetTail();
    if (!line || !line->m_pNodes)
        return 0;
    KVCharNodeArray& nodes = *line->m_pNodes;
    const KVCharNode* last = LastNode(line);
    if (last && last->kind == node_kind::kText && last->Code() == 10)
        return 0;
    const WORD attIndex = static_cast<WORD>(currentAtt < 0 ? 0 : currentAtt);
    const KVTextAtt& att = body->m_textAtts->GetAttOrDefault(attIndex);
    const bool capitals = att.memoryOnly[0] || att.memoryOnly[1];
    // The first bookmark still to start: the stretch ends before it.
    const std::vector<LONG>& starts = reader->bookmarkStarts;
    const LONGLONG nextStart = bookmarkCursor < starts.size() ? starts[bookmarkCursor] : LONGLONG{0x7FFFFFFF} + 1;
    // The stretch's length is bounded up front by the line's node limit (checked before each
    // character), the next bookmark start and the run; within it only the character itself and
    // the line's width can end it.
    const int nodesBefore = nodes.Count();
    LONGLONG most = std::min<LONGLONG>(count, nextStart - currentCp);
    most = std::min<LONGLONG>(most, LONGLONG{kMaxLineNodes} - nodesBefore + 1);
    if (most <= 0)
        return 0;
    // The nodes are made in a block of the thread's and appended in one copy: the array is not
    // zero-filled first. A block on the stack was made ready by the address sanitizer for every
    // stretch, most of the cost of a short one in the fuzz runs.
    static thread_local std::array<KVCharNode, kMaxLineNodes + 1> room;
    KVCharNode* made = room.data();
    const word_text::PlainRun run{capitals, attIndex, att.sizeWide, att.sizeLatin, widthLimit};
    const word_text::PlainStretch stretch =
        word_text::TakePlainStretch(chars, static_cast<LONG>(most), lineWidth, run, made);
    const LONG taken = stretch.taken, spaces = stretch.spaces;
    if (taken == 0)
        return 0;
    nodes.AppendNodes(made, static_cast<int>(taken));
    // Every character of the stretch has the run's size: what the characters one by one would
    // leave in the sizes follows from how many are spaces. The first space takes the space size
    // when it is larger; any other character sets the last size.
    if (taken > spaces) {
        largestSize = std::max(largestSize, size);
        lastSize = size;
    }
    if (spaces > 0) {
        if (size > spaceSize)
            spaceSize = size;
        else
            lastSize = size;
        if (spaces > 1)
            lastSize = size;
    }
    if (inFrame)
        widestLine = std::max(widestLine, stretch.widest);
    lineWidth = stretch.width;
    currentCp += taken;
    return taken;
}

void KVWordConverter::FinishParagraph(const KVCharNode& node, KVLineList* lines, KVLine* firstLine, LONG cp)
{
    const WORD saved = paraAtt;
    paraAtt = static_cast<WORD>(std::max(reader->BuildParagraphProperties(TRUE), 0));
    if (g_pWordPap->ilfo != 0 && !sectionBreak && !node.IsPageBreak())
        ApplyListNumber(lines);
    if (sectionBreak) {
        KVParaAtt att = body->m_paraAtts->GetAttOrDefault(paraAtt);
        att.spaceBefore = att.spaceAfter = 0;
        paraAtt = static_cast<WORD>(body->m_paraAtts->FindOrAdd(att));
    }
    const LONG size = std::max<LONG>(largestSize, 1);
    const LONG height = std::max<LONG>(GetParaLineHeight(paraAtt, size), 0);
    const LONG gap = GetParaLineGap(paraAtt, size);
    if (headerFlag && paragraphHadTabs) {
        const KVParaAtt& att = body->m_paraAtts->GetAttOrDefault(paraAtt);
        const int tab = std::clamp<int>(tabCounter, 0, KVParaAtt::kMaxTabs - 1);
        if (att.tabPos[tab] >= widthLimit)
            usedHeight = AddClamped(usedHeight, height);
        tabCounter = 0;
    }
    const WORD note = static_cast<WORD>(FindNoteIndex(cp));
    // The paragraph's lines are those after the ones the paragraphs before it finished.
    for (KVLine* line = LineAfterFinished(*lines, lineCounter); line;) {
        KVLine* next = lines->GetNext(line);
        if (line->GetNodeCount() == 0 && !inTable) {
            if (line == paragraphFirstLine)
                paragraphFirstLine = nullptr;
            lines->UnlinkAndDelete(line);
        } else {
            line->m_paraAtt = paraAtt;
            line->m_flags[2] |= 0x03;
            line->m_noteNumber = note;
            line->m_position = usedHeight - gap;
            if (!sectionBreak) {
                usedHeight = AddClamped(usedHeight, height);
                if (columnBlocks)
                    ++columnBlocks->lineCount;
            }
        }
        line = next;
    }
    const KVParaAtt& att = body->m_paraAtts->GetAttOrDefault(paraAtt);
    if ((att.spacingKind & 0x40) && firstLine) {
        MoveToNextPageBoundary();
        if (KVLine* before = lines->GetPrev(firstLine)) {
            if (before->GetNodeCount() > 0) {
                KVCharNode last = *before->GetLastNode();
                if (last.kind == node_kind::kText && last.Code() == 10) {
                    last.flags = node_flag::kPageBreak;
                    before->m_pNodes->SetAt(before->GetNodeCount() - 1, last);
                }
            }
        }
    }
    if (sectionBreak && blockEndBreaks > 0)
        AddBlockEndBreakLines(lines, node);
    newParagraph = 1;
    lineWidth = 0;
    sectionBreak = 0;
    lineCounter = lines->GetCount();
    if (previousParaAtt)
        *previousParaAtt = att;
    else
        previousParaAtt = std::make_unique<KVParaAtt>(att);
    paraAtt = saved;
}

KVLine* KVWordConverter::MakeAnchorLine(KVFrame* frame, BOOL withParagraphEnd)
{
    auto* line = NewTextLine();
    line->m_flags[2] |= 0x03;
    line->m_reserved = 255;
    AppendNode(line, KVCharNode{node_kind::kAnchor, 0, 0, frame ? frame->m_frameNumber : 0});
    if (withParagraphEnd)
        AppendNode(line, KVCharNode{node_kind::kText, 0, 0, 10});
    return line;
}
