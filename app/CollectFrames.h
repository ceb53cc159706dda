#pragma once
// The frames of a frame list that lie on one page (or on any page), groups opened up into their
// members on request; used to find the animated frames of a document.
#include "platform/base/Collections.h"

class KVFrameList;

// Appends the list's frames to the array in list order. With descend a group (kind 1) is not
// appended itself: its content is made sure of and its members are collected the same way.
// Other frames are appended when pageNumber is -1 or their page's number (as a signed 16-bit
// value) equals it. A null list adds nothing.
void CollectFrames(CPtrArray& frames, const KVFrameList* list, int pageNumber, BOOL descend);
