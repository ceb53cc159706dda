#pragma once
// What the layers below the shell ask of it is filled here, once, as the program starts (before
// the first document): the document's prompts (password, save dialog, save changes, load
// progress), the drawing objects, outline shapes and picture frames frames are read with, the
// layout the model and the table model ask for, the table editor's and the tool commands'
// operations of the layers above them, the older versions' converters and the exports, the save
// prompt's main window and command bar, the picture file dialog, the active view the JPEG reader
// asks about, and the undo handlers of the edits editing and objedit own. Each folder that fills
// a lower folder's hooks has an Install function, called from here. Tests that need the hooks
// call this too.
void InstallShellServices();
