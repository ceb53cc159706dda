#pragma once
// Every visible thing on a page is a frame: the body text of a page, a text frame, a table and its
// cells, a picture, a drawing object, a group, a note area, a header or footer, a connector, text
// art. A kind byte tells which and what content object the frame owns. Frames live in the rings
// of KVFrameList.
#include "platform/base/CObject.h"
#include "platform/base/Geometry.h"
#include "platform/base/Types.h"

class CArchive;
class CDC;
class KVDrawContext;
class CPresentFrameInfo;
class CTableCell;
class KVContents;
class KVFrameList;
class KVLine;
class KVLineList;
class KVPage;
struct KVRecordInfo;

namespace frame_kind {
inline constexpr BYTE kGroup = 1;
inline constexpr BYTE kBodyText = 2;
inline constexpr BYTE kTextFrame = 3;
inline constexpr BYTE kLine = 4;
inline constexpr BYTE kRectangle = 5;
inline constexpr BYTE kRoundRect = 6;  // also every picture frame
inline constexpr BYTE kEllipse = 7;
inline constexpr BYTE kPolygon = 8;
inline constexpr BYTE kArc = 9;
inline constexpr BYTE kPie = 10;
inline constexpr BYTE kLineHolder12 = 12;  // never created; counts as a line holder
inline constexpr BYTE kOleObject = 14;
inline constexpr BYTE kTable = 15;
inline constexpr BYTE kCellText = 16;
inline constexpr BYTE kNoteArea = 18;
inline constexpr BYTE kHeader = 19;
inline constexpr BYTE kFooter = 20;
inline constexpr BYTE kConnector = 21;
inline constexpr BYTE kTextArt = 22;
}  // namespace frame_kind

namespace anchor_kind {
inline constexpr BYTE kPage = 0;
inline constexpr BYTE kMargins = 1;
inline constexpr BYTE kParagraph = 2;
}  // namespace anchor_kind

class KVFrame : public CObject {
    DECLARE_SERIAL(KVFrame)
public:
    static constexpr DWORD kRecordTag = 0x11010000;
    static constexpr DWORD kBodySize = 124;
    static constexpr LONG kNoOrder = -99999;
    static constexpr DWORD kImageFrameBit = 0x8000;  // bit 7 of flag byte 1 in the flag word
    static constexpr int kDefaultHandleTolerance = 60;

    KVFrame();
    ~KVFrame() override;
    KVFrame(const KVFrame&) = delete;
    KVFrame& operator=(const KVFrame&) = delete;

    // The record 0x11010000 and what follows it. A failed read of the record shows 9606 and
    // throws CUserException.
    void Serialize(CArchive& ar) override;
    // Writes the record and its trailing objects, or (loading) takes the fields from a record
    // already read and reads the trailing objects. A content that cannot be read shows 175 and
    // is dropped.
    virtual void SerializeBody(CArchive& ar, KVRecordInfo* record);
    // Takes the frame out of its owner list and deletes it.
    virtual void RemoveAndDelete();

    // Content by kind: a KVLineList for line holders, a KVFrameList for groups, else what the
    // registered creator of the kind gives (null without one).
    static CObject* CreateContent(KVFrame* frame, BYTE kind);
    static CObject* CreateOutlineShape(DWORD tag);
    // Gives a frame without an outline shape its default one: a rectangle at (0, 0) of the frame
    // that paints nothing, so that the shape can turn with the frame (drawing/OutlineShapeOps.cpp).
    void EnsureOutlineShape();
    // Whether what bounds the frame's painting is a plain rectangle (turned or not): true unless
    // its outline shape or its drawing object is rounded, an ellipse, a polygon or another
    // figure (drawing/KVFrameOutlinePolygons.cpp).
    BOOL HasPlainOutline() const;
    // That figure's filled area in device pixels under the context, one polygon per figure: a
    // new array of the points (delete[] by the caller), with a new array of the point count of
    // each polygon in counts and the number of polygons in count. Null (count 0) for a plain
    // outline or one that encloses nothing.
    POINT* GetOutlinePolygons(int** counts, int* count, const KVDrawContext& context);
    // Copies the frame's own fields (not the rotation angle, the widen request or the import
    // body) into to. Owned objects (content, outline shape, record and presentation information)
    // and the ring links are not copied: two frames never share what each would delete.
    static void CopyFrom(KVFrame* to, const KVFrame* from);
    // CopyFrom into target, or into a new frame; the copy, without content.
    virtual KVFrame* Clone(KVFrame* target = nullptr) const;
    // The clone with its own copies of the content (lines, members, drawing object) and of the
    // outline shape.
    KVFrame* CloneWithContent() const;
    // Appends other's lines to this frame's list, or takes the list whole when this has none.
    virtual void TakeLinesFrom(KVFrame* other);
    // Graphic frames without content become kind 6 (the border of a picture frame).
    virtual void PrepareContent();

    // Painting (layout/FramePainting.cpp, through docmodel/FramePaintingHooks.h): the frame's
    // boundary and its content by kind, at its place on the device (the context's origin is the
    // page's top-left corner).
    virtual void Draw(CDC* dc, KVDrawContext* context);
    // The dotted guide of a frame's boundary, or its outline shape; rect in device pixels.
    virtual void DrawBoundary(CDC* dc, KVDrawContext* context, const RECT& rect);
    // What stands for content that cannot be shown (an embedded object, a picture that cannot
    // be read): light-grey edges, the picture icon and, when given, the text beside it; rect in
    // device pixels. The last argument is not used.
    void DrawPlaceholder(CDC* dc, const RECT& rect, LPCTSTR text, int unused = 0) const;
    // Mirroring in place (objedit/ObjectFlipping.cpp): groups mirror their members about the
    // group, drawing shapes their drawing object, and the corner points follow; true when the
    // frame was mirrored.
    virtual BOOL FlipHorizontal();
    virtual BOOL FlipVertical();
    // Sets the rectangle; a group moves its members along by the move of its top-left corner.
    virtual BOOL PlaceAt(const RECT& rect);

    // Kind classes.
    static BOOL IsGraphicKind(BYTE kind) { return (kind >= 4 && kind <= 10) || kind == 21 || kind == 22; }
    static BOOL HoldsLinesKind(BYTE kind)
    {
        return kind == 2 || kind == 3 || kind == 12 || kind == 16 || (kind >= 18 && kind <= 20);
    }
    BOOL IsGraphicFrame() const { return IsGraphicKind(m_kind); }
    BOOL HoldsLines() const { return HoldsLinesKind(m_kind); }
    static DWORD GetImageFrameBit() { return kImageFrameBit; }
    BOOL IsImageFrame() const { return (m_flags[1] & 0x80) != 0; }
    void SetImageFlag(BOOL on);
    DWORD GetFlagWord() const;
    void SetFlagWord(DWORD word);
    int GetWrapMode() const { return (m_flags[0] >> 4) & 3; }
    void SetWrapMode(int mode) { m_flags[0] = static_cast<BYTE>((m_flags[0] & ~0x30) | ((mode & 3) << 4)); }
    int GetAnchorBits() const { return m_flags[1] & 3; }
    BOOL IsPlacedInText() const { return GetAnchorBits() != 0; }
    BOOL HasTextWrap();

    KVLineList* GetLineList() const;
    KVFrameList* GetMemberList() const;
    KVLine* GetFirstLine() const;
    KVLine* GetLastLine() const;

    // Pages: 0 body, 1 master, 2 web, -1 none; the stored page reference.
    int GetPageArrayKind() const;
    LONG GetPageReference() const;
    // Stores the page; flag 4 hands it to the members of a group.
    void SetPage(KVPage* page, int flags);
    // The new frame takes the old one's place in the ring and its anchor line and index.
    static void TakeListPlace(KVFrame* oldFrame, KVFrame* newFrame);

    // Geometry (twips, page coordinates).
    void SetRect(const RECT& rect, BOOL mapCorners);
    virtual void SetRectMapped(const RECT& rect) { SetRect(rect, TRUE); }
    virtual CRect GetOuterRect() const;
    virtual LONG GetWidth(BOOL withMargins = FALSE) const;
    virtual LONG GetHeight(BOOL withMargins = FALSE) const;
    virtual BOOL IsInsideRect(const RECT& rect) const;
    // Fitting to the paper (docmodel/KVFramePaperFitting.cpp); each TRUE when the frame moved or
    // changed size, its corner points following. A drawing frame scaled about its centre;
    // centred on its paper, or on the part of the page the view shows (page twips, cut to the
    // paper); an object placed in the text kept inside its holder's text area; moved back onto
    // its paper, and with FitOnPaper shrunk in proportion when moving is not enough.
    virtual BOOL ScaleAboutCentre(double fx, double fy);
    virtual BOOL CentreOnPaper();
    virtual BOOL CentreInView(const RECT& shown);
    virtual BOOL KeepInsideHolder();
    virtual BOOL KeepOnPaper();
    virtual BOOL FitOnPaper();
    // The rectangle lies on its paper; false without page.
    virtual BOOL IsInsidePaper() const;
    // The four corner points in device pixels, the page's origin added.
    virtual void GetDeviceCorners(const KVDrawContext& context, POINT out[4]) const;
    // The id of a table frame's table (shared by the parts of a split table), else 0.
    LONG GetTableId() const;
    // The painted cover: mode 0 the rectangle; else as far as the content is known here.
    virtual void GetBounds(RECT* out, int mode);
    virtual CPoint GetHandlePoint(int handle) const;
    // 1-4 corners, 5-8 edge middles, -1 none; a tolerance below 1 means 60 twips.
    virtual int HitTestHandle(POINT point, int tolerance) const;
    // The rectangle grown by the tolerance, bounds included.
    virtual BOOL HitTest(POINT point, int tolerance) const;

    // Corner points of the rotated or sheared box, clockwise from top-left.
    void GetCorners(POINT out[4]) const;
    void SetCorners(const POINT corners[4]);
    void ResetCorners();
    CRect GetCornersBounds() const;
    void UpdateRectFromCorners();
    void MapCornersToRect(const RECT& oldBox, const RECT& newBox);
    void FlipCornersHorizontally(const RECT& about);
    void FlipCornersVertically(const RECT& about);
    virtual void RotateCorners(double angle, const POINT* centre);
    virtual void ShearCorners(int mode, LONG a, LONG b, const POINT* reference);
    virtual void AddRotation(double angle);
    // How the corners are turned and sheared: the reference is the fourth corner, the angle
    // (degrees, counter-clockwise on the screen, 0 <= angle < 360) the direction of the bottom
    // edge from the fourth corner to the third, and the ratio the first corner's horizontal to
    // vertical distance from the reference once the turn is taken back (0 for an unsheared
    // box). zero always receives 0.
    void GetRotationGeometry(POINT* reference, double* angle, double* ratio, int* zero) const;

    // Anchoring in the text. The anchor line is found again by layout; a line list that deletes
    // a line clears the anchors recorded in it, so a recorded line is never probed for life.
    // Moves the anchor node to (line, index); nothing when it is already there.
    BOOL ReattachAt(KVLine* line, int index);
    // Removes the frame's anchor node when the recorded line holds it at the recorded index,
    // the document's caret and remembered places on that line keeping to their text; the anchor
    // is cleared either way.
    void DetachFromText();
    // Anchors the frame in the text under its top-left corner: a floating frame at the start of
    // that paragraph in its holder, a frame placed in the text at the character there. False
    // (and no anchor) when no text lies under the frame.
    BOOL AttachToText();
    // The text position under the frame's anchor point: for a floating frame the first line of
    // that paragraph in its holder and index 0. False when no text lies there.
    BOOL HitTestAnchorPos(KVLine** line, int* index) const;
    // No text lies under the frame any more, or the line there is not its recorded anchor line.
    BOOL AnchorMoved() const;
    // The frame is `outer` or lies inside it: a member of its group, or anchored in its text, at
    // any depth.
    BOOL LiesWithin(const KVFrame* outer) const;
    // A frame anchored to the page or its margins moves to its offsets; one that ended up
    // higher than before is anchored anew.
    void PlaceByAnchor();
    // Floating frames: the offsets from the page, its margins or the anchor paragraph.
    void UpdateAnchorOffset();
    // For a body text frame: the rectangle's top moved below the page's header areas (the right
    // edge moved left of them in vertical writing).
    void ExcludePageAreas(RECT* rect) const;

    // Placing objects into text: a body text frame also takes the points above and left of it,
    // the last of its list every point, and the room down to its bottom + tolerance while the
    // next frame starts lower; other frames their grown rectangle.
    BOOL HitTestTextHolder(POINT point, int tolerance) const;
    // For a table in body text: the point lies in the table's vertical range and left of its
    // right edge, or anywhere in that range when the holder is the last of its list.
    static BOOL IsInTableBand(const KVFrame* table, const KVFrame* holder, POINT point);
    // The pointer kind over vertex (handle) index of the frame in shape-edit mode: a line
    // holder's outline shape answers for its adjust handles (29-31); everything else 10.
    virtual int GetHandlePointerKind(int index) const;
    // A picture frame gives back / takes again its image reference; nothing in the base.
    virtual void ReleaseImageRef() {}
    virtual void RetainImageRef() {}
    // The same on the frame and, recursively, on every member of a group.
    void ReleaseImageRefs();
    void RetainImageRefs();

    LONG m_pageNumber = 0;
    DWORD m_frameNumber = 0;
    DWORD m_linkId = 0;
    BYTE m_kind = 0;
    BYTE m_direction = 0;
    BYTE m_anchorKind = anchor_kind::kPage;
    BYTE m_reserved = 0;
    BYTE m_flags[4] = {};
    KVFrame* m_pNext = this;
    KVFrame* m_pPrev = this;
    CObject* m_pContent = nullptr;        // owned
    KVFrameList* m_pOwner = nullptr;
    KVPage* m_pPage = nullptr;
    CObject* m_pOutlineShape = nullptr;   // owned
    DWORD m_outlineShapeTag = 0;          // class tag the outline shape is stored under
    CObject* m_pRecordInfo = nullptr;     // owned
    CPresentFrameInfo* m_pPresentInfo = nullptr;  // owned
    POINT m_anchorOffset = {0, 0};
    RECT m_rect = {0, 0, 0, 0};
    RECT m_outerMargins = {0, 0, 0, 0};
    RECT m_textMargins = {0, 0, 0, 0};
    POINT m_corners[4];
    double m_rotation = 0;
    POINT m_rotationCentre = {0, 0};
    CTableCell* m_pCell = nullptr;
    KVLine* m_pAnchorLine = nullptr;
    WORD m_anchorIndex = 0;
    LONG m_order = kNoOrder;
    LONG m_widenRequest = 0;
    DWORD m_importId = 0;
    KVContents* m_pImportBody = nullptr;

private:
    void InsertAnchorNode(KVLine* line, int index);
    void ShiftLaterAnchors(KVLine* line, int index, int by) const;
    void ReadContent(CArchive& ar);
    void DeleteOwned();
};

// Where a floating frame anchored at line lies: its top-left from the anchor offsets (the frame
// keeps its size); with margins the outer rectangle. Empty without a page; the frame's own
// rectangle for a paragraph anchor whose paragraph is not found.
void ComputeAnchoredFrameRect(const KVLine* line, RECT* out, const KVFrame* frame,
                              BOOL withMargins, BOOL alignBelow);

