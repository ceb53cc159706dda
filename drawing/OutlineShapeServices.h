#pragma once
// Lets the frame model create, copy and mirror the drawing objects of graphic frames, the outline
// shapes of frames (the autoshape base and the families registered with the factory:
// autoshapes/AutoShapeFamiliesInstall.h) and the separator line of note and header/footer
// settings.

// Fills the frame model's hooks unless something else has.
void InstallOutlineShapeServices();
