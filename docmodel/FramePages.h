#pragma once
// A frame stands on its page with everything inside it: a table's cells (and the cells of the
// tables standing in their text) and a group's members, nested groups included. Copies made for
// the clipboard stand on no page: the page their originals stand on may go with an edit or its
// document while the copy lives.
class KVFrame;
class KVFrameList;
class KVPage;

// The frame and everything inside it take the page; null takes them off every page.
void GiveFramePage(KVFrame* frame, KVPage* page);
// Every frame of the list and everything inside them stand on no page.
void TakeFramesOffPages(KVFrameList* frames);
