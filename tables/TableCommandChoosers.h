#pragma once
// The questions some table commands ask the user. The shell answers them with the table
// dialogs; a test installs its own answers. Without an answer a command is cancelled.
#include "platform/base/Types.h"

class CKivDoc;
class KVTableEditor;

// The new-table dialog's answer: the size of the grid, the width and height rules (width 0 the
// text column, 1 the holder's width, 2 the given width; height 1 at least the given height) and
// the placement (0 in the text at the caret, 1 drawn with the table tool).
struct KVNewTableChoice {
    int rows = 4;
    int columns = 5;
    int widthMode = 0;
    int heightMode = 0;
    LONG width = 0;
    LONG height = 0;
    int placement = 0;
};

// The cell division dialog's question and answer: the limits of the counts (the row limit
// with merging first apart), whether merging first may be chosen; out the counts and the choice.
struct KVDivideChoice {
    LONG maxColumns = 63;
    LONG maxRows = 63;
    LONG maxRowsMerged = 63;
    int mergeAllowed = 0;
    int columns = 2;
    int rows = 1;
    int merge = 0;
};

struct KVTableCommandChoosers {
    // The cell and line shape settings, changed in place; 0 cancelled.
    int (*chooseCellShape)(KVTableEditor* editor, struct KVCellShapeInfo* info) = nullptr;
    // The counts of a cell division; 0 cancelled.
    int (*chooseDivision)(KVTableEditor* editor, KVDivideChoice* choice) = nullptr;
    // The new table's settings; 0 cancelled.
    int (*chooseNewTable)(CKivDoc* document, KVNewTableChoice* choice) = nullptr;
    // What to insert: rows (111) or columns (112), above or left (8805) or below or right
    // (8806), and how many times; 0 cancelled.
    int (*chooseInsertion)(KVTableEditor* editor, int* direction, int* position, int* repeat) = nullptr;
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
int ChooseNewTable(CKivDoc* document, KVNewTableChoice* choice);
int ChooseCellDeletion(KVTableEditor* editor);
int ChooseCellDivision(KVTableEditor* editor, KVDivideChoice* choice);
int ChooseCellShape(KVTableEditor* editor, struct KVCellShapeInfo* info);
int ChooseCellInsertion(KVTableEditor* editor, int* direction, int* position, int* repeat);
int ChooseSizeAdjust(KVTableEditor* editor, int* heights, int* widths);
int ChooseCellSize(KVTableEditor* editor, LONG* height, LONG* width, int* setHeight, int* setWidth);
