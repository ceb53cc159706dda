#pragma once
// Header and footer areas of a page: made from the page's settings and the named style, placed
// from the paper edge, fitted to a new page definition, grown and shrunk to their text, handed
// to other pages and taken away again; the bottom note areas keep clear of the footer.
#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;
class KVHeaderFooter;
class KVPage;
class KVPagination;

namespace header_footer {
inline constexpr int kHeader = 1;
inline constexpr int kFooter = 2;
inline constexpr int kBoth = 3;
// The parity selector that takes every page.
inline constexpr BYTE kEveryPage = 0xFF;
// While the extent of an area's text is measured the area is this tall (60 mm).
inline constexpr LONG kMeasuringExtent = 3402;
}  // namespace header_footer

// With odd and even pages set apart (first option byte 1): true for odd pages when the second
// option byte is 1, for even pages otherwise. False when the pagination does not tell them apart.
BOOL MatchesPageParity(const KVPagination* pagination, int pageNumber);
// A page is taken when the pagination does not tell odd and even pages apart, the selector's
// bit 7 is set (every page), or the selector equals the page's parity match.
BOOL PagePassesParity(const KVPagination* pagination, int pageNumber, BYTE parity);
// The room between an area and the body: the gap plus, when the separator shows, its pen width.
LONG GetSeparatorAllowance(const KVHeaderFooter* settings);
// The extent the area's text needs: laid out in an area 60 mm deep, the bottom of the last
// placed line plus the bottom text margin (left in vertical writing); -1 when no line was placed.
LONG MeasureAreaTextExtent(CKivDoc* doc, KVFrame* area);
// How much room the area's laid-out text leaves: negative when the area is deeper than its text.
LONG GetAreaSpareExtent(CKivDoc* doc, KVFrame* area);
