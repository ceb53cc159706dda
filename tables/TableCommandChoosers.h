#pragma once
// The questions some table commands ask the user. The shell answers them with the table
// dialogs; a test installs its own answers. Without an answer a command is cancelled.
#include "platform/base/Types.h"

class KVTableEditor;

struct KVTableCommandChoosers {
    // Which of the block's lines to delete: 2 rows, 3 columns, 0 cancelled.
    int (*chooseDeletion)(KVTableEditor* editor) = nullptr;
};

KVTableCommandChoosers& TableCommandChoosers();

// The installed answer, 0 (cancelled) without one.
int ChooseCellDeletion(KVTableEditor* editor);
