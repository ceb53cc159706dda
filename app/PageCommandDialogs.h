#pragma once
// The dialogs of the page, note, header and footer, master-page and paper-form commands as the
// view's handlers run them: each handler fills what its dialog starts with and reads the answer.
#include <functional>

#include "docmodel/KVPagination.h"
#include "platform/base/CString.h"
#include "platform/base/Geometry.h"
#include "platform/base/Types.h"

class KVFormInfo;
class KVHeaderFooter;
class KVNote;

// The sheet of 4248 returns this when the user chose to remove the areas.
inline constexpr INT_PTR kHeaderFooterRemoved = 4096;
// The bookmark dialog returns this when the user added a bookmark of the entered name.
inline constexpr INT_PTR kBookmarkAdded = 1686;

// What a page command's dialog starts with and what it answers. command is the id of the
// command that runs it; the fields that command does not use keep their defaults.
struct PageCommandDialog {
    UINT command = 0;
    int pageCount = 0;  // the body page count
    int current = 0;    // the current page
    // Go to (4102), add (4236), paste (4255): the page the user entered.
    int number = 0;
    // Add pages (4236): how many, and whether after the page.
    int count = 1;
    BOOL after = TRUE;
    // Delete (4237), copy (4238), master pages (4246), header and footer (4248): the range.
    int from = 0;
    int to = 0;
    // Paste (4255): 0 before the current page, 1 after it, 2 before the entered page, 3 after it.
    // Header and footer (4248): 1 header, 2 footer, 3 both.
    int choice = 0;
    // Master pages (4246): the master page for pages of the pagination's parity (or every page)
    // and for the others, each applied when its option is on (0 takes the master page away).
    int firstMaster = 0;
    int secondMaster = 0;
    BOOL firstOn = TRUE;
    BOOL secondOn = FALSE;
    // Header and footer (4248): the binding kind, whether the current page matches the
    // pagination's parity, and the two parity boxes of the answer.
    BYTE binding = 0;
    BOOL pageMatchesParity = FALSE;
    BOOL oddPages = FALSE;
    BOOL evenPages = FALSE;
    KVHeaderFooter* header = nullptr;  // copies the dialog edits; owned by the handler
    KVHeaderFooter* footer = nullptr;
    // Bookmark (4247): the entered name.
    CString name;
    // Page numbering (4256): the range of the current page, the paper, the margins, the first
    // value of the range and its last page; the answer is the edited range.
    KVPageNumberInfo numbering;
    SIZE paper{0, 0};
    RECT margins{0, 0, 0, 0};
    int firstValue = 0;
    int lastPage = 0;
    // Note settings (4251): copies of the footnote and endnote settings.
    KVNote* footnote = nullptr;
    KVNote* endnote = nullptr;
    // Master pages (4246) and the paper form (4622): copies of the pagination and the form.
    KVPagination* pagination = nullptr;
    KVFormInfo* form = nullptr;
};

// Runs the dialog of request.command over the active view's document; IDOK (or the command's
// own results) when the user confirmed, IDCANCEL otherwise.
INT_PTR RunPageCommandDialog(PageCommandDialog& request);

// Tests answer the dialogs through a chooser installed here instead of the dialog windows; null
// gives the dialog windows back.
using PageCommandDialogChooser = std::function<INT_PTR(PageCommandDialog& request)>;
void SetPageCommandDialogChooser(PageCommandDialogChooser chooser);
