#pragma once
// Attaching imported picture data to the picture frames both HWP readers make.
#include <vector>

#include "platform/base/CString.h"
#include "platform/base/Types.h"

class KVFrame;
class KVFrameList;
class KVImgStack;

// The first picture frame of the list (and of the groups in it) without an image whose file
// name equals name, ignoring case; null when none.
KVFrame* FindPictureFrameByName(KVFrameList& list, const CString& name);
// Stores the bytes in the picture store under name and gives the frame the image; kind -1 is
// taken from the name's extension, else from the bytes. A bitmap loses its 14-byte file header.
// FALSE when nothing was stored.
BOOL AttachPictureBytes(KVFrame* frame, KVImgStack* images, const CString& name, const std::vector<BYTE>& bytes,
                        int kind = -1);
// The whole file a document in documentFolder links to by name, when the name leads to a file
// of that folder or below it (ResolveLinkedFile), not larger than a picture can be, and a
// picture by its content; empty otherwise. A document names the files it links to, so nothing
// outside its folder and nothing that is not a picture is taken into the document.
std::vector<BYTE> ReadLinkedPictureFile(const CString& name, const CString& documentFolder);
