#pragma once
// Gives the layers below the text engine its caret and selection display
// (docmodel/SelectionDisplayHooks.h): choosing a tool, turning pages, undoing page and table
// edits. Called once at start-up; without it those leave the caret and the selection shown.
void InstallSelectionDisplayHooks();
