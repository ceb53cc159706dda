#pragma once
// The first line an unfinished paragraph holds: the import counts the lines its finished
// paragraphs took, and the ones after them are the paragraph's own.
#include "docmodel/KVLineList.h"
#include "platform/base/Types.h"

// The line after the first `finished` lines of the list, or null when it holds no more
// (KVLineList::GetAt(finished + 1)). It is found from the end: a paragraph's lines are the last
// ones of a list that holds every line of its page or story so far, and walking to them from the
// first line for every paragraph grew with the square of the lines of a long story.
inline KVLine* LineAfterFinished(const KVLineList& lines, LONG finished)
{
    const LONG count = lines.GetCount();
    if (finished >= count)
        return nullptr;
    if (finished <= 0)
        return lines.GetHead();
    KVLine* line = lines.GetTail();
    for (LONG back = count - 1 - finished; back > 0 && line; --back)
        line = lines.GetPrev(line);
    return line;
}
