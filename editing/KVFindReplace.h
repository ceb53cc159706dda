#pragma once
// The state of find and replace for the whole program: the search and replacement texts, the
// option word, where the search stands in the text, and the two histories the dialog offers.
// A search walks the text one character at a time and pumps the message queue while it runs, so
// that the dialog's stop button can cancel it.
#include "docmodel/KVTextRange.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CDialog;
class CKivDoc;
class KVViewPort;
class KVCaret;
class KVKivOp;
struct KVCharNode;

namespace find_option {
inline constexpr UINT kWholeWords = 0x1;
inline constexpr UINT kExactCase = 0x2;
inline constexpr UINT kDirectionMask = 0x60;
inline constexpr UINT kDown = 0x00;
inline constexpr UINT kUp = 0x20;
inline constexpr UINT kWholeDocument = 0x40;
inline constexpr UINT kReplaceAllRun = 0x80;
inline constexpr UINT kPending = 0x100;
inline constexpr UINT kCancel = 0x200;
inline constexpr UINT kWidened = 0x400;
inline constexpr UINT kGroupClassMask = 0x1800;
inline constexpr int kGroupClassShift = 11;
}  // namespace find_option

class KVFindReplace : public CObject {
public:
    static constexpr int kBufferSize = 260;
    static constexpr int kHistoryLimit = 14;

    // Both histories are read from the profile.
    explicit KVFindReplace(KVKivOp* context = nullptr);
    // Both histories are written to the profile; an open dialog is closed.
    ~KVFindReplace() override;
    KVFindReplace(const KVFindReplace&) = delete;
    KVFindReplace& operator=(const KVFindReplace&) = delete;

    void SetSearchText(LPCTSTR text);
    void SetReplaceText(LPCTSTR text);
    void InitRange(KVCaret* caret);
    // Opens the modeless find and replace dialog over the view, or closes it when it is open
    // (with the dialog, in dialogs/).
    void RunDialog(KVKivOp* context, KVViewPort* view);
    void UpdateScope() {}
    // 1 found (the range holds the match), 0 none or cancelled, -1 without a search text.
    int FindNext();
    bool CompareChar(CKivDoc* document, const KVCharNode* node, int index, bool first);
    void EnsureLineLaidOut(KVLine* line);
    void SelectMatch(KVCaret* caret);
    void WidenMatch();
    bool ReplaceCurrent(bool group);
    int ReplaceAll();
    BOOL IsDialogOpen() const { return m_dialog != nullptr; }

    WCHAR m_searchBuffer[kBufferSize] = {};
    CString m_searchText;
    WCHAR m_replaceBuffer[kBufferSize] = {};
    CString m_replaceText;
    WORD m_searchLength = 0;
    WORD m_replaceLength = 0;
    KVTextRange m_range;
    KVTextRange m_savedMatch;
    KVTextPos m_origin;
    KVRangeText m_snapshot;
    CStringList m_searchHistory;
    CStringList m_replaceHistory;
    UINT m_options = find_option::kWholeDocument;
    // The open dialog; it deletes itself when its window goes and then clears this.
    CDialog* m_dialog = nullptr;
    KVKivOp* m_context = nullptr;

private:
    // The codes below 256 that a first search character matches without case, or that character
    // alone; only the first two are kept.
    struct FirstCodes {
        WCHAR wanted = 0;
        bool exactCase = false;
        WORD codes[2] = {};
        int count = 0;  // 0 until worked out
    };

    CKivDoc* Document() const;
    // rangeLive: both ends of the range are valid.
    CKivDoc* Document(bool rangeLive) const;
    // Peeks and dispatches until the queue is empty or a cancel is requested.
    void PumpMessages();
    // The candidate at nodes[from] compared along its line: 1 the whole search text matches in
    // plain characters there, 0 it does not, -1 the walk must judge (a mark among the
    // characters, or the text running past the line).
    int MatchInLine(CKivDoc* doc, const KVCharNode* nodes, int count, int from);
    // The candidates from the range, collapsed inside a line, up to the line's last node or an
    // object anchor: -1 when a match was found (the range holds it), else the nodes passed (the
    // range is then as it was).
    int ScanLine(CKivDoc* doc);
    // Worked out again only when the first character or the case option changed.
    const FirstCodes& CodesMatchingFirst();
    void WorkOutFirstCodes();
    bool MatchForward(CKivDoc* doc, const KVTextPos& start, KVTextPos* end);
    bool MatchBackward(const KVTextPos& end, KVTextPos* start);
    bool IsWordEdge(const KVTextPos& position, int side) const;

    FirstCodes m_firstCodes;
};
