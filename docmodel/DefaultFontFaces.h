#pragma once
// The serif and sans-serif faces that stand in for the faces of documents of older versions.
#include "platform/gdi/Gdi.h"

// Copies the logical font of the first installed face of each list into the two records:
// serif "바탕", "바탕체", "명조", "굴림", "굴림체", "Times New Roman", "Courier", "System";
// sans-serif "돋움", "돋움체", "고딕", "굴림", "굴림체", "Times New Roman", "Courier", "System".
// A record whose list has no installed face keeps what it held. The faces are looked up at the
// first call, and later calls give the same. Returns TRUE.
BOOL FindDefaultFontFaces(LOGFONTW* serif, LOGFONTW* sansSerif);
