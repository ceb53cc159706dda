#pragma once
// How a dialog template is laid onto the window it fills: the size of a dialog unit, taken so
// that the template's items fill the window's width and fit its height, and the dialog's font,
// as large as that unit allows and smaller where a control's text would otherwise be cut.
//
// Templates were drawn for the handset's own small screen. The screen here is larger, so a
// dialog unit is larger too (a dialog fills the screen, as it did there); height is the tighter
// measure, and width is stretched further when it is loose. The font follows the height of a
// unit, so that the text stands in its control as it did on the handset.
#include <vector>

#include "platform/base/Types.h"

class QWidget;
struct DialogTemplate;

struct DialogUnits {
    double x = 1.5;    // pixels per horizontal dialog unit
    double y = 1.625;  // pixels per vertical dialog unit
};

// The units that lay the template's items (with a margin like their own at the right and the
// bottom) inside width x height pixels: never taller than wide in proportion to the system
// font's units, and never smaller than a quarter of the size the template was drawn for.
DialogUnits DialogUnitsFor(const DialogTemplate& dialogTemplate, int width, int height);
// Dialog units to pixels.
RECT MapDialogUnits(const DialogUnits& units, const RECT& rect);
// The pixel size of the font the units were made for.
int DialogFontPixelSize(const DialogUnits& units);

// Whether the control's text is seen whole: not wider than what its widget shows text in, and
// not taller than it. Controls without text, and those that paint their text themselves, fit.
bool ControlTextFits(const QWidget* control);
// Gives the dialog (a window whose children are its controls) the largest font, at most
// pixelSize, at which the text of every control fits; a control that cannot fit even the
// smallest dialog font gets a smaller one of its own.
void FitDialogText(QWidget* dialog, int pixelSize);
// The ids of the dialog's visible controls that lie outside it or whose text is cut.
std::vector<UINT> ControlsNotSeenWhole(const QWidget* dialog);
