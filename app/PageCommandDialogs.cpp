#include "app/PageCommandDialogs.h"

#include <utility>

#include "platform/ui/MessageBox.h"

namespace {
PageCommandDialogChooser& Chooser()
{
    static PageCommandDialogChooser chooser;
    return chooser;
}
}  // namespace

void SetPageCommandDialogChooser(PageCommandDialogChooser chooser) { Chooser() = std::move(chooser); }

INT_PTR RunPageCommandDialog(PageCommandDialog& request)
{
    if (!Chooser())
        return IDCANCEL;
    return Chooser()(request);
}
