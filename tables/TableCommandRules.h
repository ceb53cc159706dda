#pragma once
// When each table command (4400-4498) of the menus and soft keys may run, from the state of the
// table editor and the caret. The view's update handler asks here and applies the answer.
#include "platform/base/Types.h"

class CKivDoc;
class KVKivOp;

struct KVCommandUpdate {
    bool leave = false;   // leave the item as it is
    bool enable = false;
    int check = -1;       // -1: not checked or unchecked by the rule, else 0 or 1
};

// busy: the document's painting-state byte is set, a key is being passed on, or a pointer
// operation runs; the items then stay as they are (as without an edit context).
KVCommandUpdate GetTableCommandUpdate(CKivDoc* document, KVKivOp* op, UINT id, BOOL busy);
// Chart and save as sheet file (4429, 4431), and the base of table to text (4428).
KVCommandUpdate GetTableExportUpdate(CKivDoc* document, KVKivOp* op);
