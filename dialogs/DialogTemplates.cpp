/*
 * Registers the window classes of the dialogs' own controls, then turns each entry of the dialog
 * resource table into a registered template.
 */
#include "dialogs/DialogTemplates.h"

#include "dialogs/CDlgParaBorder.h"
#include "dialogs/CKivFontCombo.h"
#include "dialogs/CKivNumEdit.h"
#include "dialogs/CKivPickButton.h"
#include "dialogs/TableDialogs.h"
#include "platform/ui/CDialog.h"
#include "resources/DialogTable.h"

void RegisterDialogTemplates()
{
    // A function-local static is initialised once, so the lambda runs on the first call and later
    // calls, such as those from the CDlgFindItem constructor, register nothing again.
    static const bool done = [] {
        RegisterFontComboClass();
        RegisterFontSizeComboClass();
        RegisterPickerButtonClasses();
        CKivNumEdit::RegisterNumEditClass();
        // Every up-down control of a template is a spin of the dialogs.
        RegisterControlClass(u"msctls_updown32", []() -> CWnd* { return new CKivNumSpin; }, u"msctls_updown32");
        RegisterControlClass(u"kivtablepreview", []() -> CWnd* { return new CTableGridPreview; }, u"kivtablepreview");
        RegisterControlClass(u"kivborderbutton", []() -> CWnd* { return new CParaBorderButton; }, u"kivborderbutton");
        for (const melvar::DialogResource& resource : melvar::AllDialogResources()) {
            DialogTemplate t;
            t.caption = resource.caption;
            // The four rect numbers go in RECT's field order: left, top, right, bottom.
            for (const melvar::DialogResourceItem& item : resource.items)
                t.items.push_back(DialogItemTemplate{item.className, item.id, item.text,
                                                     RECT{item.rect[0], item.rect[1], item.rect[2], item.rect[3]},
                                                     item.style});
            // The template is moved out, so a fresh one is built for each resource.
            RegisterDialogTemplate(resource.id, std::move(t));
        }
        return true;
    }();
    (void)done;
}
