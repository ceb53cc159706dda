#include "layout/LinePainting.h"

std::vector<LONG> LeaderPositions(LONG tabPosition, LONG nextPosition, LONG advance)
{
    std::vector<LONG> out;
    if (tabPosition >= nextPosition)
        return out;
    if (advance <= 0)
        return {tabPosition};
    for (LONG at = tabPosition; at + advance <= nextPosition; at += advance)
        out.push_back(at);
    return out;
}
