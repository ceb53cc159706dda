#pragma once
// The questions some table commands ask the user. The shell answers them with the table
// dialogs; a test installs its own answers. Without an answer a command is cancelled.
#include "platform/base/Types.h"

class KVTableEditor;

struct KVTableCommandChoosers {
    // Which of the block's lines to delete: 2 rows, 3 columns, 0 cancelled.
    int (*chooseDeletion)(KVTableEditor* editor) = nullptr;
    // Whether to make the heights, the widths or both equal (both preset); 0 cancelled.
    int (*chooseSizeAdjust)(KVTableEditor* editor, int* heights, int* widths) = nullptr;
    // The cells' height and width (in: the present ones, 0 when they differ) and which of them
    // to set; 0 cancelled.
    int (*chooseCellSize)(KVTableEditor* editor, LONG* height, LONG* width, int* setHeight, int* setWidth) = nullptr;
};

KVTableCommandChoosers& TableCommandChoosers();

// The installed answer, 0 (cancelled) without one.
int ChooseCellDeletion(KVTableEditor* editor);
int ChooseSizeAdjust(KVTableEditor* editor, int* heights, int* widths);
int ChooseCellSize(KVTableEditor* editor, LONG* height, LONG* width, int* setHeight, int* setWidth);
