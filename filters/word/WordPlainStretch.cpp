#include "filters/word/WordPlainStretch.h"

#include <new>

namespace word_text {

PlainStretch TakePlainStretch(const WCHAR* chars, LONG most, LONG width, const PlainRun& run, KVCharNode* out)
{
    PlainStretch s;
    for (; s.taken < most; ++s.taken) {
        const WCHAR c = chars[s.taken];
        const WCHAR shown = run.capitals && InRange(c, u'a', u'z') ? static_cast<WCHAR>(c - u'a' + u'A') : c;
        // The line goes on only while it has room: the next character may start a new one.
        if (!IsPlainTextChar(shown) || width == 0 || width > run.limit)
            break;
        s.spaces += c == 32;
        width = AddClamped(width, IsWideChar(shown) ? run.wide : run.narrow);
        s.widest = std::max(s.widest, width);
        ::new (out + s.taken) KVCharNode{node_kind::kText, 0, run.attIndex, shown};
    }
    s.width = width;
    return s;
}

} // namespace word_text
