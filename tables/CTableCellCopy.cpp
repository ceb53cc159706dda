// Making and copying the frame of a table cell.
#include <algorithm>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellStringPair.h"
#include "docmodel/KVClipData.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "imaging/KVImgObj.h"
#include "tables/Cloning.h"
#include "tables/CTableCell.h"

namespace {
constexpr DWORD kPositionLocked = 0x1;
constexpr DWORD kVerticalAlignment = 0xC;
constexpr DWORD kWrapBits = 0x30;
constexpr DWORD kSelected = 0x10000;
constexpr BYTE kPictureLikeKind11 = 11;
constexpr BYTE kPictureLikeKind13 = 13;
constexpr WORD kEscapeCode = 92;  // a leading marker character whose attribute is not the text's

bool IsPictureLike(const KVFrame* frame)
{
    return frame->m_kind == kPictureLikeKind11 || frame->m_kind == kPictureLikeKind13 || frame->IsImageFrame();
}

// Replaces only the masked bits. With 0x14 in the target, 0x8 in the source and the mask 0xC, the
// target keeps 0x10, takes 0x8 and ends as 0x18.
void CopyBits(KVFrame* to, const KVFrame* from, DWORD mask)
{
    to->SetFlagWord((to->GetFlagWord() & ~mask) | (from->GetFlagWord() & mask));
}

// The first node of the source's first line that gives its attribute to a copied first line.
const KVCharNode* AttributeNode(const KVLine* line)
{
    // A marker that stands alone in its line still gives its own attribute, as there is no second
    // node to take it from.
    const KVCharNode* first = line->GetNode(0);
    if (first && first->Code() == kEscapeCode && line->GetNodeCount() > 1)
        return line->GetNode(1);
    return first;
}
}  // namespace

KVFrame* CTableCell::CreateFrame(CKivDoc* document, KVPage* page, const RECT* rect, const KVFrame* source,
                                 BOOL copySettings, KVClipData* clip)
{
    RECT box = {0, 0, 0, 0};
    // The corners may come in either order: left 50, top 40, right 10, bottom 20 becomes 10, 20,
    // 50, 40. Without a rectangle the frame gets an empty box at the origin.
    if (rect)
        box = {std::min(rect->left, rect->right), std::min(rect->top, rect->bottom),
               std::max(rect->left, rect->right), std::max(rect->top, rect->bottom)};

    // Numbers are kept only when there is both a source and clip data in another mode than
    // pasting. The branch below that copies the numbers can therefore read the source without
    // testing it.
    const bool newNumbers = !source || !clip || clip->m_mode == KVClipData::kPasteMode;
    // A cell showing a picture copied into clip data takes its picture into the clip data's
    // images, holding no reference on the document's: the copy may outlive the document.
    const bool intoClip = source && clip && clip->KeepsNumbers();
    const auto* picture = source ? dynamic_cast<const KVImgObj*>(source) : nullptr;
    KVFrame* frame = picture && intoClip                ? picture->CloneWithoutReference()
                     : source && IsPictureLike(source) ? source->Clone()
                                                       : new KVFrame;
    if (picture && intoClip)
        RegisterClipPicture(document, frame, clip);
    // Set on clones as well, so a cell frame made from a picture-like source has the same kind as
    // one made for text.
    frame->m_kind = frame_kind::kCellText;

    if (newNumbers) {
        frame->m_frameNumber = document ? document->NextFrameNumber() : 0;
        const int state = GetPieceState();
        // The first piece starts a new chain under its own number and records the pair for the
        // pieces after it. If the source chain has link 12 and the new first piece gets number 40,
        // its link becomes 40, and a middle or last piece with source link 12 then finds 40. The
        // first piece must be made before the others, and the cell's flags must be set before this
        // method runs, since the piece state comes from them.
        if (state == cell_piece::kFirst) {
            frame->m_linkId = frame->m_frameNumber;
            if (clip && source)
                clip->AddNumberPair(source->m_linkId, frame->m_frameNumber);
        } else if ((state == cell_piece::kMiddle || state == cell_piece::kLast) && clip && source) {
            if (const DWORD mapped = clip->FindNewNumber(source->m_linkId))
                frame->m_linkId = mapped;
        }
    } else {
        frame->m_frameNumber = source->m_frameNumber;
        frame->m_linkId = source->m_linkId;
    }
    frame->SetFlagWord(frame->GetFlagWord() & ~kPositionLocked);

    // Here the page comes from the source and the page argument is not used; the other branch uses
    // the argument and sets up the frame's lines through the document.
    if (copySettings && source) {
        frame->m_pPage = source->m_pPage;
        CopyFrameExtras(frame, source);
        CopyBits(frame, source, kVerticalAlignment);
        frame->SetRect(box, TRUE);
        frame->SetFlagWord(frame->GetFlagWord() & ~kSelected);
        CopyBits(frame, source, kWrapBits);
        frame->m_outerMargins = source->m_outerMargins;
        frame->m_textMargins = source->m_textMargins;
    } else {
        frame->m_pPage = page;
        frame->SetRect(box, TRUE);
        if (document)
            document->InitFrameLines(frame, FALSE);
    }
    frame->m_pCell = this;
    // The old frame goes only now, after the last read from the source, so the source may be this
    // cell's own frame.
    if (m_pFrame != frame)
        delete m_pFrame;
    m_pFrame = frame;
    return frame;
}

void CTableCell::CopyFrameContent(CKivDoc* document, const CTableCell* source, BOOL cloneText,
                                  BOOL copyFirstLine, BOOL copyGeometry, BOOL copyShape,
                                  const RECT* rect, KVClipData* clip, int cloneMode)
{
    const KVFrame* from = source ? source->m_pFrame : nullptr;
    if (!from)
        return;
    // A frame the cell already has is kept and filled; only a missing one is made, with the
    // source's rectangle when the caller gives none.
    if (!m_pFrame)
        CreateFrame(document, from->m_pPage, rect ? rect : &from->m_rect, from, TRUE, clip);
    KVFrame* frame = m_pFrame;

    // The shape is exchanged before the geometry, so that the rectangle setter below works on the
    // new shape. When the source has none, the cell's old shape is freed and its tag cleared.
    if (copyShape) {
        auto clone = FrameServices().cloneOutlineShape;
        CObject* shape = from->m_pOutlineShape && clone ? clone(from->m_pOutlineShape) : nullptr;
        delete frame->m_pOutlineShape;
        frame->m_pOutlineShape = shape;
        frame->m_outlineShapeTag = shape ? from->m_outlineShapeTag : 0;
    }
    if (copyGeometry) {
        frame->m_pPage = from->m_pPage;
        frame->m_textMargins = from->m_textMargins;
        frame->SetRect(rect ? *rect : from->m_rect, TRUE);
    }
    frame->m_direction = from->m_direction;
    CopyBits(frame, from, kVerticalAlignment);

    if (cloneText) {
        (void)cloneMode;
        KVLineList* lines = document ? document->CloneLines(from->GetLineList(), clip, nullptr)
                                     : CloneLineList(from->GetLineList());
        if (lines) {
            // The cloned list belongs to nobody until a frame takes it. A frame that holds lines
            // frees its old content and becomes the list's owner; for any other frame the clone is
            // freed here.
            if (frame->HoldsLines()) {
                delete frame->m_pContent;
                lines->m_pOwnerFrame = frame;
                frame->m_pContent = lines;
            } else {
                delete lines;
            }
        }
    }
    // Comes after the text step, so when both are asked for it works on the cloned first line.
    if (copyFirstLine) {
        KVLine* line = frame->GetFirstLine();
        const KVLine* model = from->GetFirstLine();
        if (line && model) {
            line->m_paraAtt = model->m_paraAtt;
            line->m_styleNumber = model->m_styleNumber;
            line->m_bulletIndex = model->m_bulletIndex;
            // Only the first node of the line changes. If the source line starts with the marker
            // and its second node has attribute 5, the first node here gets 5.
            const KVCharNode* att = AttributeNode(model);
            if (att && line->GetNodeCount() > 0)
                line->m_pNodes->GetAt(0).attIndex = att->attIndex;
        }
    }
}

void CTableCell::CopyFrom(CKivDoc* document, const CTableCell* source, BOOL withContent)
{
    if (!source || source == this)
        return;
    // Null is passed on too, so diagonals this cell had are freed when the source has none.
    // CopyParts differs: there they stay.
    SetDiagonals(source->m_pDiagonals);
    m_borders = source->m_borders;
    m_minHeight = source->m_minHeight;
    // Only the pointer to the row is set. The caller still has to link the cell into the row's
    // chain.
    m_pRow = source->m_pRow;
    m_flags = source->m_flags;
    m_pNext = m_pPrev = nullptr;
    const KVFrame* from = source->m_pFrame;
    // The flags copied above decide how the new frame is numbered. Without clip data it gets a new
    // number, and a first piece begins a chain of its own.
    CreateFrame(document, from ? from->m_pPage : nullptr, from ? &from->m_rect : nullptr, from, FALSE, nullptr);
    if (withContent)
        CopyFrameContent(document, source, FALSE, TRUE, TRUE, TRUE, nullptr, nullptr, 0);
}

void CTableCell::CopyParts(CKivDoc* document, const CTableCell* source, BOOL withStringPair,
                           BOOL cloneText, BOOL copyFirstLine, BOOL copyGeometry, BOOL copyShape,
                           const RECT* rect, KVClipData* clip, int cloneMode)
{
    if (!source || source == this)
        return;
    m_minHeight = source->m_minHeight;
    m_flags = source->m_flags;
    // The neighbours are not told, so the cell must not be linked in a row when this is called.
    // The row pointer stays as it is, unlike in CopyFrom.
    m_pNext = m_pPrev = nullptr;
    if (source->m_pDiagonals)
        SetDiagonals(source->m_pDiagonals);
    m_borders = source->m_borders;
    if (withStringPair && source->m_pStringPair)
        SetStringPair(source->m_pStringPair);
    CopyFrameContent(document, source, cloneText, copyFirstLine, copyGeometry, copyShape, rect, clip, cloneMode);
}
