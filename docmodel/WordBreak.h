#pragma once
// The word and line break tests of the text engine.
#include "platform/base/Types.h"

class KVAppEnv;

// Tab, line feed, vertical tab, form feed (9-12), space and the codes 129-151 always break words,
// 128 only in a node whose flag byte is 2. Without strict, so do the codes of the settings'
// word-end punctuation and of its lists of characters kept off a line start or a line end.
BOOL IsWordBreakChar(UINT code, UINT nodeFlags, BOOL strict);

// The code is in the first list of characters kept off a line end, or, while the system language
// is Japanese or Chinese (1041, 2052), in the second one. False without settings.
BOOL IsInLineBreakList(const KVAppEnv* settings, UINT code);
