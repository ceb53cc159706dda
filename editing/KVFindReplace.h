#pragma once
// The state of find and replace for the whole program: the search and replacement texts, the
// option word, where the search stands in the text, and the two histories the dialog offers.
// A search walks the text one character at a time and pumps the message queue while it runs, so
// that the dialog's stop button can cancel it.
#include <functional>

#include "editing/KVTextRange.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CKivDoc;
class CKivView;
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
    // Both histories are written to the profile.
    ~KVFindReplace() override;
    KVFindReplace(const KVFindReplace&) = delete;
    KVFindReplace& operator=(const KVFindReplace&) = delete;

    void SetSearchText(LPCTSTR text);
    void SetReplaceText(LPCTSTR text);
    void InitRange(KVCaret* caret);
    void RunDialog(KVKivOp* context, CKivView* view);
    void UpdateScope() {}
    // 1 found (the range holds the match), 0 none or cancelled, -1 without a search text.
    int FindNext();
    bool CompareChar(CKivDoc* document, const KVCharNode* node, int index, bool first);
    void EnsureLineLaidOut(KVLine* line);
    void SelectMatch(KVCaret* caret);
    void WidenMatch();
    bool ReplaceCurrent(bool group);
    int ReplaceAll();
    BOOL IsDialogOpen() const { return m_dialogOpen; }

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
    BOOL m_dialogOpen = FALSE;
    KVKivOp* m_context = nullptr;

private:
    CKivDoc* Document() const;
    // Peeks and dispatches until the queue is empty or a cancel is requested.
    void PumpMessages();
    bool MatchForward(const KVTextPos& start, KVTextPos* end);
    bool MatchBackward(const KVTextPos& end, KVTextPos* start);
    bool IsWordEdge(const KVTextPos& position, int side) const;
    // Deletes the match's characters and types the replacement, with undo; the place after it.
    bool ReplaceMatch(const KVTextRange& match, KVTextPos* after);
};

// The entry the find and replace dialog opens through; until the dialog exists the command
// asks this chooser (tests install one). Answers FALSE when the user cancels.
using FindDialogRunner = std::function<BOOL(KVFindReplace& finder, KVKivOp* context, CKivView* view)>;
// provisional: the modeless find and replace dialog comes with the dialogs; until then the
// command runs the installed runner, and without one it does nothing.
FindDialogRunner& FindReplaceDialogRunner();

// What the dialog's buttons do: "찾기" (find, with the whole-document retry), "바꾸기" and
// "모두"; each shows its message when nothing is found. 1 when something was found or replaced.
int FindDialogFind(KVFindReplace& finder, LPCTSTR searchText);
int FindDialogReplace(KVFindReplace& finder, LPCTSTR searchText, LPCTSTR replaceText);
int FindDialogReplaceAll(KVFindReplace& finder, LPCTSTR searchText, LPCTSTR replaceText);
