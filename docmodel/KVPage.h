#pragma once
// A page: its paper and page definition, the body list with the text frames of its columns, the
// object list with note, header and footer areas and other page objects, header and footer
// settings, two lists of guide lines, and optionally a text-wrap list and slide-show settings.
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;
class CDC;
class KVDrawContext;
class CPresentPageInfo;
class KVFrame;
class KVFrameList;
class KVHeaderFooter;
class KVLine;
class KVPageArray;
class KVRunAroundArray;

// Guide line positions in page twips: at most ten.
struct KVGuideList {
    static constexpr LONG kMaxGuides = 10;
    LONG count = 0;
    LONG pos[kMaxGuides] = {};
};

// While a document of the 9.00 layout is read its page records carry the older, shorter page
// definition.
void SetPageRecordLayout900(bool on);
bool IsPageRecordLayout900();

class KVPage : public CObject {
    DECLARE_SERIAL(KVPage)

public:
    static constexpr DWORD kRecordTag = 0x11000000;
    static constexpr DWORD kBodySize = 652;
    static constexpr DWORD kBodySize900 = 436;

    KVPage() : KVPage(nullptr) {}
    explicit KVPage(KVPageArray* owner);
    ~KVPage() override;
    KVPage(const KVPage&) = delete;
    KVPage& operator=(const KVPage&) = delete;

    // Page and master page 1, flags 1, no guides, new header and footer settings, no text-wrap
    // list and no slide-show settings.
    void Reset();

    void SetBodyFrameList(KVFrameList* list);
    void SetObjectFrameList(KVFrameList* list);
    // Body text frames for the columns of the page definition, added in text-flow order; the
    // first frame of the body list, or null without columns.
    KVFrame* CreateColumnFrames();

    KVLine* GetFirstLine() const;
    KVLine* GetLastLine() const;
    KVFrame* FindFrame(DWORD frameNumber) const;
    KVFrame* GetFirstFrame() const;
    KVFrame* GetLastFrame() const;
    KVFrame* GetFirstObjectFrame() const;
    KVFrame* GetNoteArea() const;
    // The note area of that number and the frame before it; null for a number below 1.
    KVFrame* FindNoteArea(LONG number, KVFrame** before) const;
    KVFrame* GetHeaderArea() const;
    KVFrame* GetFooterArea() const;

    // 1-based index of the first guide within the tolerance, 0 when none.
    int HitHorizontalGuide(LONG position, LONG tolerance) const;
    int HitVerticalGuide(LONG position, LONG tolerance) const;
    // Index 0 removes every guide of the list.
    void RemoveHorizontalGuide(int index);
    void RemoveVerticalGuide(int index);
    // A guide moved within half the tolerance of another is merged into it (removed).
    void MoveHorizontalGuide(int index, LONG position, LONG tolerance);
    void MoveVerticalGuide(int index, LONG position, LONG tolerance);

    // Painting (layout/). Rectangles are device pixels with the context's origin.
    // One page in layers: master page items, grid, guide lines, paper outline, page number,
    // crop marks, floating frames behind the text, body frames, column lines, object frames,
    // floating frames in front of the text.
    void Draw(CDC* dc, KVDrawContext* context, BOOL withMaster, BOOL withDecorations);
    void DrawGrid(CDC* dc, KVDrawContext* context, const RECT& pageRect);
    void DrawGuideLines(CDC* dc, KVDrawContext* context, const RECT& pageRect, BOOL masterColours);
    void DrawPaperOutline(CDC* dc, KVDrawContext* context, const RECT& pageRect);
    void DrawPageNumber(CDC* dc, KVDrawContext* context, const RECT& pageRect);
    void DrawColumnLines(CDC* dc, KVDrawContext* context);
    // The body rectangle in page twips: the paper less its margins, narrowed by the header and
    // footer areas.
    void GetBodyRect(RECT* out) const;
    // Layout (layout/PageLayout.cpp). Blank: no note-area line, and no body line (with
    // lookAtText, a first line that is its only line and holds one node or none counts as none)
    // and no floating frame on the page.
    BOOL IsBlank(BOOL lookAtText) const;
    // The frame's rectangle; for a body frame less the header and footer areas that reach into
    // it and, when asked, above the note area.
    void GetTextArea(const KVFrame* frame, RECT* out, BOOL withNoteArea) const;
    // Lays the body text out again from its first line to its last and redraws what changed;
    // the line where the layout stopped.
    KVLine* ReflowText();
    // The master page that applies to this body page, or null.
    KVPage* GetMasterPage() const;
    // The text-wrap list made again from the object list, made when missing (PageRunAround.cpp).
    void RebuildRunAround();
    // Whether the page's text-wrap list, made again, holds this floating frame of the document:
    // one anchored in no line of this page, in a document whose floating frames wrap the text.
    // A frame anchored in a line keeps the text away from its anchor, wherever the line goes.
    bool RunAroundTakesFloatingFrame(const KVFrame& frame) const;
    // The array goes when it holds nothing and the page was read without one.
    void DropEmptyRunAroundNotRead();
    // One frame's entry updated or added (the list is created when missing).
    void AddRunAroundObject(const KVFrame& frame);
    // Every frame of the list with wrap bits; a group without them is searched through.
    void AddRunAroundGroup(const KVFrameList& frames);
    // Page areas against the outer rectangles, in twips. How far the frame's top (vertical
    // writing: its right edge) lies inside the header area, 0 when it does not reach in.
    LONG GetHeaderOverlap(const KVFrame& frame) const;
    // How far the frame's bottom (vertical writing: its left edge) lies inside its note area
    // (the one numbered by the frame's link id) or, without one, the footer area.
    LONG GetFooterOverlap(const KVFrame& frame) const;
    // The top (vertical writing: the right edge) of that area; for a frame without one the
    // page's bottom (left) edge.
    LONG GetFooterAreaEdge(const KVFrame& frame) const;

    // Header and footer areas (layout/HeaderFooterAreas.cpp). The bounding box of the body
    // frames (TRUE), else the paper inside the page definition's margins (FALSE).
    BOOL GetBodyFramesRect(RECT* out) const;
    // A new header (19) or footer (20) area over the rectangle with one empty line of the given
    // style and attributes, appended to the object list.
    KVFrame* CreateHeaderFooterFrame(const RECT& rect, BYTE kind, WORD styleNumber, WORD paraAtt, WORD textAtt);
    // which 1 header, 2 footer: a one-line area of the named style at its distance from the
    // paper edge, as wide as the body; the style gets a centre and a right tab.
    KVFrame* CreateHeaderFooterText(int which);
    // The note areas of the last column block end above the footer edge (or at their body
    // frame's foot when that is higher).
    void AlignNoteAreasToFooter(LONG footerEdge);
    // After the columns were rebuilt (layout/NoteAreas.cpp): the first note area takes the lines
    // of every other one and, collapsed at the foot of the first body frame, is linked with it.
    void RemoveExtraNoteAreas();

    // The page record, the text-wrap list and slide-show settings when present, the header and
    // footer settings, the body and the object list. An unreadable page record shows 9697 and
    // throws CUserException.
    void Serialize(CArchive& ar) override;

    KVPaperSize* m_paper;
    KVPageDef* m_pageDef;
    KVFrameList* m_bodyList;
    KVFrameList* m_objectList;
    WORD m_pageNumber = 1;
    WORD m_masterNumber = 1;  // 0: no master page
    DWORD m_flags = 1;        // bit 0: the master page applies
    KVGuideList m_horizontalGuides;
    KVGuideList m_verticalGuides;
    LONG m_storedValue1 = 0;
    LONG m_storedValue2 = 0;
    KVHeaderFooter* m_header = nullptr;
    KVHeaderFooter* m_footer = nullptr;
    KVRunAroundArray* m_runAround = nullptr;
    // Whether the page was read from a file that stored no text-wrap array for it: an array made
    // since for objects that came to it goes again once they leave it empty, so that the page is
    // stored as it was read (an empty array is stored, none is not; a new page keeps its empty one).
    bool m_readWithoutRunAround = false;
    CPresentPageInfo* m_present = nullptr;
    // The page's layout marks, not stored: a 16-bit field (low word) and, above it, a flag byte
    // whose bit 0 is set while the page waits for layout.
    LONG m_unstored = 0;
    void ClearLayoutMarks() { m_unstored &= ~static_cast<LONG>(0x1FFFF); }
    KVPageArray* m_owner = nullptr;  // not owned

private:
    void LoadRecord(CArchive& ar);
};
