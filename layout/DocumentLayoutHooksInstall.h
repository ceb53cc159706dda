#pragma once
// Gives the model and the table model the layout's operations (docmodel/DocumentLayoutHooks.h)
// and the frames their painting (docmodel/FramePaintingHooks.h). Called once at start-up; without
// it the folders below the layout lay nothing out and frames paint nothing.
void InstallDocumentLayoutHooks();
