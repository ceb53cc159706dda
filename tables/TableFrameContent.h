#pragma once
// The content a table frame (kind 15) is created with.
#include "tables/CTable.h"

class KVFrame;

// A new empty table whose owner frame is frame; the frame owns it once it is its content.
CTable* CreateTableContent(KVFrame* frame);

// Lets frames of the table kind create their table (docmodel/KVFrameServices.h), where no creator
// is installed yet.
void InstallTableFrameContent();
