/*
 * Checks that TRACE sends its formatted text to standard error as UTF-8 when MELVAR_DEBUG is "1",
 * and prints nothing when it is unset, empty or "0".
 */
#include "platform/base/DebugPrint.h"

#include <initializer_list>

#include <gtest/gtest.h>

#include "ScratchFolder.h"

TEST(DebugPrint, WritesToStandardErrorOnlyWhenEnabled)
{
    struct Case {
        const char* setting;
        const char* expected;
    };
    for (const auto& [setting, expected] : std::initializer_list<Case>{
             {nullptr, ""}, {"", ""}, {"0", ""}, {"1", "Stream 본문 = 42\nCKivDialog 1f\n"}}) {
        ScopedEnv env("MELVAR_DEBUG", setting);
        ::testing::internal::CaptureStderr();
        TRACE(u"Stream %s = %d\n", CString(u"본문"), 42);
        // Hexadecimal comes out in lower case without a prefix: 31 gives 1f.
        TRACE(u"CKivDialog %x\n", 31);
        const std::string out = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(out, expected) << (setting ? setting : "(unset)");
    }
}
