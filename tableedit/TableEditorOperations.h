#pragma once
// Gives the table editor the operations of the layers above the table model that it falls back
// on (tables/KVTableEditorServices.h): the caret's offset at a position and the caret and block
// display of the text engine, the scrolling, positions and reflow of the layout. Called once at
// start-up; without it the table editor neither scrolls nor lays out its cells again.
void InstallTableEditorOperations();
