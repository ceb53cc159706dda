#pragma once
// A value paired with a pointer the pair does not own.
#include <vector>

#include "platform/base/Types.h"

struct KVWordPair {
    virtual ~KVWordPair() = default;

    LONG value = 0;
    void* pointer = nullptr; // not owned
};

inline void AddPair(std::vector<KVWordPair>& array, LONG value, void* pointer)
{
    KVWordPair pair;
    pair.value = value;
    pair.pointer = pointer;
    array.push_back(pair);
}
