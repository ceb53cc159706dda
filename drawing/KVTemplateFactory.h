#pragma once
// Which autoshape class owns a shape type code, and the creators of the classes: the base
// itself (tag 0x11010b00) and the families, which register their classes by class tag.
#include "platform/base/Types.h"

class KVTemplate;

using KVTemplateCreator = KVTemplate* (*)();

// The class tag of the family that owns the code: 0x11010b01 basic and flowchart shapes,
// 0x11010b02 placards, 0x11010b03 callouts, 0x11010b04 stars, 0x11010b05 block arrows; 0 when
// no family owns it.
DWORD FamilyTagForShapeType(LONG code);
// Makes creator the maker of the class with that tag (0x11010b01-0x11010b05).
void RegisterOutlineShapeClass(DWORD classTag, KVTemplateCreator creator);
// A new default autoshape of the class with that tag; null for another tag or a class that is
// not there.
KVTemplate* CreateOutlineShapeByTag(DWORD classTag);

