#pragma once
// What the layout reads outside the document: the switches of the document's flag words it
// honours, whether a key is waiting, the process-wide bulk-reflow flag, and the measuring of one
// character (the tests put a fixed-metric measure in its place so that the numbers are exact).
#include "platform/base/Types.h"

class CKivDoc;
struct KVCharNode;
class KVCharNodeArray;
struct KVTextAtt;

namespace layout_flags {
inline constexpr DWORD kLineStartEndRules = 0x4;     // first flag word
inline constexpr DWORD kOrphanProtection = 0x8;      // first flag word
inline constexpr DWORD kHangingMarks = 0x800000;     // first flag word
inline constexpr DWORD kNoSpacingBelow = 0x1;        // second flag word
inline constexpr DWORD kParagraphKeeps = 0x2;        // second flag word
inline constexpr DWORD kWrapFloating = 0x40;         // second flag word
}  // namespace layout_flags

struct KVLayoutHooks {
    // A key-down or character message waits in the queue (looked at, not removed).
    BOOL (*isKeyInputPending)() = nullptr;
    // The advance of one character; null measures through the document.
    int (*measureChar)(CKivDoc* doc, const KVTextAtt* att, WORD code, const KVCharNode* node,
                       const KVCharNodeArray* nodes, int index) = nullptr;
};
KVLayoutHooks& LayoutHooks();

// A key-down or character message is waiting for the user-interface thread.
BOOL IsKeyInputPending();
int MeasureLayoutChar(CKivDoc* doc, const KVTextAtt* att, WORD code, const KVCharNode* node,
                      const KVCharNodeArray* nodes, int index);

// Set by whole-document commands around their reflow so that composing never stops early.
bool IsBulkReflow();
void SetBulkReflow(bool on);
// Sets the bulk-reflow flag for one scope.
class KVBulkReflowScope {
public:
    KVBulkReflowScope() : m_old(IsBulkReflow()) { SetBulkReflow(true); }
    ~KVBulkReflowScope() { SetBulkReflow(m_old); }
    KVBulkReflowScope(const KVBulkReflowScope&) = delete;
    KVBulkReflowScope& operator=(const KVBulkReflowScope&) = delete;

private:
    bool m_old;
};
