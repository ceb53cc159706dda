#pragma once
// Deep copies of frames, line lists and pages for copy and paste, drag and drop, page copies and
// undo: a copy owns its lines, nodes, members, drawing object, table, caption and presentation
// settings, and its pictures are registered where the copy will live. The copies that need the
// document (numbering, anchored objects, bookmarks) are members of CKivDoc.
#include <utility>
#include <vector>

#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVClipData;
class KVFrame;
class KVFrameList;
class KVLine;
class KVLineList;
class KVPage;
class KVPageArray;

using KVFrameNumberPairs = std::vector<std::pair<DWORD, DWORD>>;

// The clone of a picture frame copied into clip data takes its image into the clip data's image
// list, read first from the source document's file when it was not read yet.
void RegisterClipPicture(CKivDoc* source, KVFrame* clone, KVClipData* clip);
// Completes a clone made by the frame's own clone operation: presentation settings under the
// clone's number, a copy of the caption shape and of the content by kind.
void CopyFrameExtras(KVFrame* clone, const KVFrame* source);
// The frame's own copy completed by CopyFrameExtras; null for none.
KVFrame* CloneFramePlain(const KVFrame* frame);
KVFrameList* CloneFrameListPlain(const KVFrameList* frames);
// Every line with its own node array; nothing anchored in the lines is copied. Null for none.
KVLineList* CloneLineList(const KVLineList* lines);

// The frame's own clone and CopyFrameExtras; null for none.
KVFrame* CloneDrawObject(const KVFrame* frame);
// Clones of every frame (anchor lines cleared first), appended in order; frames that cannot be
// cloned are left out.
KVFrameList* CloneFrameList(const KVFrameList* frames);
KVFrameList* CloneFrameListForPaste(CKivDoc* document, const KVFrameList* frames, KVClipData* clip,
                                    KVFrameNumberPairs* pairs);
KVFrameList* CloneFrameListForCopy(CKivDoc* document, const KVFrameList* frames, KVClipData* clip);

// A copy of a page for a page copy: paper, page definition, areas, run-around, presentation
// settings, body frames and object frames; the floating frames on the page join the clip data's
// inline objects.
KVPage* ClonePageForCopy(CKivDoc* document, KVPage* page, int pageNumber, KVClipData* clip);
// The paragraph attribute indexes of the paragraphs from startLine (a paragraph's first line) to
// endLine: saving appends the index of every paragraph start; restoring gives every line the
// index saved for its paragraph. 1 when endLine was reached, 0 on a bad position.
int SaveParaAttrIndexes(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset,
                        CWordArray& indexes, BOOL restore);

// Outline numbers around a numbering change: saving appends, for every paragraph from the first
// line of from's paragraph to to, a copy of its first line holding only its generated number
// characters (or an empty line with its attribute, bullet words and outline level); restoring
// takes each paragraph's generated characters out and puts the saved ones, attribute, bullet
// words and level back. 1 when to was reached.
int SaveOutlineNumberNodes(KVLine* from, KVLine* to, KVLineList* target);
int RestoreOutlineNumberNodes(CKivDoc* document, KVLine* from, KVLine* to, KVLineList* saved);

// Plain copies of clip-data pages.
KVPage* CloneClipPage(const KVPage* page);
KVPageArray* CloneClipPages(const KVPageArray* pages);
