#pragma once
// provisional: the picture frame (KVImgObj, a KVFrame with its own record after the frame part)
// comes with the picture subsystem. Until it registers its factory, a stored picture frame cannot
// be read and the frame list refuses it with its read message.
class CArchive;
class KVFrame;
class KVFrameList;

struct KVPictureFrameServices {
    // A new, empty picture frame (the image-frame flag set), or null.
    KVFrame* (*create)() = nullptr;
    // Binds a loaded picture frame to the image stack of the list's document or import body.
    void (*setImageStack)(KVFrame* frame, KVFrameList* list, CArchive& ar) = nullptr;
};

KVPictureFrameServices& PictureFrameServices();
