#pragma once
// The dialog templates of the dialogs and property pages (resources/dialogs), registered once by
// id: each control by class, id, text, place (dialog units) and style.
void RegisterDialogTemplates();
