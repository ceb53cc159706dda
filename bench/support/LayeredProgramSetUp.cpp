// Documents made, read and saved in the benchmarks create their drawing objects, outline shapes,
// separator lines, pictures and tables through the classes above the model, which the word processor
// installs at start-up.
#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "bench/support/ProgramSetUp.h"
#include "drawing/OutlineShapeServices.h"
#include "editing/SelectionDisplayHooksInstall.h"
#include "imaging/PictureFrameServicesInstall.h"
#include "layout/DocumentLayoutHooksInstall.h"
#include "tableedit/TableEditorOperations.h"
#include "tables/TableFrameContent.h"
#include "undo/TextUndoHooksInstall.h"

void SetUpProgram()
{
    InstallOutlineShapeServices();
    InstallAutoShapeFamilies();
    RegisterPictureFrameServices();
    InstallTableFrameContent();
    InstallDocumentLayoutHooks();
    InstallTextUndoHooks();
    InstallTableEditorOperations();
    InstallSelectionDisplayHooks();
}
