#pragma once
// One laid-out line of text: its character nodes, the index of its paragraph attribute, its
// place and height once laid out, and four flag bytes that say what it holds. Lines live in a
// KVLineList, a ring through a sentinel line.
#include <vector>

#include "docmodel/KVCharNodeArray.h"
#include "docmodel/LinePositions.h"
#include "platform/base/CObject.h"
#include "platform/base/Collections.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVLineList;
class KVPage;
class KVTextDocContext;

namespace line_flag {
// byte 0
inline constexpr BYTE kHasAnchors = 0x01;
inline constexpr BYTE kHasBookmarks = 0x02;
inline constexpr BYTE kHasFootnote = 0x04;
inline constexpr BYTE kHasEndnote = 0x08;
inline constexpr BYTE kFieldBits = 0x30;  // value 1: holds field markers
inline constexpr BYTE kParaStart = 0x40;
inline constexpr BYTE kParaEnd = 0x80;
// byte 1
inline constexpr BYTE kHasTable = 0x01;
inline constexpr BYTE kSplitTableBefore = 0x02;
inline constexpr BYTE kSplitTableAfter = 0x04;
// byte 2
inline constexpr BYTE kNeedsLayout = 0x01;
inline constexpr BYTE kInLayout = 0x02;
inline constexpr BYTE kXPositionsValid = 0x04;
inline constexpr BYTE kComposerMark = 0x08;
inline constexpr BYTE kOutlineLevel = 0xF0;
// byte 3
inline constexpr BYTE kHasFootnoteMark = 0x01;
inline constexpr BYTE kHasEndnoteMark = 0x02;
inline constexpr BYTE kSplitOff = 0x04;
inline constexpr BYTE kNumberRestart = 0x08;  // on a paragraph's first line: its number was given a start number
}  // namespace line_flag

class KVLine : public CObject {
    DECLARE_SERIAL(KVLine)
public:
    static constexpr DWORD kRecordTag = 0x11010100;
    static constexpr DWORD kBodySize = 28;
    static constexpr LONG kUnplaced = -1;

    KVLine();
    explicit KVLine(KVLineList* owner);
    // Copies the fields and the owner. The copy is self-linked and has no nodes and no x
    // positions unless they are valid: sharing the node array would free it twice.
    KVLine(const KVLine& other);
    KVLine& operator=(const KVLine&) = delete;
    ~KVLine() override;

    // Removes the line from its owner list, then deletes it.
    virtual void RemoveAndDelete();
    // Frames whose anchor is recorded in this line forget it; called before an edit deletes
    // the line, so that no frame keeps a pointer to a deleted line.
    void ReleaseAnchoredFrames();

    // The record (0x11010100) and the node array's when the line has nodes. A failed read shows
    // 9624 and throws CUserException.
    void Serialize(CArchive& ar) override;

    // Flag fields by selector 1-13; another selector shows internal error 333 / 334 and gets 0.
    int GetFlag(int selector) const;
    void SetFlag(int selector, int value);
    bool IsParagraphStart() const { return (m_flags[0] & line_flag::kParaStart) != 0; }
    bool IsParagraphEnd() const { return (m_flags[0] & line_flag::kParaEnd) != 0; }
    void MarkForLayout() { m_flags[2] |= line_flag::kNeedsLayout; }

    // Nodes.
    int GetNodeCount() const { return m_pNodes ? m_pNodes->Count() : 0; }
    const KVCharNode* GetNode(int index) const { return m_pNodes ? m_pNodes->NodeAt(index) : nullptr; }
    const KVCharNode* GetNodeData() const { return GetNode(0); }
    const KVCharNode* GetLastNode() const { return GetNode(GetNodeCount() - 1); }
    WORD GetCharBefore(int offset) const { return m_pNodes ? m_pNodes->GetCharBefore(offset) : 0; }
    // The first text-carrying node, else the first node; null without nodes.
    const KVCharNode* GetFirstTextNode() const;
    // The second text-carrying node, or null.
    const KVCharNode* GetSecondTextNode() const;
    // The node array, created (grow step 10) when the line has none.
    KVCharNodeArray& EnsureNodes();

    // False without nodes; else unplaced, marked for layout, or holding anchors.
    BOOL NeedsLayout() const;
    BOOL EndsWithLineFeed() const;
    // Ends with a page or column break.
    BOOL EndsWithBreak() const;
    // Code 11 as the last text character.
    BOOL EndsWithSoftBreak() const;
    // The index of the first node that is not the anchor of an existing floating frame,
    // scanning up to the last node but one.
    int GetFirstTextOffset(const KVTextDocContext* document) const;
    // The same count up to the last node, stopping at an anchor whose frame is missing.
    int SkipFloatingAnchors(const KVTextDocContext* document) const;
    // Inserts one node. A mark inserted into a laid-out line keeps the line's x positions in
    // step (a copy of the position at the index); any other change marks the line for layout.
    void InsertNode(int index, const KVCharNode& node);
    // Removes count nodes from index (cut to the nodes there); marks removed likewise.
    void RemoveNodes(int index, int count);

    // Text-carrying nodes from this line on to endLine (up to endOffset), leaving out generated
    // numbering text and ruby text, and ending with the paragraph.
    int CountTextChars(const KVLine* endLine, int endOffset,
                       const KVTextDocContext* document = nullptr) const;
    // The codes of those nodes whose counts lie in [from, to) (to -1: up to the paragraph end);
    // generated numbering text is taken in too when asked.
    CString& GetParagraphText(int from, int to, CString& text, BOOL includeNumbering,
                              const KVTextDocContext* document = nullptr) const;

    // Table anchors: object anchors whose frame is a table (kind 15). Each looks only at lines
    // that need layout unless forced; without a way to find frames nothing is found.
    // The first table; anchors of frames that no longer exist are removed on the way. The
    // table records this line and the node index as its anchor.
    KVFrame* FindTableFrame(BOOL force = FALSE);
    // The last table, recorded as anchored here too.
    KVFrame* FindLastTableFrame(BOOL force = FALSE);
    // The first table from index on; its node index goes out.
    KVFrame* FindTableFrameFrom(int index, BOOL force, int* foundIndex) const;
    // A table among the last node and up to count nodes before it, looking backward.
    KVFrame* FindTableFrameBackward(int count, BOOL force, int* foundIndex) const;
    // The node indexes of every table anchor; their number.
    int CollectTableAnchors(CWordArray& indexes, BOOL force) const;
    // When the line's first table is table, its anchor node moves to offset 0.
    BOOL MoveTableAnchorToStart(const KVFrame* table);
    // The first / last object-anchor node and its index; null when there is none.
    const KVCharNode* GetFirstAnchorNode(int* index = nullptr) const;
    const KVCharNode* GetLastAnchorNode(int* index = nullptr) const;

    // The page of the holder frame, through the owner list; null when a link is missing.
    KVPage* GetPage() const;
    // The document of the holder's page (the active document when a link is missing).
    CKivDoc* GetDocument() const;

    // The next line in flow with the paragraph-start flag, or null.
    KVLine* GetNextParagraphStart() const;
    // Heights (LineHeights.cpp). Without anchors height + extra; with anchors the largest
    // character size, ruby groups measured whole, plus the largest ruby beside the line.
    LONG GetTextHeight() const;
    // The height the painter sets text on: with stacked ruby text (or, when asked, any object
    // anchor) the largest size of the other characters and the objects placed in the text, when
    // that is not above the height; else the height.
    LONG GetPaintHeight(CKivDoc* doc, BOOL anyAnchor) const;
    // The extra height that ruby gives: all of it without anchors, with anchors only when ruby
    // text sits beside the line.
    LONG GetRubyExtra() const;
    // Floating frames anchored to the paragraph in this line: how far the lowest reaches below
    // the line, and the most any rises above it.
    LONG GetAnchoredOverhang() const;
    LONG GetAnchoredRise() const;
    // The line holds only table and floating-object anchors (and its paragraph mark).
    BOOL IsTableOnlyLine() const;
    // The paragraph starting here has its page to itself: nothing before it or after it there,
    // and no table placed in its text.
    BOOL IsParagraphAloneOnPages(CKivDoc* doc) const;

    KVLineList* m_pOwner = nullptr;
    KVLine* m_pNext = this;
    KVLine* m_pPrev = this;
    KVCharNodeArray* m_pNodes = nullptr;  // owned
    WORD m_paraAtt = 0;
    WORD m_styleNumber = 1;
    LONG m_position = 0;  // bottom of the text box, relative to the holder; -1 unplaced
    LONG m_height = 0;
    LONG m_extra = 0;
    BYTE m_flags[4] = {};
    WORD m_noteNumber = 0;
    WORD m_numbering = 0;
    WORD m_bulletIndex = 0;  // 1-based into the bullet table; 0 none
    WORD m_reserved = 0;     // only its low byte is stored
    LinePositions m_xPositions;  // node boundaries; valid while byte 2 bit 2 is set

private:
    int CountLeadingFloatingAnchors(const KVTextDocContext* document, int limit) const;
};
