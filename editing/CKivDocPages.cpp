// The refusal message of a page operation and the table anchored in a line.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/MessageBoxes.h"
#include "editing/PageOperations.h"
#include "platform/ui/MessageBox.h"
#include "tables/TableParts.h"

void ShowPageRefusal(UINT messageId)
{
    CString text;
    text.LoadString(messageId);
    MessageBoxText(text, MB_ICONWARNING);
}

CTable* GetLineTable(CKivDoc* document, KVLine* line)
{
    if (!document || !line)
        return nullptr;
    // An object anchor's value is the id of its frame. Anchors with no frame, or with one that is
    // not a table, are passed over, and the first table wins.
    for (int i = 0; i < line->GetNodeCount(); ++i) {
        const KVCharNode* node = line->GetNode(i);
        if (!node->IsObjectAnchor())
            continue;
        KVFrame* frame = document->FindFrameById(node->value);
        if (frame && frame->m_kind == frame_kind::kTable) {
            // The content is prepared before the table is asked for, so the caller gets it from a
            // frame that is ready.
            frame->PrepareContent();
            return GetFrameTable(frame);
        }
    }
    return nullptr;
}

