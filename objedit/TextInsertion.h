#pragma once
// Text inserted at the caret as one string (KVKivOp::InsertText and its twins).
#include <memory>

#include "platform/base/Types.h"

class KVLineList;

// A run without a line feed is cut into lines of this many characters.
inline constexpr int kMaxInsertedLineLength = 2048;
// The short path inserts at most this many characters of one string.
inline constexpr int kMaxPlainLineLength = 30000;

// New lines of text nodes of the attribute: code 13 dropped, a line closed after each line feed
// (which stays in it), at kMaxInsertedLineLength characters and at the end.
std::unique_ptr<KVLineList> CutIntoLines(const WCHAR* text, int length, WORD attribute);
