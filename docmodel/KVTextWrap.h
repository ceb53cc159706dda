#pragma once
// The free segments of a line band once the frames that text flows around are taken out. The
// segments go into one process-wide table of 51 entries that the line composer and the frame
// text painter read; an entry with start = end is empty.
#include <vector>

#include "platform/base/Types.h"

class KVFrame;
class KVLine;
class KVRunAroundArray;

inline constexpr int kLineSegmentCount = 51;
inline constexpr int kMaxWrapExclusions = 50;

struct KVLineSegment {
    LONG start = 0;
    LONG end = 0;
};

// The process-wide table.
KVLineSegment* GetLineSegmentTable();
// Entry 0 = {start, end}.
void SetLineSegmentBand(LONG start, LONG end);
// The first non-empty entry from index from below count; -1 when none or from is above 50.
int FindFilledLineSegment(int count, int from);
// False for an index above 50.
BOOL GetLineSegment(int index, LONG* start, LONG* length);

// The exclusions of a body band from the page's run-around entries: every mode-1 entry that
// overlaps the band (at most 50); a mode-2 entry that overlaps it replaces them all by the band.
// Returns the number collected.
int CollectPageWrapRects(const KVRunAroundArray* array, const RECT& band,
                         std::vector<RECT>& exclusions);
// Fills the table with the band's range (x, or y in vertical writing) less the exclusions, in
// order; the number of segments, 0 when the band is fully covered.
int SubtractWrapSegments(const RECT& band, const std::vector<RECT>& exclusions);
int SubtractWrapSegmentsVertical(const RECT& band, const std::vector<RECT>& exclusions);
// The segments of a band of body text on a page with the given run-around array (null: no
// wrapping frames): collection and subtraction together.
int GetBodyLineSegments(const KVRunAroundArray* array, const RECT& band, BOOL vertical);

// The document option (bit 0x40 of its second flag word) that lets floating frames anchored in
// the text wrap it through the members of their groups.
inline constexpr DWORD kWrapAroundFloatingObjects = 0x40;

// Adds the members of a group that does not wrap the text itself, each at its rectangle moved by
// shift (where the group's anchor places it) and grown by its margins, by the rules of the
// frames anchored in the text; groups among them are searched through too. False when a
// mode-2 member ended the collection.
BOOL CollectGroupWrapRects(const KVFrame* group, const POINT& shift, const RECT& band, BOOL vertical,
                           std::vector<RECT>& exclusions, int depth = 0);
// Adds the frames anchored in the text up to line (for body text from the first column of the
// holder's page on, else in the holder): floating frames of mode 1 whose placed rectangle
// overlaps the band, a mode-2 frame across the band (which replaces all of them by the band and
// ends the collection), with the document option the members of groups anchored before line,
// and objects placed in earlier lines of the holder that reach below their line into the band.
// False when a mode-2 frame ended the collection.
BOOL CollectAnchoredWrapRects(const KVFrame* holder, const KVLine* line, const RECT& band,
                              std::vector<RECT>& exclusions);
// The segments of a band of line in holder: the page's run-around entries for body text (the
// page's array; a body frame without page gives 0), then the frames anchored in the text.
int GetLineSegments(const KVRunAroundArray* pageArray, const KVFrame* holder, const KVLine* line,
                    const RECT& band);
