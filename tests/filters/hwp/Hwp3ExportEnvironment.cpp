// The suite's documents are saved as HWP 3.0 files through the document class as in the program:
// the export is installed first.
#include <gtest/gtest.h>

#include "filters/hwp/Hwp3ExportInstall.h"

namespace {

class InstallHwp3ExportEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallHwp3Export(); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new InstallHwp3ExportEnvironment);

}  // namespace
