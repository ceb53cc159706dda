// Frames read, made and copied in the suites create their drawing objects, outline shapes and
// pictures through the classes of drawing, autoshapes and imaging: the program installs those at
// start-up, so the suites install them first too.
#include <gtest/gtest.h>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "drawing/OutlineShapeServices.h"
#include "imaging/PictureFrameServicesInstall.h"

namespace {

class FrameClassesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        InstallOutlineShapeServices();
        InstallAutoShapeFamilies();
        RegisterPictureFrameServices();
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new FrameClassesEnvironment);

}  // namespace
