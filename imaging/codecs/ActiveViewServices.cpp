/*
 * Weak fallbacks, overridden when the program links ordinary definitions of the same names.
 */
#include "imaging/codecs/ActiveViewServices.h"

__attribute__((weak)) int GetActiveViewZoom() { return 0; }
__attribute__((weak)) void MarkActiveDocImages() {}
