/*
 * Creates, copies, saves and loads page frames together with the objects each one owns. m_kind
 * decides which class m_pContent has, so the typed accessors check the kind and then the class.
 * Work on page look-ups, drawing objects and tables goes through the hook table that FrameServices
 * returns, and a hook may be null. Saving writes one fixed record and then the owned objects it
 * flags; loading reads them back in the same order and afterwards settles the page. Group members
 * and frames anchored in lines are reached by recursion.
 */
#include "docmodel/KVFrame.h"

#include <cstring>
#include <memory>

#include "docmodel/CPresentFrame.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/LiveObjects.h"
#include "docmodel/KVFrameRecordInfo.h"
#include "docmodel/KVFrameServices.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVOleItem.h"
#include "docmodel/KVRecordInfo.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVFrame, CObject, 0)

namespace {
// Shown just before loading is abandoned with an exception.
constexpr UINT kFrameReadError = 9606;
// Shown when content fails to read; the frame then stays without content and loading goes on.
constexpr UINT kContentReadError = 175;

// The order left, top, right, bottom is part of the stored format; LoadRect has to read it the
// same way.
void StoreRect(ByteWriter& w, const RECT& r)
{
    w.I32(r.left);
    w.I32(r.top);
    w.I32(r.right);
    w.I32(r.bottom);
}
RECT LoadRect(ByteReader& r)
{
    RECT out;
    out.left = r.I32();
    out.top = r.I32();
    out.right = r.I32();
    out.bottom = r.I32();
    return out;
}

// Set while a group nesting refusal unwinds, so that the content guard of each enclosing frame
// lets it through instead of dropping the content and reading on.
thread_local bool g_nestingRefused = false;
}  // namespace

// Built on the first call and shared from then on. The reference is not const, so a hook set
// through it takes effect for every later caller.
KVFrameServices& FrameServices()
{
    static KVFrameServices services = [] {
        KVFrameServices s;
        s.createRecordInfo = &CreateFrameRecordInfo;
        FillPageReadingServices(s);
        FillPageFrameServices(s);
        return s;
    }();
    return services;
}

// ResetCorners is needed because m_corners is the one field without a default initialiser.
KVFrame::KVFrame()
{
    RegisterLiveObject(this);
    ResetCorners();
}

// Does not take the frame out of its ring; a linked frame has to go through RemoveAndDelete, or
// its neighbours keep pointing at it.
KVFrame::~KVFrame()
{
    DeleteOwned();
    UnregisterLiveObject(this);
}

// Each pointer is cleared after its delete, so this can run both before a load and again in the
// destructor.
void KVFrame::DeleteOwned()
{
    delete m_pOutlineShape;
    m_pOutlineShape = nullptr;
    delete m_pRecordInfo;
    m_pRecordInfo = nullptr;
    delete m_pPresentInfo;
    m_pPresentInfo = nullptr;
    delete m_pContent;
    m_pContent = nullptr;
}

// The frame must come from new, and no member may be used after the call. Contains is asked first
// because m_pOwner alone does not prove membership: CopyFrom copies the pointer without linking
// the copy into the ring.
void KVFrame::RemoveAndDelete()
{
    if (m_pOwner && m_pOwner->Contains(this))
        m_pOwner->Unlink(this);
    delete this;
}

// Flag byte 0 is the lowest byte, so the image bit 0x80 of byte 1 appears as 0x8000 in the word.
// SetFlagWord splits it the same way.
DWORD KVFrame::GetFlagWord() const
{
    return static_cast<DWORD>(m_flags[0]) | (static_cast<DWORD>(m_flags[1]) << 8) |
           (static_cast<DWORD>(m_flags[2]) << 16) | (static_cast<DWORD>(m_flags[3]) << 24);
}

void KVFrame::SetFlagWord(DWORD word)
{
    for (int i = 0; i < 4; ++i)
        m_flags[i] = static_cast<BYTE>(word >> (8 * i));
}

// Whichever way the flag is switched, a graphic frame without content is turned into kind 6 by
// PrepareContent.
void KVFrame::SetImageFlag(BOOL on)
{
    if (on)
        m_flags[1] |= 0x80;
    else
        m_flags[1] &= 0x7F;
    if (IsGraphicFrame())
        PrepareContent();
}

// Null for a kind that holds no lines, for a frame without content and for content of another
// class, so callers have to test the result.
KVLineList* KVFrame::GetLineList() const
{
    return HoldsLines() ? dynamic_cast<KVLineList*>(m_pContent) : nullptr;
}

KVFrameList* KVFrame::GetMemberList() const
{
    return m_kind == frame_kind::kGroup ? dynamic_cast<KVFrameList*>(m_pContent) : nullptr;
}

KVLine* KVFrame::GetFirstLine() const
{
    KVLineList* lines = GetLineList();
    return lines ? lines->GetHead() : nullptr;
}

KVLine* KVFrame::GetLastLine() const
{
    KVLineList* lines = GetLineList();
    return lines ? lines->GetTail() : nullptr;
}

// A group without a wrap mode of its own still counts when a member at any depth has one.
BOOL KVFrame::HasTextWrap()
{
    if (GetWrapMode() != 0)
        return TRUE;
    if (KVFrameList* members = GetMemberList())
        for (KVFrame* f = members->GetHead(); f; f = members->GetNext(f))
            if (f->HasTextWrap())
                return TRUE;
    return FALSE;
}

// The caller owns the result and has to store it in m_pContent; only the back pointers to the
// frame are set here.
CObject* KVFrame::CreateContent(KVFrame* frame, BYTE kind)
{
    if (HoldsLinesKind(kind)) {
        // Kind 12 passes the line holder test but gets no list, so its flagged content ends a load
        // in ReadContent.
        if (kind == frame_kind::kLineHolder12)
            return nullptr;
        auto* lines = new KVLineList;
        lines->m_pOwnerFrame = frame;
        return lines;
    }
    if (kind == frame_kind::kGroup) {
        auto* members = new KVFrameList;
        members->m_pOwnerGroup = frame;
        members->m_pOwnerObject = frame;
        return members;
    }
    if (kind == frame_kind::kTable)
        return FrameServices().createTableContent ? FrameServices().createTableContent(frame) : nullptr;
    if (FrameServices().createContent)
        return FrameServices().createContent(kind);
    return nullptr;
}

CObject* KVFrame::CreateOutlineShape(DWORD tag)
{
    if (tag < 0x11010b00 || tag > 0x11010b05 || !FrameServices().createOutlineShape)
        return nullptr;
    return FrameServices().createOutlineShape(tag);
}

void KVFrame::CopyFrom(KVFrame* to, const KVFrame* from)
{
    if (!to || !from || to == from)
        return;
    to->m_pageNumber = from->m_pageNumber;
    to->m_frameNumber = from->m_frameNumber;
    to->m_linkId = from->m_linkId;
    to->m_kind = from->m_kind;
    to->m_direction = from->m_direction;
    to->m_anchorKind = from->m_anchorKind;
    to->m_reserved = from->m_reserved;
    std::memcpy(to->m_flags, from->m_flags, sizeof to->m_flags);
    // The copy names the same owner list without being linked into its ring.
    to->m_pOwner = from->m_pOwner;
    to->m_pPage = from->m_pPage;
    // Only the tag is copied, not the shape. SerializeBody therefore writes tag 0 for a frame that
    // has no shape.
    to->m_outlineShapeTag = from->m_outlineShapeTag;
    to->m_anchorOffset = from->m_anchorOffset;
    to->m_rect = from->m_rect;
    to->m_outerMargins = from->m_outerMargins;
    to->m_textMargins = from->m_textMargins;
    std::memcpy(to->m_corners, from->m_corners, sizeof to->m_corners);
    to->m_rotationCentre = from->m_rotationCentre;
    to->m_pCell = from->m_pCell;
    to->m_pAnchorLine = from->m_pAnchorLine;
    to->m_anchorIndex = from->m_anchorIndex;
    to->m_order = from->m_order;
    to->m_importId = from->m_importId;
}

// Without a target the copy is a plain KVFrame, which the caller owns.
KVFrame* KVFrame::Clone(KVFrame* target) const
{
    KVFrame* copy = target ? target : new KVFrame;
    CopyFrom(copy, this);
    return copy;
}

namespace {
// Each line copy stays in a unique_ptr until the list takes it, so an exception leaks neither the
// line nor the list.
KVLineList* CopyLines(const KVLineList& source, KVFrame* owner)
{
    auto copy = std::make_unique<KVLineList>();
    copy->m_pOwnerFrame = owner;
    for (KVLine* line = source.GetHead(); line; line = source.GetNext(line)) {
        auto lineCopy = std::make_unique<KVLine>(*line);
        // A copied line may arrive without its character nodes; they are then copied over
        // explicitly.
        if (line->GetNodeCount() > 0 && lineCopy->GetNodeCount() == 0)
            lineCopy->EnsureNodes().CopyRange(line->m_pNodes, 0, line->GetNodeCount(), FALSE);
        copy->AddTail(lineCopy.release());
    }
    return copy.release();
}
}  // namespace

KVFrame* KVFrame::CloneWithContent() const
{
    std::unique_ptr<KVFrame> copy(Clone());
    // Clears the owner taken over by Clone, as the new frame is in no ring yet.
    copy->m_pOwner = nullptr;
    if (const KVLineList* lines = GetLineList()) {
        copy->m_pContent = CopyLines(*lines, copy.get());
    } else if (const KVFrameList* members = GetMemberList()) {
        auto list = std::make_unique<KVFrameList>();
        list->m_pOwnerGroup = copy.get();
        list->m_pOwnerObject = copy.get();
        list->m_pImportBody = members->m_pImportBody;
        // Members are cloned with their content too, so nested groups are copied to their full
        // depth.
        for (KVFrame* f = members->GetHead(); f; f = members->GetNext(f))
            list->AddTail(f->CloneWithContent());
        copy->m_pContent = list.release();
    } else if (m_pContent && FrameServices().cloneContent) {
        copy->m_pContent = FrameServices().cloneContent(m_pContent, m_kind);
    }
    if (m_pOutlineShape && FrameServices().cloneOutlineShape)
        copy->m_pOutlineShape = FrameServices().cloneOutlineShape(m_pOutlineShape);
    // Without a cloned shape the tag taken over by CopyFrom would describe nothing.
    if (!copy->m_pOutlineShape)
        copy->m_outlineShapeTag = 0;
    if (m_pPresentInfo) {
        copy->m_pPresentInfo = new CPresentFrameInfo;
        copy->m_pPresentInfo->CopyFrom(*m_pPresentInfo);
    }
    return copy.release();
}

void KVFrame::TakeLinesFrom(KVFrame* other)
{
    if (!other || other == this)
        return;
    KVLineList* theirs = other->GetLineList();
    if (!theirs || !HoldsLines())
        return;
    if (KVLineList* mine = GetLineList()) {
        mine->AppendList(*theirs);
        return;
    }
    if (m_pContent)
        return;  // content of another class stays; the lines stay with the other frame
    // The list changes hands whole: its owner frame is redirected and the other frame's pointer
    // cleared, as otherwise both destructors would delete it.
    m_pContent = theirs;
    theirs->m_pOwnerFrame = this;
    other->m_pContent = nullptr;
}

void KVFrame::PrepareContent()
{
    if (!IsGraphicFrame() || m_pContent)
        return;
    // The kind is set first because CreateContent chooses by it. A frame with an empty rectangle
    // becomes kind 6 but gets no content, so a later call with a real size can still create it.
    m_kind = frame_kind::kRoundRect;
    // The rounded-rectangle border is a drawing object; it comes from its creator when there is
    // one.
    if (m_rect.right - m_rect.left > 0 && m_rect.bottom - m_rect.top > 0)
        m_pContent = CreateContent(this, m_kind);
}

int KVFrame::GetPageArrayKind() const
{
    if (!m_pPage || !FrameServices().getPageArrayKind)
        return -1;
    return FrameServices().getPageArrayKind(m_pPage);
}

// The sign carries the page array: body page 3 gives 3, master page 3 gives -3, a web page gives
// 0. A frame whose array is unknown gives 1, which loads as body page 1.
LONG KVFrame::GetPageReference() const
{
    switch (GetPageArrayKind()) {
    case 0: return m_pageNumber;
    case 1: return -m_pageNumber;
    case 2: return 0;
    default: return 1;
    }
}

// Flag 4 passes the page to group members, flag 2 to frames anchored in the lines. The frame's own
// page is stored even when the depth limit stops the passing on.
void KVFrame::SetPage(KVPage* page, int flags)
{
    m_pPage = page;
    if (!m_pContent)
        return;
    // Frames anchored in each other's lines (a damaged file) must not hand the page round forever.
    static thread_local int depth = 0;
    if (depth >= 32)
        return;
    ++depth;
    // Lowers the depth on every way out, including an exception; the early return above comes
    // before the count is raised.
    struct Leave {
        ~Leave() { --depth; }
    } leave;
    if ((flags & 4) != 0)
        if (KVFrameList* members = GetMemberList())
            members->SetPage(page, this, flags);
    if ((flags & 2) != 0 && FrameServices().findFrameByNumber)
        if (KVLineList* lines = GetLineList())
            for (KVLine* line = lines->GetHead(); line; line = lines->GetNext(line))
                for (int i = 0; i < line->GetNodeCount(); ++i) {
                    const KVCharNode* node = line->GetNode(i);
                    // Nodes of kind 3 carry the number of an anchored frame. A node naming this
                    // very frame is skipped, as it would lead straight back here.
                    if (node->kind != 3 || node->value == m_frameNumber)
                        continue;
                    if (KVFrame* anchored = FrameServices().findFrameByNumber(line, node->value))
                        anchored->SetPage(page, flags);
                }
}

void KVFrame::TakeListPlace(KVFrame* oldFrame, KVFrame* newFrame)
{
    if (!oldFrame || !newFrame || oldFrame == newFrame)
        return;
    // A frame whose m_pNext is itself has no neighbours to hand over; only the anchor is passed on
    // then.
    if (oldFrame->m_pNext != oldFrame) {
        // The new frame's links must be set first, since the neighbours are reached through them.
        newFrame->m_pPrev = oldFrame->m_pPrev;
        newFrame->m_pNext = oldFrame->m_pNext;
        newFrame->m_pPrev->m_pNext = newFrame;
        newFrame->m_pNext->m_pPrev = newFrame;
        newFrame->m_pOwner = oldFrame->m_pOwner;
        // The old frame is out of the ring now; it must not point into it.
        oldFrame->m_pNext = oldFrame->m_pPrev = oldFrame;
    }
    newFrame->m_pAnchorLine = oldFrame->m_pAnchorLine;
    newFrame->m_anchorIndex = oldFrame->m_anchorIndex;
}

// Reading the record apart from SerializeBody lets a caller that already holds the record pass it
// in directly.
void KVFrame::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeBody(ar, nullptr);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kFrameReadError);
    SerializeBody(ar, record.get());
}

void KVFrame::SerializeBody(CArchive& ar, KVRecordInfo* record)
{
    if (ar.IsStoring()) {
        // Saving changes the frame here: default presentation information is deleted, so its flag
        // is written as 0 and no object follows.
        if (m_pPresentInfo && m_pPresentInfo->IsDefault()) {
            delete m_pPresentInfo;
            m_pPresentInfo = nullptr;
        }
        const DWORD shapeTag = m_pOutlineShape ? m_outlineShapeTag : 0;
        ByteWriter w;
        w.Reserve(kBodySize);
        w.I32(GetPageReference());
        w.U32(m_frameNumber);
        w.U32(m_linkId);
        w.U8(m_kind);
        w.U8(m_direction);
        w.U8(m_anchorKind);
        w.U8(m_reserved);
        w.I32(m_anchorOffset.x);
        w.I32(m_anchorOffset.y);
        StoreRect(w, m_rect);
        StoreRect(w, m_outerMargins);
        StoreRect(w, m_textMargins);
        for (const POINT& p : m_corners) {
            w.I32(p.x);
            w.I32(p.y);
        }
        // The angle is stored as its bit pattern, so it comes back exactly as it was.
        uint64_t rotationBits;
        std::memcpy(&rotationBits, &m_rotation, sizeof rotationBits);
        w.U64(rotationBits);
        w.U32(GetFlagWord());
        w.U32(shapeTag);
        w.U8(m_pPresentInfo ? 1 : 0);
        w.U8(m_pRecordInfo ? 1 : 0);
        w.U8(m_pContent ? 1 : 0);
        // Filler that completes the body: 16 bytes of numbers and kinds, 8 of offset, 48 of
        // rectangles, 32 of corners, 8 of angle, 8 of flags and tag, and 4 single bytes make the
        // 124 of kBodySize.
        w.U8(0);
        WriteRecordBytes(ar, kRecordTag, w.Data());
        // The order shape, presentation information, record information, content is fixed; loading
        // relies on it, with nothing but the flags and the tag to tell what follows.
        if (shapeTag)
            m_pOutlineShape->Serialize(ar);
        if (m_pPresentInfo)
            m_pPresentInfo->Serialize(ar);
        if (m_pRecordInfo)
            m_pRecordInfo->Serialize(ar);
        if (m_pContent)
            m_pContent->Serialize(ar);
        return;
    }

    if (!record)
        AfxThrowUserException();
    ByteReader r = RecordBody(*record, kBodySize);
    const LONG pageRef = r.I32();
    m_frameNumber = r.U32();
    m_linkId = r.U32();
    m_kind = r.U8();
    m_direction = r.U8();
    m_anchorKind = r.U8();
    m_reserved = r.U8();
    m_anchorOffset.x = r.I32();
    m_anchorOffset.y = r.I32();
    m_rect = LoadRect(r);
    m_outerMargins = LoadRect(r);
    m_textMargins = LoadRect(r);
    for (POINT& p : m_corners) {
        p.x = r.I32();
        p.y = r.I32();
    }
    const uint64_t rotationBits = r.U64();
    std::memcpy(&m_rotation, &rotationBits, sizeof m_rotation);
    SetFlagWord(r.U32());
    const DWORD shapeTag = r.U32();
    const BYTE hasPresentInfo = r.U8();
    const BYTE hasRecordInfo = r.U8();
    const BYTE hasContent = r.U8();
    m_pageNumber = pageRef < 0 ? -pageRef : pageRef;

    // Must come before the first trailing object is read, or a frame loaded a second time would
    // lose its old objects without deleting them.
    DeleteOwned();
    m_outlineShapeTag = 0;
    if (shapeTag) {
        if (CObject* shape = CreateOutlineShape(shapeTag)) {
            // Stored in the member before reading, so the frame deletes the shape if Serialize
            // throws.
            m_pOutlineShape = shape;
            m_outlineShapeTag = shapeTag;
            shape->Serialize(ar);
        } else if (shapeTag >= 0x11010b00 && shapeTag <= 0x11010b05) {
            // A known shape whose class is not there: its record cannot be skipped safely.
            AfxMessageBox(kFrameReadError);
            AfxThrowUserException();
        }
    }
    // Flagged data without an object to read it ends the load, as the archive would otherwise
    // stand at the wrong place for what follows.
    auto readOptional = [&](BYTE flagged, CObject* (*create)(), CObject*& slot) {
        if (!flagged)
            return;
        slot = create ? create() : nullptr;
        if (!slot) {
            AfxMessageBox(kFrameReadError);
            AfxThrowUserException();
        }
        slot->Serialize(ar);
    };
    if (hasPresentInfo) {
        m_pPresentInfo = new CPresentFrameInfo;
        m_pPresentInfo->Serialize(ar);
    }
    readOptional(hasRecordInfo, FrameServices().createRecordInfo, m_pRecordInfo);
    if (hasContent)
        ReadContent(ar);

    if (!m_pPage && FrameServices().findPage) {
        // A reference of -3 looks up page 3 in array 1; a reference of 0 looks up page 1 in array
        // 2, while m_pageNumber stays 0.
        const int arrayKind = pageRef > 0 ? 0 : pageRef < 0 ? 1 : 2;
        m_pPage = FrameServices().findPage(ar, arrayKind, pageRef == 0 ? 1 : m_pageNumber);
    }
    // The members were read before this frame's page was looked up, so they receive it now.
    if (m_kind == frame_kind::kGroup)
        if (KVFrameList* members = GetMemberList())
            members->SetPage(m_pPage, this, 0);
    // For format version 7, frames placed in the text lose their top and bottom outer margins;
    // left and right stay as stored.
    if (IsPlacedInText() && FrameServices().getFormatVersion &&
        FrameServices().getFormatVersion(ar) == 7) {
        m_outerMargins.top = 0;
        m_outerMargins.bottom = 0;
    }
}

void KVFrame::ReadContent(CArchive& ar)
{
    if (m_kind == frame_kind::kOleObject) {
        // The document does not show embedded objects: the item is read and dropped, and the
        // frame stays without content.
        KVOleItem item;
        // Reading the item moves the archive past it, so whatever follows the frame is found.
        item.Serialize(ar);
        return;
    }
    // Held here until it has been read completely; on a failure the partly read content is deleted
    // and m_pContent stays null.
    std::unique_ptr<CObject> content(CreateContent(this, m_kind));
    if (!content) {
        // Flagged content of a kind whose class is not there cannot be skipped.
        AfxMessageBox(kFrameReadError);
        AfxThrowUserException();
    }
    try {
        if (auto* members = dynamic_cast<KVFrameList*>(content.get());
            members && m_pImportBody) {
            // The import body is handed down before reading, and the members are then read by the
            // import routine instead of Serialize.
            members->m_pImportBody = m_pImportBody;
            members->SerializeImport(ar);
        } else {
            content->Serialize(ar);
        }
    } catch (const CException&) {
        // Swallowing a nesting refusal here would let the enclosing frames read on; it has to pass
        // through every level.
        if (g_nestingRefused)
            throw;
        AfxMessageBox(kContentReadError);
        return;
    }
    m_pContent = content.release();
}

// Acts on the calling thread only and holds until the next call. It has to be cleared once the
// refusal is handled, or a later content failure would end the load instead of dropping the
// content.
void SetNestingRefused(bool refused) { g_nestingRefused = refused; }
