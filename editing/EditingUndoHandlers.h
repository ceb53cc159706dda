#pragma once
// Gives the standard undo table the handlers of the edits whose records editing owns and
// replays with its own commands: bookmarks set (8498) and deleted (8499), notes inserted (8501),
// bullets and outline numbers (8517) and pages pasted (8528). Called once at start-up; without it
// those edits cannot be undone.
void InstallEditingUndoHandlers();
