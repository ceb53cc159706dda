// The picture targets are built without the application: where its active-view services are not
// linked in, the JPEG reader sees no active view (zoom 0) and has no pictures to free.
#include "imaging/codecs/ActiveViewServices.h"

__attribute__((weak)) int GetActiveViewZoom() { return 0; }
__attribute__((weak)) void MarkActiveDocImages() {}
