/*
 * Fails the running test when two stream maps differ. Equal sizes, together with each name of the
 * first map being found in the second, leave no room for an extra stream in the second.
 */
#pragma once
// Two saves compared stream for stream; a difference names the stream and where it starts.
#include <gtest/gtest.h>

#include <string>

#include "tests/editing/StreamsSupport.h"

namespace stream_test {

inline void ExpectSameStreams(const Streams& a, const Streams& b, const char* when)
{
    ASSERT_FALSE(a.empty()) << when;
    EXPECT_EQ(a.size(), b.size()) << when;
    for (const auto& [name, bytes] : a) {
        auto it = b.find(name);
        ASSERT_NE(it, b.end()) << when << ": no stream " << CString(name).ToUtf8();
        const std::vector<BYTE>& other = it->second;
        size_t at = 0;
        // Bytes 1 2 3 against 1 2 stop at 2, the shorter length.
        while (at < bytes.size() && at < other.size() && bytes[at] == other[at])
            ++at;
        EXPECT_TRUE(bytes == other) << when << ": stream " << CString(name).ToUtf8() << " differs (" << bytes.size()
                                    << " bytes, " << other.size() << " now, first difference at " << at << ")";
    }
}

}  // namespace stream_test
