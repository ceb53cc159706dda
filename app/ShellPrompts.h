#pragma once
// The shell's windows for what the document asks the user (docmodel/KVDocPrompts.h): the
// password entry, the save dialog, the save-changes prompt and the load's progress box.

// Fills the document's prompts with the shell's windows.
void InstallDocPrompts();
