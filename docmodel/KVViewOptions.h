#pragma once
// The view options of an edit context packed into four bytes and addressed by option number
// 1-21: flags of one bit and fields of four bits (grid spacing, pages per row, fit mode).
#include "platform/base/Types.h"

struct KVViewOptions {
    BYTE bytes[4] = {0xDA, 0x02, 0x20, 0x13};

    // 0 for numbers outside 1-21.
    int Get(int option) const;
    // Keeps the low bit of a flag or the low four bits of a field; other numbers do nothing.
    void Set(int option, int value);

    void InitDefaults();
    // The defaults, then the view defaults of the application settings once they exist.
    void InitFromSettings();
    // Frames painted into a bitmap outside any view.
    void InitForBitmap();

    bool operator==(const KVViewOptions&) const = default;
};
