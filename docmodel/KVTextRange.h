#pragma once
// A stretch of text between two positions, and a snapshot of the text of one that find and
// replace search in. A block taken from the caret has the anchor as start and the caret as end,
// so start may lie after end in document order.
#include <vector>

#include "docmodel/KVTextPos.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVCaret;
class KVFrame;
class KVKivOp;

// The case conversion commands of the edit menu.
namespace case_command {
inline constexpr UINT kSentence = 4104;  // first letter of each paragraph upper case
inline constexpr UINT kUpper = 4105;
inline constexpr UINT kLower = 4106;
inline constexpr UINT kWords = 4107;     // first letter of each word upper case
inline constexpr UINT kSwap = 4108;
}  // namespace case_command

class KVTextRange {
public:
    // Results of GetState.
    static constexpr int kInvalid = 0;
    static constexpr int kEmpty = 1;
    static constexpr int kHoldsText = 2;
    // CountChars gives up past this many characters.
    static constexpr int kMaxCount = 65000;

    KVTextRange() = default;

    // Without a start line the start equals the end; a null end line empties both ends.
    BOOL Set(KVLine* endLine, int endOffset, KVLine* startLine = nullptr, int startOffset = 0);
    BOOL SetFromCaret(const KVCaret* caret);
    BOOL SetToDocumentStart(CKivDoc* document);
    BOOL SetToWholeDocument(CKivDoc* document);
    BOOL SetToLineHolder(KVFrame* holder);
    void CollapseToStart() { m_end = m_start; }
    void CollapseToEnd() { m_start = m_end; }
    int GetState() const;
    CKivDoc* GetDocument() const;

    // which 0 steps the start, 1 the end, 2 the end with the start following it.
    int StepForward(int which, BOOL crossHolders);
    // which 1 steps the end back (the start when the range is empty), 2 the start with the end
    // following it.
    int StepBack(int which, BOOL crossHolders);
    BOOL ExtendToParagraphs();
    BOOL ExtendToWords(BOOL stopAtSeparator);
    // Stores value into the mark word of every line from the start's through the end's.
    void MarkLines(WORD value);

    int CountChars(BOOL countAll, BOOL crossHolders);
    int GetText(WCHAR* buffer, int capacity, WORD substitute, BOOL crossHolders, BOOL failOnLineFeed,
                BOOL failOnRuby, BOOL skipRubyText, BOOL cutEndWhenFull);
    BOOL ReplaceText(const WCHAR* text, int skip, int oldCount, int newCount, BOOL countAll, BOOL crossHolders);
    bool HasNoLowerCase() const;
    bool IsAllText() const;
    BOOL SetCharAttrField(WORD value);
    BOOL HasRubyGroupEdge(int count, BOOL* outStart, BOOL* outEnd) const;
    BOOL RemarkRubyGroup(int count, BOOL firstIsStart, BOOL lastIsEnd);
    BOOL SetCaretToRange(KVCaret* caret) const;
    BOOL ShowInView(KVKivOp* context, BOOL caretOnly);
    // Converts the case of the caret's block, or of the word at a plain caret, in place.
    // FALSE without a caret.
    BOOL ChangeCase(KVCaret* caret, UINT command);
    // Applies the style numbered styleNumber to the range's characters or paragraphs, with its
    // undo and relayout. FALSE for an invalid range, without a context, or when a line names a
    // style that does not exist.
    BOOL ApplyStyle(KVKivOp* context, WORD styleNumber);
    // Swaps the ends into document order.
    void OrderEnds();

    KVTextPos m_start;
    KVTextPos m_end;
    LONG m_count = 0;

private:
    // Visits every node from start to end (the walk the counting and copying share); the
    // visitor answers false to stop.
    template <class Visit>
    bool Walk(BOOL crossHolders, Visit visit) const;
};

// A copy of the text of a range with the codes of nodes that carry no character removed and
// their places remembered; the searching side of find and replace.
class KVRangeText {
public:
    KVRangeText() { Clear(); }

    void Clear();
    BOOL SetRange(const KVTextRange& range);
    BOOL Build();

    WORD m_substitute = 0;
    BOOL m_crossHolders = TRUE;
    KVTextRange m_range;
    std::vector<WCHAR> m_text;        // terminated by 0
    std::vector<WORD> m_removedAt;
    WORD m_length = 0;
    WORD m_removedCount = 0;
    std::vector<WCHAR> m_textCrLf;    // line feeds as 13, 10; terminated by 0
    WORD m_crLfLength = 0;
};
