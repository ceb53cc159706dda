#pragma once
// provisional: the selection commands of object editing that the undo records of frames call
// before object editing offers them. Each does the least the records need (no repainting, no
// feedback, no text wrap); the commands of object editing replace them.
#include "objedit/KVMoveSelection.h"
#include "platform/base/Types.h"

class CDC;
class CKivDoc;
class KVFrame;
class KVFrameList;
class KVKivOp;
class KVLine;
class KVPage;
class KVSelectionSet;
