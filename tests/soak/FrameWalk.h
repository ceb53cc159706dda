#pragma once
// Every frame a document holds, in the order its file stores them: the master pages, the body
// pages (each page's body list, then its object list), the anchored frames of the body, then
// those of the master pages; a group's members follow the group, a table's cell frames follow
// the table.
#include <functional>

class CKivDoc;
class KVFrame;
class KVFrameList;
class KVPageArray;

namespace soak {

using FrameVisit = std::function<void(const KVFrame&)>;
using FrameChoice = std::function<bool(const KVFrame&)>;

void WalkDocumentFrames(const CKivDoc& doc, const FrameVisit& visit);
// Each page's body list, then its object list.
void WalkPageFrames(const KVPageArray* pages, const FrameVisit& visit);
enum class PageList { kBody, kObjects };
// One list of every page, the chosen frames of it when a choice is given.
void WalkPageList(const KVPageArray* pages, PageList list, const FrameVisit& visit, const FrameChoice& chosen = {});
// The frames of a list (those chosen, when a choice is given) with what each holds.
void WalkFrames(const KVFrameList* list, const FrameVisit& visit, const FrameChoice& chosen = {});
// The frame, then its group members or table cells.
void WalkFrame(const KVFrame& frame, const FrameVisit& visit);

}  // namespace soak
