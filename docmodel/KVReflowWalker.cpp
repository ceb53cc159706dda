/*
 * Walks the document and has text-holding frames outside the body text laid out as the walk
 * reaches them.
 */
#include "docmodel/KVReflowWalker.h"

#include "docmodel/CKivDoc.h"
#include "docmodel/DocumentLayoutHooks.h"
#include "docmodel/KVFrame.h"

namespace {
constexpr DWORD kReflowWalkFlags = walk_flag::kFloatingFrames | walk_flag::kHeaderFooter |
                                   walk_flag::kAnchoredObjects | walk_flag::kGroups | walk_flag::kTables;
}  // namespace

BOOL KVReflowWalker::Run(CKivDoc* document)
{
    if (!document)
        return FALSE;
    // A walk that Init does not accept is skipped, yet the answer is still TRUE.
    if (Init(document, 1, kReflowWalkFlags) == 1)
        KVDocWalker::Run();
    return TRUE;
}

void KVReflowWalker::OnFrameBegin(KVFrame* frame)
{
    if (frame && frame->HoldsLines() && frame->m_kind != frame_kind::kBodyText && m_document)
        doc_layout::EnsureFrameLayout(*m_document, frame);
}
