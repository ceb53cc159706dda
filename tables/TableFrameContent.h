#pragma once
// The content a table frame (kind 15) is created with.
class CTable;
class KVFrame;

// A new empty table whose owner frame is frame; the frame owns it once it is its content.
CTable* CreateTableContent(KVFrame* frame);
