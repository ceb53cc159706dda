// The suite's documents ask the user through the shell's windows and reach the other folders'
// services as in the program: everything the program installs at start-up is installed first.
#include <gtest/gtest.h>

#include "app/ShellServices.h"

namespace {

class ShellServicesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallShellServices(); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new ShellServicesEnvironment);

}  // namespace
