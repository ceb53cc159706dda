#pragma once
// A frame stands on its page with everything inside it: a table's cells (and the cells of the
// tables standing in their text) and a group's members, nested groups included. Copies made for
// the clipboard stand on no page: the page their originals stand on may go with an edit or its
// document while the copy lives.
#include <functional>

class KVFrame;
class KVFrameList;
class KVPage;

// The frame and everything inside it take the page; null takes them off every page.
void GiveFramePage(KVFrame* frame, KVPage* page);

// The frame and what it holds itself, at any depth: a group's members and a table's cell frames,
// each visited once, the frame first. Frames anchored in their text are not reached: finding them
// means looking their numbers up in a document, and a copy's numbers may be those of another
// document's frames (a copy keeps its anchored frames in a list of its own).
void VisitFramesWithin(KVFrame* frame, const std::function<void(KVFrame*)>& visit);
// The frame (every frame of the list) and what it holds itself take the page (null: no page),
// without looking anything up.
void GiveCopiedFramePage(KVFrame* frame, KVPage* page);
void GiveCopiedFramesPage(KVFrameList* frames, KVPage* page);
