#pragma once
// A place in the text: a line and a 16-bit character offset, offset n standing before node n.
// The end of a line and offset 0 of the line after it in the flow are the same place. Every
// movement through text is built on its one-character step.
#include "docmodel/KVCharNode.h"
#include "docmodel/KVLine.h"
#include "docmodel/LiveLines.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVCaret;
class KVFrame;

// What one step did.
namespace step_code {
inline constexpr int kNone = 0;
inline constexpr int kSameLine = 1;
inline constexpr int kNextLine = 2;        // the next (previous) line of the same paragraph
inline constexpr int kParagraph = 3;       // across a paragraph boundary
inline constexpr int kHolderSamePage = 4;  // into another text holder on the same page
inline constexpr int kHolderOtherPage = 5;
}  // namespace step_code

class KVTextPos {
public:
    // Which neighbour GetAdjacentNode and GetEnclosingFieldValue look at.
    static constexpr int kBefore = 1;
    static constexpr int kAfter = 2;

    KVTextPos() = default;
    KVTextPos(KVLine* line, int offset) { Set(line, offset); }

    // A null line empties the position and answers 0.
    BOOL Set(KVLine* line, int offset);
    BOOL IsEqual(const KVTextPos& other) const;
    // A line that still exists (the one the position was set on), with a list, and an offset
    // within its nodes. A position kept across an edit that deleted its line is invalid.
    BOOL IsValid() const
    {
        return IsLiveLine(m_line, m_lineSerial) && m_line->m_pOwner && m_offset <= m_line->GetNodeCount();
    }
    CKivDoc* GetDocument() const;

    BOOL SetToDocumentStart(CKivDoc* document);
    BOOL SetToDocumentEnd(CKivDoc* document);
    BOOL SetToLineEnd();
    BOOL MoveToParagraphStart();
    BOOL MoveToParagraphEnd();
    BOOL MoveToNextParagraph();
    BOOL SetToFirstLineOf(KVFrame* holder = nullptr);
    BOOL SetToLastLineOf(KVFrame* holder = nullptr);
    // The place in the text where a floating frame is anchored.
    BOOL SetToAnchorOf(KVFrame* frame);

    // One character forward or back; a step code.
    int Next(BOOL crossHolders);
    int Prev(BOOL crossHolders);

    // The node on one side of the position, looking across a line boundary; null for none.
    const KVCharNode* GetAdjacentNode(int side) const;
    // The node after the position in its own line; null at the line end.
    const KVCharNode* GetNode() const;
    // Through the document's node operations, recording typing / deleted-character undo.
    BOOL InsertNode(const KVCharNode& node);
    BOOL DeleteNode();

    BOOL MoveToWordStart(BOOL stopAtSeparator);
    BOOL MoveToWordEnd(BOOL stopAtSeparator);

    // 255 for kind or flags and 0xFFFF for code match anything.
    BOOL FindNodeForward(BYTE kind, BYTE flags, WORD code, BOOL negate);
    BOOL FindNodeBackward(BYTE kind, BYTE flags, WORD code, BOOL negate);
    BOOL FindFieldStart(BOOL stepOver);
    BOOL FindFieldEnd(BOOL stepOver);
    DWORD GetEnclosingFieldValue(int side);

    // Word starts of block extension; false when there is no line to go to.
    static bool MoveToPrevWordStart(KVTextPos& position);
    static bool MoveToNextWordStart(KVTextPos& position);
    // Puts a position beside field markers before a begin marker or after the run of markers.
    static void SkipFieldMarkers(KVTextPos& position);
    // The node before the position (the last of the previous line at offset 0); with move the
    // position is set onto it.
    static const KVCharNode* GetNodeBefore(KVTextPos& position, BOOL move);

    // Written only by Set, which also takes the line's serial.
    KVLine* m_line = nullptr;
    WORD m_offset = 0;

private:
    LineSerial m_lineSerial = 0;

    int CrossForward(KVLine* oldLine, int code, const KVCharNode* stepped);
    int CrossBackward(KVLine* oldLine, int code, const KVCharNode* stepped);
    int FinishCross(const KVLine* oldLine, int code) const;
    bool EnterObjectForward(const KVCharNode* stepped);
    bool EnterObjectBackward(const KVCharNode* stepped);
    bool NodeMatches(const KVCharNode* node, BYTE kind, BYTE flags, WORD code, BOOL negate, bool forward) const;
};
