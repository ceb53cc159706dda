#pragma once
// The hooks through which the document model reaches the picture frame (KVImgObj, a KVFrame with
// its own record after the frame part) without depending on the picture classes. The picture
// frame fills them in at start-up (RegisterPictureFrameServices); without them a stored picture
// frame cannot be read and the frame list refuses it with its read message.
class CArchive;
class CKivDoc;
class KVFrame;
class KVFrameList;

struct KVPictureFrameServices {
    // A new, empty picture frame (the image-frame flag set), or null.
    KVFrame* (*create)() = nullptr;
    // Binds a loaded picture frame to the image stack of the list's document or import body.
    void (*setImageStack)(KVFrame* frame, KVFrameList* list, CArchive& ar) = nullptr;
    // After a document is read: every picture frame that embeds its picture gets a stored image
    // (an empty one when its own is missing), so that its id never names another picture.
    void (*ensureImages)(CKivDoc* document) = nullptr;
};

KVPictureFrameServices& PictureFrameServices();

// Installs the picture frame's hooks (the picture classes do so when they are linked in; a
// program calls it to make sure they are).
void RegisterPictureFrameServices();
