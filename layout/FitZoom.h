#pragma once
// The zoom at which a length of the document fills a number of device pixels without passing
// them: the fit commands of the view choose their zoom by it.
#include "platform/base/Types.h"

// The largest zoom in percent, within low..high, at which length twips take no more than pixels
// device pixels at dpi dots per inch; current when pixels, dpi or length is not positive.
LONG FitZoomPercent(LONG pixels, int dpi, LONG length, LONG low, LONG high, LONG current);
