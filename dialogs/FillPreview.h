#pragma once
// The fill preview on a fill colour picker's face: the picture of a picture fill, else the brush.
class CKivPickButton;
class CWnd;
class KVGrapAtt;
class KVImgObj;

// Draws the preview of the attributes' fill into the picker's face bitmap and shows it; nothing
// for an unfilled brush. A picture fill (kind 21) shows the picture when one is given and holds
// a picture; otherwise a copy of the brush, without its transparency, fills the face.
void DrawFillPreview(CWnd* owner, CKivPickButton* picker, const KVGrapAtt& attributes, KVImgObj* picture);
