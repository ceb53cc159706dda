#pragma once
// A header, footer or note area named by what outlives a layout: the layout of the note areas
// can take an area off its page (its lines handed on to the next), and the removal of empty
// pages takes a page's areas with it, so an area to be refitted after a layout is not kept as
// a pointer across it.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVLine;
class KVPageArray;

struct PageAreaPlace {
    BYTE kind = 0;
    KVPageArray* pages = nullptr;
    int pageIndex = -1;
    DWORD frameNumber = 0;
    LONG noteNumber = 0;  // a note area: the note of the line the layout starts from
};

// Whether the holder is an area fitted to its text on its page (note area, header, footer).
bool IsPageArea(const KVFrame* holder);
// The place of the area that holds the line.
PageAreaPlace GetPageAreaPlace(const KVFrame* area, const KVLine* line);
// The area again: the one of that number still on its page; else, for a note area, the one
// that holds the note's text now; null when it went with its page.
KVFrame* FindPageArea(CKivDoc* document, const PageAreaPlace& place);
