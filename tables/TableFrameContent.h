#pragma once
// The content a table frame (kind 15) is created with.
#include "tables/CTable.h"

class KVFrame;

// A new empty table whose owner frame is frame; the frame owns it once it is its content.
CTable* CreateTableContent(KVFrame* frame);

// Lets frames of the table kind create their table, and frames find the text holder under a
// point across the tables there (docmodel/KVFrameServices.h), where nothing is installed yet; and
// lets the table editor follow the caret into a cell (InstallCaretTableSync).
void InstallTableFrameContent();
// Fills docmodel/CaretTableSyncHook.h with the table editor's part of KVCaret::SyncTableEditor.
void InstallCaretTableSync();
