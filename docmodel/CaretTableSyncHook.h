#pragma once
// How the caret lets the table editor follow it into a cell (KVCaret::SyncTableEditor): the
// current table becomes the cell's table and the cell mode ends. The table model fills it in
// once at start-up (InstallTableFrameContent); unset, the table editor stays as it is.
class KVCaret;

// Nonzero is the table editor's error for a table it cannot make current.
using KVCaretTableSync = int (*)(KVCaret& caret);
KVCaretTableSync& CaretTableSyncHook();
