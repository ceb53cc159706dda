#include "docmodel/KVTextPosInfo.h"

#include <algorithm>

#include "docmodel/BodyLayoutDeferral.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVObjectLookup.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/LiveLines.h"
#include "docmodel/TextFlow.h"

namespace {
KVFrame* HolderOf(const KVLine* line) { return line && line->m_pOwner ? line->m_pOwner->m_pOwnerFrame : nullptr; }

// The first line of a flow that a holder's line belongs to, for flow-relative positions.
// The next line in the flow. Inside a line list it is the list's next line, taken without the
// calls of the general walk: the walks below pass every line from a holder's first to a place.
KVLine* NextInFlow(const KVLine* line)
{
    const KVLineList* list = line->m_pOwner;
    if (list && line->m_pNext != list->m_pSentinel && line->m_pNext != line)
        return line->m_pNext;
    return GetNextLineInFlow(line);
}

KVLine* FlowStart(const CKivDoc& doc, KVFrame* holder, const KVLine* line)
{
    switch (holder->m_kind) {
    case frame_kind::kBodyText:
        return doc.GetFirstTextLine();
    case frame_kind::kNoteArea: {
        // The note's text: the lines before it that carry the same note number.
        KVLine* first = const_cast<KVLine*>(line);
        for (KVLine* prev = GetPrevLineInFlow(first); prev && prev->m_noteNumber == line->m_noteNumber;
             prev = GetPrevLineInFlow(prev))
            first = prev;
        return first;
    }
    case frame_kind::kCellText: {
        const KVCellContainer* cells = CellContainerOfCell(holder);
        if (cells && cells->IsCellPiece(holder))
            if (KVLine* l = cells->GetPieceChainFirstLine(const_cast<CKivDoc*>(&doc), holder))
                return l;
        return holder->GetFirstLine();
    }
    default:
        return holder->GetFirstLine();
    }
}
}  // namespace

BOOL KVTextPosInfo::IsSameParagraph(const KVTextPosInfo& a, const KVTextPosInfo& b)
{
    return a.holderKind == b.holderKind && a.anchorBits == b.anchorBits &&
           a.pageNumber == b.pageNumber && a.frameNumber == b.frameNumber &&
           a.noteNumber == b.noteNumber && a.paragraphIndex == b.paragraphIndex;
}

int KVTextPosInfo::Compare(const KVTextPosInfo& candidate, const KVTextPosInfo& runStart, int n)
{
    if (n >= 30000 || !IsSameParagraph(candidate, runStart))
        return kUnrelated;
    // 64-bit, so that offsets near the top of the word cannot wrap.
    const long long c = candidate.charOffset;
    const long long s = runStart.charOffset;
    if (c == s)
        return kAtRunStart;
    if (c == s + n)
        return kAfterRun;
    if (c > s && c < s + n)
        return kInsideRun;
    if (c == s - n)
        return kBeforeRun;
    return kUnrelated;
}

// ---- Places as paragraphs and characters of a flow ----

BOOL CKivDoc::LocateInTextFlow(KVFrame* holder, const KVLine* line, int offset, DWORD* paragraphs,
                               DWORD* characters) const
{
    if (!holder || !line)
        return FALSE;
    // Only the paragraph ends are read on the way; the characters before the line are counted
    // over its own paragraph once it is reached.
    DWORD paras = 0;
    const KVLine* paragraphFirst = nullptr;
    for (const KVLine* l = FlowStart(*this, holder, line); l; l = NextInFlow(l)) {
        if (!paragraphFirst)
            paragraphFirst = l;
        if (l == line) {
            DWORD chars = 0;
            for (const KVLine* p = paragraphFirst; p != line; p = NextInFlow(p))
                chars += static_cast<DWORD>(p->GetNodeCount());
            if (paragraphs)
                *paragraphs = paras;
            if (characters)
                *characters = chars + static_cast<DWORD>(std::max(offset, 0));
            return TRUE;
        }
        if (l->IsParagraphEnd()) {
            ++paras;
            paragraphFirst = nullptr;
        }
    }
    return FALSE;
}

namespace {
// The first line of the paragraph `target`, walking on from `line`, the first line of the
// paragraph `at` (at <= target); null past the flow's end, with `last` its last line.
KVLine* WalkToParagraph(KVLine* line, DWORD at, DWORD target, KVLine** last)
{
    while (at < target) {
        const bool ends = line->IsParagraphEnd();
        KVLine* next = NextInFlow(line);
        if (!next) {
            *last = line;
            return nullptr;
        }
        if (ends)
            ++at;
        line = next;
    }
    return line;
}

// The place `characters` into the paragraph whose first line is `line`.
BOOL PlaceInParagraph(KVLine* line, DWORD characters, KVTextPos* out, BOOL clamp)
{
    DWORD before = 0;
    while (before + static_cast<DWORD>(line->GetNodeCount()) < characters) {
        KVLine* next = line->IsParagraphEnd() ? nullptr : NextInFlow(line);
        if (!next)
            return clamp ? out->Set(line, std::max(line->GetNodeCount() - 1, 0)) : FALSE;
        before += static_cast<DWORD>(line->GetNodeCount());
        line = next;
    }
    return out->Set(line, static_cast<int>(characters - before));
}

BOOL FindFrom(KVLine* line, DWORD at, DWORD paragraphs, DWORD characters, KVTextPos* out, BOOL clamp)
{
    KVLine* last = nullptr;
    KVLine* first = WalkToParagraph(line, at, paragraphs, &last);
    if (!first)
        return clamp ? out->Set(last, last->GetNodeCount()) : FALSE;
    return PlaceInParagraph(first, characters, out, clamp);
}

bool IsBodyLine(const KVLine* line)
{
    const KVFrame* holder = HolderOf(line);
    return holder && holder->m_kind == frame_kind::kBodyText;
}

// The hint still names the first line of its paragraph, with the paragraphs before it as
// they were.
bool HintHolds(const BodyParagraphHint& hint, const KVLine* flowFirst)
{
    if (!IsLiveLine(hint.first, hint.firstSerial) || !IsBodyLine(hint.first))
        return false;
    const KVLine* before = GetPrevLineInFlow(hint.first);
    if (before != hint.before)
        return false;
    if (!before)
        return hint.first == flowFirst && hint.paragraph == 0;
    return IsLiveLine(hint.before, hint.beforeSerial) && before->IsParagraphEnd();
}

// The first line of the paragraph before the one `first` begins; null at the flow's start.
KVLine* PreviousParagraphFirst(KVLine* first)
{
    KVLine* line = GetPrevLineInFlow(first);
    if (!line)
        return nullptr;
    while (KVLine* prev = GetPrevLineInFlow(line)) {
        if (prev->IsParagraphEnd())
            break;
        line = prev;
    }
    return line;
}

// A body place found from the group's hint where it holds, and the hint moved to its paragraph.
BOOL FindInBodyNearHint(BodyParagraphHint& hint, KVLine* flowFirst, DWORD paragraphs, DWORD characters,
                        KVTextPos* out, BOOL clamp)
{
    KVLine* line = flowFirst;
    DWORD at = 0;
    if (HintHolds(hint, flowFirst)) {
        line = hint.first;
        at = hint.paragraph;
        while (at > paragraphs && line) {
            line = PreviousParagraphFirst(line);
            --at;
        }
        if (!line) {  // fewer paragraphs before than counted: the walk starts over
            line = flowFirst;
            at = 0;
        }
    }
    KVLine* last = nullptr;
    KVLine* first = WalkToParagraph(line, at, paragraphs, &last);
    if (!first) {
        hint = {};
        return clamp ? out->Set(last, last->GetNodeCount()) : FALSE;
    }
    KVLine* before = GetPrevLineInFlow(first);
    hint = {first, LiveLineSerial(first), before, LiveLineSerial(before), paragraphs};
    return PlaceInParagraph(first, characters, out, clamp);
}
}  // namespace

BOOL CKivDoc::FindInTextFlow(KVLine* firstLine, DWORD paragraphs, DWORD characters, KVTextPos* out,
                             BOOL clamp) const
{
    if (!firstLine || !out)
        return FALSE;
    if (paragraphs == 0 && characters == 0)
        return out->Set(firstLine, 0);
    return FindFrom(firstLine, 0, paragraphs, characters, out, clamp);
}

namespace {
DWORD HolderNumber(const KVFrame* holder)
{
    const KVCellContainer* cells = holder->m_kind == frame_kind::kCellText ? CellContainerOfCell(holder) : nullptr;
    if (cells && cells->IsCellPiece(holder) && holder->m_linkId)
        return holder->m_linkId;
    return holder->m_frameNumber;
}

// The first line of a note's text in the note areas of the pages being edited.
KVLine* FindNoteFirstLine(CKivDoc* doc, DWORD note)
{
    KVPageArray* pages = doc->GetPageArray();
    for (int i = 0; pages && i < pages->GetSize(); ++i) {
        KVFrameList* objects = pages->GetAt(i)->m_objectList;
        for (KVFrame* f = objects ? objects->GetHead() : nullptr; f; f = objects->GetNext(f)) {
            if (f->m_kind != frame_kind::kNoteArea)
                continue;
            const KVLineList* lines = f->GetLineList();
            for (KVLine* l = lines ? lines->GetHead() : nullptr; l; l = lines->GetNext(l))
                if (l->m_noteNumber == note) {
                    KVLine* prev = GetPrevLineInFlow(l);
                    if (!prev || prev->m_noteNumber != note)
                        return l;
                }
        }
    }
    return nullptr;
}
}  // namespace

BOOL KVTextPosInfo::Set(CKivDoc* document, KVFrame* holder, KVLine* line, int offset)
{
    if (!document || !holder || !line)
        return FALSE;
    DWORD paras = 0;
    DWORD chars = 0;
    if (!document->LocateInTextFlow(holder, line, offset, &paras, &chars))
        return FALSE;
    holderKind = holder->m_kind;
    anchorBits = static_cast<BYTE>(holder->GetAnchorBits());
    const int page = GetPageIndex(GetHolderPage(holder));
    pageNumber = static_cast<SHORT>(page >= 0 ? page + 1 : 1);
    frameNumber = HolderNumber(holder);
    noteNumber = holder->m_kind == frame_kind::kNoteArea ? line->m_noteNumber : 0;
    paragraphIndex = paras;
    charOffset = chars;
    return TRUE;
}

BOOL KVTextPosInfo::Resolve(CKivDoc* document, KVTextPos* out, int flags) const
{
    if (!document || !out)
        return FALSE;
    KVLine* first = nullptr;
    if (holderKind == frame_kind::kBodyText) {
        first = document->GetFirstTextLine();
        if (BodyParagraphHint* hint = DeferredBodyParagraphHint(document); hint && first &&
                                                                          (paragraphIndex || charOffset))
            return FindInBodyNearHint(*hint, first, paragraphIndex, charOffset, out, (flags & 1) != 0);
    } else if (holderKind == frame_kind::kNoteArea) {
        first = FindNoteFirstLine(document, noteNumber);
    } else if (KVFrame* holder = FindObjectById(document, frameNumber)) {
        first = holder->GetFirstLine() ? FlowStart(*document, holder, holder->GetFirstLine()) : nullptr;
    }
    return first && document->FindInTextFlow(first, paragraphIndex, charOffset, out, (flags & 1) != 0);
}
