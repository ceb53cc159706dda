#pragma once
// Lets the frame model create and copy the drawing objects of graphic frames, the outline
// shapes of frames (the autoshape base and the families registered with the factory) and the
// separator line of note and header/footer settings.

// Fills the frame model's hooks unless something else has, and registers the autoshape
// families with the factory.
void InstallOutlineShapeServices();
