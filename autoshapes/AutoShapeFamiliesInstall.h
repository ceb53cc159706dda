#pragma once
// Registers the five autoshape families with the outline shape factory
// (drawing/KVTemplateFactory.h), so that frames read, make and copy their outline shapes.

void InstallAutoShapeFamilies();
