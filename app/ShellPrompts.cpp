#include "app/ShellPrompts.h"

#include <memory>

#include "app/PasswordEntryDialog.h"
#include "app/RunFileDialog.h"
#include "dialogs/CAskSaveDlg.h"
#include "dialogs/CDlgProgressive.h"
#include "docmodel/KVDocPrompts.h"

namespace {

// The progress box from its creation to its destruction; without the program's screen the box
// is not made and only keeps what it is told.
class ProgressBox : public KVProgressPrompt {
public:
    ProgressBox()
    {
        m_box.Create();
        m_box.ShowWindow(1);
    }
    ~ProgressBox() override { m_box.DestroyWindow(); }

    void SetProgress(const CString& text, int position) override
    {
        m_box.SetProgress(text, position);
        m_box.UpdateWindow();
    }

private:
    CDlgProgressive m_box;
};

std::unique_ptr<KVProgressPrompt> ShowProgressBox() { return std::make_unique<ProgressBox>(); }

}  // namespace

void InstallDocPrompts()
{
    KVDocPrompts& prompts = DocPrompts();
    prompts.askPassword = &RunPasswordEntry;
    prompts.chooseSaveFile = &RunFileDialog;
    prompts.askSaveChanges = &AskToSaveChanges;
    prompts.beginProgress = &ShowProgressBox;
}
