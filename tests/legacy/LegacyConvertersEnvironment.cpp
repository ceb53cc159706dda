// The suite's documents of older versions open through the document class as in the program: the
// converters are installed first.
#include <gtest/gtest.h>

#include "legacy/LegacyConverterInstall.h"

namespace {

class InstallLegacyConvertersEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallLegacyConverters(); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new InstallLegacyConvertersEnvironment);

}  // namespace
