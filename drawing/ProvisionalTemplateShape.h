#pragma once
// What the table records ask of the autoshape base before the drawing objects offer it.
class CObject;

// provisional: a loaded cell frame's outline shape has its shape type set back to 0
// (KVTemplate::GetShapeType, then KVTemplate::SetShapeType with its second flag) once the
// autoshape base exists. Until then no outline shape class is registered, so a frame never loads
// one and there is no shape type to reset.
inline void ResetOutlineShapeType(CObject* /*shape*/) {}
