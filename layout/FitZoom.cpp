#include "layout/FitZoom.h"

#include <algorithm>
#include <cstdint>

LONG FitZoomPercent(LONG pixels, int dpi, LONG length, LONG low, LONG high, LONG current)
{
    if (pixels <= 0 || dpi <= 0 || length <= 0)
        return current;
    // Rounded to the nearest percent a zoom could show the length a little wider than the
    // window, and a body fitted to it would lose its right edge; the fit takes the percent below.
    const int64_t zoom = int64_t(pixels) * 144000 / (int64_t(length) * dpi);
    return static_cast<LONG>(std::clamp<int64_t>(zoom, low, high));
}
