/*
 * Joins the lower layers to the windows and operations above them in one pass. Install and
 * Register functions fill their own hooks, while the save prompt, the picture chooser and the
 * active view services are assigned here directly. The assigned lambdas find the main window or
 * build the dialog only when they are called, so this can run before a window exists.
 */
#include "app/ShellServices.h"

#include "app/CMainFrame.h"
#include "app/FileOpenDialog.h"
#include "app/KVDocTemplate.h"
#include "app/ShellPrompts.h"
#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "dialogs/CAskSaveDlg.h"
#include "drawing/OutlineShapeServices.h"
#include "editing/EditingUndoHandlers.h"
#include "editing/SelectionDisplayHooksInstall.h"
#include "filters/hwp/Hwp3ExportInstall.h"
#include "filters/word/WordExportInstall.h"
#include "imaging/PictureFileDialog.h"
#include "imaging/PictureFrameServicesInstall.h"
#include "imaging/codecs/ActiveViewServices.h"
#include "layout/DocumentLayoutHooksInstall.h"
#include "legacy/LegacyConverterInstall.h"
#include "objedit/DropUndoHandlers.h"
#include "platform/ui/CWinApp.h"
#include "tableedit/TableEditorOperations.h"
#include "tables/TableFrameContent.h"
#include "platform/ui/MessageBox.h"
#include "undo/TextUndoHooksInstall.h"

void InstallShellServices()
{
    InstallDocPrompts();
    InstallOutlineShapeServices();
    InstallAutoShapeFamilies();
    RegisterPictureFrameServices();
    InstallTableFrameContent();
    InstallDocumentLayoutHooks();
    InstallTextUndoHooks();
    InstallTableEditorOperations();
    InstallSelectionDisplayHooks();
    InstallLegacyConverters();
    InstallHwp3Export();
    InstallWordExport();
    // Looked up at each call, so a window made later is found; the cast gives null when there is
    // no main window or it is of another class.
    SavePromptFrame().mainFrame = []() -> CWnd* {
        return dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    };
    SavePromptFrame().showCommandBar = [](CWnd* frame, BOOL show) {
        if (auto* main = dynamic_cast<CMainFrame*>(frame))
            main->ShowCommandBar(show);
    };
    PictureFileChooser().choose = [](CWnd* parent) -> CString {
        CFileOpenDlg dialog(parent);
        dialog.SetMode(CFileOpenDlg::kPictures);
        // Anything but OK comes back as an empty path, the caller's sign of Cancel.
        return dialog.DoModal() == IDOK ? dialog.GetPathBuffer() : CString();
    };
    ActiveViewServices().activeViewZoom = &GetActiveViewZoom;
    ActiveViewServices().markActiveDocImages = &MarkActiveDocImages;
    InstallEditingUndoHandlers();
    InstallObjectEditingUndoHandlers();
}
