#pragma once
// A stretch of plain characters of one run on one line: the nodes they become and the width
// they take, in one pass over the characters.
#include <algorithm>

#include "docmodel/KVCharNode.h"
#include "platform/base/Types.h"

namespace word_text {

// Whether c lies in [first, last]: one unsigned comparison, no branch.
constexpr bool InRange(WCHAR c, unsigned first, unsigned last)
{
    return static_cast<unsigned>(c) - first <= last - first;
}

// The characters measured at a run's wide size: syllables and ideographs. The ranges are tested
// together, without a branch each: a text that mixes Latin and Korean words would mispredict
// the branches of a test in order at every change of script.
constexpr bool IsWideChar(WCHAR c)
{
    return InRange(c, 0xAC00, 0xD7A3) | InRange(c, 0x3400, 0x4DBF) | InRange(c, 0x4E00, 0x9FAF) |
           InRange(c, 0xF900, 0xFAFF);
}

// A character the import keeps as it is, as plain text, and that changes nothing else: Latin
// letters, digits and punctuation but the parenthesis (a symbol's mark), and the syllables and
// ideographs. Most of a document's characters are such.
constexpr bool IsPlainTextChar(WCHAR c)
{
    return (InRange(c, 0x20, 0x7E) & (c != 40)) | InRange(c, 0x3000, 0xD7FF);
}

// A line's width with one more character's, kept within 0 and the largest LONG less one.
inline LONG AddClamped(LONG a, LONGLONG b)
{
    return static_cast<LONG>(std::clamp<LONGLONG>(LONGLONG{a} + b, 0, 0x7FFFFFFE));
}

// The characters' sizes and the line's room, as the stretch takes them.
struct PlainRun {
    BOOL capitals = FALSE; // small letters are shown as capitals
    WORD attIndex = 0;
    LONG wide = 0;         // the width of a wide character
    LONG narrow = 0;       // and of any other
    LONG limit = 0;        // the line goes on while its width is above 0 and at most this
};

struct PlainStretch {
    LONG taken = 0;  // characters taken, one node each
    LONG spaces = 0; // of which spaces
    LONG width = 0;  // the line's width after them
    LONG widest = 0; // the largest width on the way, 0 when none was taken
};

// Takes characters from chars, at most `most`, while each is plain and the line, at `width`
// before it, still has room: writes their nodes to out (room for `most`).
PlainStretch TakePlainStretch(const WCHAR* chars, LONG most, LONG width, const PlainRun& run, KVCharNode* out);

} // namespace word_text
