#pragma once
// provisional: the data of a copy or a paste; until the clipboard data of the editing engine
// exists it holds only what copying table cells and cloning use: the mode, the map of old to new
// frame numbers, the image stack of the copied pictures, the copied bookmarks, the objects that
// were anchored in the copied text and whether copied text holds bullets.
#include <memory>
#include <utility>
#include <vector>

#include "docmodel/KVBookmark.h"
#include "docmodel/KVFrameList.h"
#include "platform/base/Types.h"

class KVImgStack;

class KVClipData {
public:
    static constexpr int kCopyMode = 1;   // a copy to the clipboard
    static constexpr int kPasteMode = 2;  // pasted frames get new numbers
    static constexpr int kPageCopyMode = 3;

    // Copies keep the numbers of what they copy, except for a paste (or without a mode).
    bool KeepsNumbers() const { return m_mode != 0 && m_mode != kPasteMode; }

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
    std::unique_ptr<KVBkMkArray> m_pBookmarks;        // null: bookmarks are not copied
    std::unique_ptr<KVFrameList> m_pInlineObjects;    // null: anchored objects join the document
    BOOL m_bHasBullets = FALSE;
};
