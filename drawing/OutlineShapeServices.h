#pragma once
// Lets the frame model create and copy the outline shapes of frames (the autoshape base class).

// Fills the frame model's outline-shape hooks unless something else has. The shape families
// (stored under the tags after the base's) are not there yet: such shapes still cannot be read.
void InstallOutlineShapeServices();
