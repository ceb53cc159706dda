#pragma once
// Filtered reduction of a picture: a two-pass separable resampling with a tent filter whose width
// grows with the reduction factor, so that every source pixel contributes to the smaller copy.
#include <cstdint>
#include <vector>

#include "imaging/dib/PackedDib.h"

// The taps of one pass: for each destination index the first source index and the weights of
// the consecutive source pixels from it, in fixed point with 65,535 for 1.0. Indices are 32-bit
// so that any picture the readers accept fits.
struct ContributionTable {
    int64_t maxTaps = 0;
    std::vector<int32_t> first;
    std::vector<int32_t> count;
    std::vector<int32_t> weights;  // maxTaps per destination index
    const int32_t* Weights(int64_t i) const { return weights.data() + i * maxTaps; }
};

// Table for reducing a source size to a destination size (source >= destination > 0).
// Throws std::bad_alloc when memory runs out.
ContributionTable BuildContributionTable(int64_t source, int64_t destination);

// A new 24-bit copy reduced to width x height; null for a null or malformed DIB, a target larger
// than the source in either dimension or not positive, a bit count other than 1, 4, 8, 24 or 32,
// or when memory runs out.
PackedDib ResampleDib(const BYTE* dib, LONG width, LONG height);
