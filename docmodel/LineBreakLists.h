#pragma once
// The character lists of the settings that decide where a line may break.
#include "platform/base/Types.h"

class KVAppEnv;
struct KVCharNode;

// The code is in the first list of characters kept off a line start, or, while the system
// language is Japanese or Chinese (1041, 2052), in the second one. False without settings.
BOOL IsNoLineStartChar(const KVAppEnv* settings, UINT code);

// A space (32) in a text node, or in a field marker that shows text.
BOOL IsPlainSpaceNode(const KVCharNode& node);

// True when code is among the first units of list before its first 0 (at most capacity units).
bool IsInCharacterList(const TCHAR* list, int capacity, UINT code);
