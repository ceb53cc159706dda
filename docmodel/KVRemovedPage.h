#pragma once
// What a page the layout removes leaves for the page the layout makes again at its place: its
// own paper and page definition (a page may have margins and columns of its own), its master page
// and flags, its header and footer settings and copies of the header and footer areas it held,
// with their text (each page holds its own, which may read otherwise than those of the page
// before, and a new page copies those), whether it held a text-wrap array (an empty one is
// stored, none is not), the page numbers its body frames carried (stored with each frame; a new
// page's frames carry none), and the settings of the page before it at the time,
// so that a page made again after the page before was given other settings takes the new ones
// from it as any new page does.
#include <memory>
#include <vector>

#include "docmodel/KVFrame.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVTypesetInfo.h"
#include "platform/base/Types.h"

// A note area the layout removed: the body frame it belonged to, its number, its corner points
// (an area made at no height keeps its corners on one line as it grows, and they are saved) and
// its outer margins (a file may hold other ones than a new area gets for its body's direction),
// for the area the layout makes again for that body frame.
struct KVRemovedNoteArea {
    DWORD body = 0;
    DWORD number = 0;
    POINT corners[4] = {};
    POINT rotationCentre = {0, 0};
    RECT margins = {0, 0, 0, 0};
};

struct KVPageSettings {
    KVPaperSize paper;
    KVPageDef pageDef;
    WORD masterNumber = 1;
    DWORD flags = 1;
};

struct KVRemovedPage {
    WORD pageNumber = 0;
    KVPageSettings own;
    std::unique_ptr<KVHeaderFooter> header;
    std::unique_ptr<KVHeaderFooter> footer;
    std::vector<std::unique_ptr<KVFrame>> areas;  // in the order of its object list, on no page
    bool heldRunAround = false;
    std::vector<LONG> bodyFramePageNumbers;
    KVPageSettings before;
};
