#pragma once
// Gives the document model the picture frame (docmodel/PictureFrameServices.h) and the image
// list (docmodel/DocumentImageList.h): where none is installed yet, frame lists make, bind and
// look for picture frames through the picture classes, and documents keep their pictures in a
// KVImgStack.

void RegisterPictureFrameServices();
// The image list's part of it (imaging/KVImgStack.cpp).
void InstallDocumentImageList();
