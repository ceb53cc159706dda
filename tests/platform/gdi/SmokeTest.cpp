/*
 * Checks that the GDI layer links and yields a stock pen.
 */
#include <gtest/gtest.h>
#include "platform/gdi/Gdi.h"
TEST(GdiSmoke, Builds) { EXPECT_NE(GetStockObject(BLACK_PEN), nullptr); }
