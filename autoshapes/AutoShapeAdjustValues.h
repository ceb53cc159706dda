#pragma once
// The adjust values a new autoshape is made with, written into the fields of its family before
// its outlines are built: eight for the basic and flowchart shapes and the block arrows, the
// first four for placards, stars and callouts. A value of -1 leaves the shape's default.
#include "platform/base/Types.h"

class KVTemplate;

inline constexpr int kCreationAdjustValues = 8;

void StoreCreationAdjustValues(KVTemplate& shape, const LONG values[kCreationAdjustValues]);
