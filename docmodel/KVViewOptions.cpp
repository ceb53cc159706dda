#include "docmodel/KVViewOptions.h"

namespace {

struct Place {
    BYTE byte;
    BYTE shift;
    BYTE mask;
};

// Option n at index n - 1.
constexpr Place kPlaces[21] = {
    {0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}, {0, 5, 1}, {0, 6, 1},
    {0, 7, 1}, {1, 0, 1}, {1, 1, 1}, {2, 4, 15}, {1, 2, 1}, {2, 0, 15}, {1, 4, 15},
    {1, 3, 1}, {3, 0, 1}, {3, 1, 1}, {3, 2, 1}, {3, 3, 1}, {3, 4, 1}, {3, 5, 1},
};

}  // namespace

int KVViewOptions::Get(int option) const
{
    if (option < 1 || option > 21)
        return 0;
    const Place& p = kPlaces[option - 1];
    return (bytes[p.byte] >> p.shift) & p.mask;
}

void KVViewOptions::Set(int option, int value)
{
    if (option < 1 || option > 21)
        return;
    const Place& p = kPlaces[option - 1];
    const BYTE cleared = static_cast<BYTE>(bytes[p.byte] & ~(p.mask << p.shift));
    bytes[p.byte] = static_cast<BYTE>(cleared | ((value & p.mask) << p.shift));
}

void KVViewOptions::InitDefaults() { *this = KVViewOptions{}; }

void KVViewOptions::InitFromSettings()
{
    // The settings object is not part of this program yet: the defaults stand for its view
    // defaults, with several pages off (12, 13) and guide lines drawn (17).
    InitDefaults();
    Set(12, 0);
    Set(13, 0);
    Set(17, 1);
}

void KVViewOptions::InitForBitmap()
{
    bytes[0] = 0xD8;
    bytes[1] = bytes[2] = bytes[3] = 0;
}
