// Frames read, made and copied in the suites create their drawing objects, outline shapes,
// pictures and tables through the classes of drawing, autoshapes, imaging and tables; the model,
// the table editor and the tool commands lay out, scroll and show the caret through the layers
// above them; and the edits whose records editing and objedit replay are undone by those layers:
// the program installs all of these at start-up, so the suites install them first too.
#include <gtest/gtest.h>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "drawing/OutlineShapeServices.h"
#include "editing/EditingUndoHandlers.h"
#include "editing/SelectionDisplayHooksInstall.h"
#include "imaging/PictureFrameServicesInstall.h"
#include "layout/DocumentLayoutHooksInstall.h"
#include "objedit/DropUndoHandlers.h"
#include "tableedit/TableEditorOperations.h"
#include "tables/TableFrameContent.h"
#include "undo/TextUndoHooksInstall.h"

namespace {

class FrameClassesEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        InstallOutlineShapeServices();
        InstallAutoShapeFamilies();
        RegisterPictureFrameServices();
        InstallTableFrameContent();
        InstallDocumentLayoutHooks();
        InstallTextUndoHooks();
        InstallTableEditorOperations();
        InstallSelectionDisplayHooks();
        InstallEditingUndoHandlers();
        InstallObjectEditingUndoHandlers();
    }
};

const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new FrameClassesEnvironment);

}  // namespace
