#pragma once
// The hashes of recipes a cache was asked for once and did not keep: a cache that keeps a result
// only from the second time it is asked for (a first paint makes each once) notes them here.
#include <cstddef>
#include <cstdint>
#include <unordered_set>

class AskedOnce {
public:
    // Whether a recipe of the hash was asked for before and not kept (and forgets it then);
    // notes it when not. Another recipe of the same hash only makes its result kept a paint early.
    bool AskedBefore(uint64_t hash)
    {
        if (m_hashes.erase(hash))
            return true;
        if (m_hashes.size() >= kMostNoted)
            m_hashes.clear();
        m_hashes.insert(hash);
        return false;
    }

private:
    static constexpr size_t kMostNoted = size_t(1) << 16;
    std::unordered_set<uint64_t> m_hashes;
};
