#pragma once
// The hooks through which the document model reaches the picture frame (KVImgObj, a KVFrame with
// its own record after the frame part) without depending on the picture classes. The picture
// frame fills them in at start-up (imaging/PictureFrameServicesInstall.h); without them a stored
// picture frame cannot be read and the frame list refuses it with its read message.
class CArchive;
class CKivDoc;
class KVFrame;
class KVFrameList;

struct KVPictureFrameServices {
    // A new, empty picture frame (the image-frame flag set), or null.
    KVFrame* (*create)() = nullptr;
    // Binds a loaded picture frame to the image stack of its document. Frames of an import body
    // stay unbound: the body destroys its image stack before its frames.
    void (*setImageStack)(KVFrame* frame, KVFrameList* list, CArchive& ar) = nullptr;
    // After a document is read: every picture frame is bound to the document's image stack, and
    // every one that embeds its picture gets a stored image (an empty one when its own is
    // missing), so that its id never names another picture.
    void (*ensureImages)(CKivDoc* document) = nullptr;
    // Whether the list holds a picture frame (in a group too): one that ensureImages binds.
    bool (*listHoldsPictures)(const KVFrameList* list) = nullptr;
};

KVPictureFrameServices& PictureFrameServices();

