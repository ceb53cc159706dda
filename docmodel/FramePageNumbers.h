#pragma once
// The page number a floating frame stores, brought in line with the page it lies on.
class CKivDoc;

// Before the anchored frames are written: each frame (each member of a group, each cell of a
// table) on a body or master page of the document takes that page's position in its array as
// its stored number, so that it finds the same page when the file is read. A frame made in the
// editor was never given a number (0 reads back as the web page), and pages renumber when others
// come or go before them.
void RefreshFramePageNumbers(CKivDoc& doc);
