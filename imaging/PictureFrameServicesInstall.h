#pragma once
// Gives the document model the picture frame (docmodel/PictureFrameServices.h): where none is
// installed yet, frame lists make, bind and look for picture frames through the picture classes.

void RegisterPictureFrameServices();
