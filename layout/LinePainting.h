#pragma once
// Pieces of line painting that do not need a laid-out document: where tab leaders go.
#include <vector>

#include "platform/base/Types.h"

// The positions (twips) at which a tab's leader character is painted: at the tab's position and
// every leader advance further, as long as the next advance still ends at or before the next
// node's position. A leader without advance is painted once.
std::vector<LONG> LeaderPositions(LONG tabPosition, LONG nextPosition, LONG advance);
