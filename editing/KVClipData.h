#pragma once
// provisional: the data of a copy or a paste; until the clipboard data of the editing engine
// exists it holds only what copying table cells uses: the mode, the map of old to new frame
// numbers and the image stack of the copied pictures.
#include <utility>
#include <vector>

#include "platform/base/Types.h"

class KVImgStack;

class KVClipData {
public:
    static constexpr int kPasteMode = 2;  // pasted frames get new numbers

    // The new number recorded for an old one; 0 when there is none.
    DWORD FindNewNumber(DWORD oldNumber) const
    {
        for (const auto& [from, to] : m_numberMap)
            if (from == oldNumber)
                return to;
        return 0;
    }
    void AddNumberPair(DWORD oldNumber, DWORD newNumber) { m_numberMap.emplace_back(oldNumber, newNumber); }

    int m_mode = 0;
    std::vector<std::pair<DWORD, DWORD>> m_numberMap;
    KVImgStack* m_pImageStack = nullptr;
};
