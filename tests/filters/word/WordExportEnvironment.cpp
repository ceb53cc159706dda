// The suite's documents are saved as Word files through the document class as in the program: the
// export is installed first.
#include <gtest/gtest.h>

#include "filters/word/WordExportInstall.h"

namespace {

class InstallWordExportEnvironment : public ::testing::Environment {
public:
    void SetUp() override { InstallWordExport(); }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new InstallWordExportEnvironment);

}  // namespace
