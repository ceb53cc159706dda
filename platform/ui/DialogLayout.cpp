#include "platform/ui/DialogLayout.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include "platform/ui/CDialog.h"
#include "platform/ui/WindowInternal.h"

namespace {
// The system font's units, for which the templates were drawn: a base unit of 6 x 13 pixels
// (4 horizontal and 8 vertical dialog units), with a font of 11 pixels.
constexpr double kSystemX = 1.5;
constexpr double kSystemY = 1.625;
constexpr double kFontPerBaseY = 11.0 / 13.0;
constexpr double kSmallestScale = 0.25;
// How far the dialog's font may shrink below the size its units were made for before single
// controls get a smaller font of their own.
constexpr double kSmallestDialogFont = 0.6;
constexpr int kSmallestFont = 7;
constexpr int kButtonPadding = 8;     // a push button's frame and margins, both sides
constexpr int kGroupTitlePadding = 16;
constexpr int kTextSlack = 2;         // a line may be this much taller than the room for it
constexpr const char* kOwnFontProperty = "melvarFittedFont";  // a control given a smaller font here

// A button's text as shown: "&" marks the next character (underlined), "&&" is one "&".
QString ShownButtonText(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    return shown;
}

int Advance(const QFontMetrics& fm, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(u'\n'))
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

bool LabelFits(const QLabel* label)
{
    const QString text = label->text();
    if (text.isEmpty() || label->textFormat() == Qt::RichText || !label->pixmap().isNull())
        return true;
    const QFontMetrics fm(label->font());
    const QRect room = label->contentsRect();
    if (label->wordWrap()) {
        const QRect needed = fm.boundingRect(QRect(0, 0, room.width(), INT_MAX), Qt::TextWordWrap, text);
        return needed.width() <= room.width() && needed.height() <= room.height() + kTextSlack;
    }
    const int lines = static_cast<int>(text.count(u'\n')) + 1;
    return label->sizeHint().width() <= label->width() && fm.height() * lines <= room.height() + kTextSlack;
}

bool EditFits(const QLineEdit* edit)
{
    const QString text = edit->text();
    if (text.isEmpty())
        return true;
    const QFontMetrics fm(edit->font());
    // What the edit keeps for itself inside its right edge (a unit label, a spin) is no room
    // for text.
    int right = edit->width();
    for (const QObject* o : edit->children()) {
        const auto* child = qobject_cast<const QWidget*>(o);
        if (child && child->isVisibleTo(edit) && child->x() > edit->width() / 2)
            right = std::min(right, child->x());
    }
    const int frame = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) : 0;
    const QMargins margins = edit->textMargins();
    const int room = right - 2 * frame - margins.left() - margins.right() - 2 * 2;  // the edit's own 2-pixel margins
    return fm.horizontalAdvance(text) < room && fm.height() <= edit->height() - 2 * frame + kTextSlack;
}

bool ComboFits(const QComboBox* combo)
{
    const QString text = combo->currentText();
    if (text.isEmpty())
        return true;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    option.currentText = text;
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const QFontMetrics fm(combo->font());
    return fm.horizontalAdvance(text) + 4 <= field.width() && fm.height() <= field.height() + kTextSlack;
}

bool ButtonFits(const QAbstractButton* button)
{
    const QString text = ShownButtonText(button->text());
    if (text.isEmpty())
        return true;
    const QFontMetrics fm(button->font());
    int needed = Advance(fm, text);
    // A check box or a radio button needs room for its mark beside the text, as its style says.
    if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button))
        needed = button->sizeHint().width();
    else
        needed += kButtonPadding;
    return needed <= button->width() && fm.height() <= button->height() + kTextSlack;
}

bool GroupFits(const QGroupBox* group)
{
    const QString text = ShownButtonText(group->title());
    if (text.isEmpty())
        return true;
    const QFontMetrics fm(group->font());
    return fm.horizontalAdvance(text) + kGroupTitlePadding <= group->width();
}

// A static control wraps its text when it is tall enough for two lines of its font.
void SetLabelWrapping(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setWordWrap(label->height() >= 2 * QFontMetrics(label->font()).height());
}

// The dialog's controls whose text is fitted: its visible direct children that are controls.
std::vector<QWidget*> TextControls(const QWidget* dialog)
{
    std::vector<QWidget*> controls;
    for (QObject* o : dialog->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        HWND h = w ? ui_internal::HandleOfWidget(w) : nullptr;
        if (!h || !w->isVisibleTo(dialog) || w->isWindow())
            continue;
        // Owner-drawn buttons paint their own text.
        if (qobject_cast<QPushButton*>(w) && (h->style & 0xF) == 0xB)
            continue;
        controls.push_back(w);
    }
    return controls;
}

bool AllFit(const std::vector<QWidget*>& controls)
{
    for (QWidget* w : controls) {
        SetLabelWrapping(w);
        if (!ControlTextFits(w))
            return false;
    }
    return true;
}
}  // namespace

DialogUnits DialogUnitsFor(const DialogTemplate& dialogTemplate, int width, int height)
{
    if (dialogTemplate.items.empty() || width <= 0 || height <= 0)
        return DialogUnits{};
    LONG right = 0, bottom = 0, left = std::numeric_limits<LONG>::max(), top = std::numeric_limits<LONG>::max();
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        right = std::max(right, item.rect.right);
        bottom = std::max(bottom, item.rect.bottom);
        left = std::min(left, item.rect.left);
        top = std::min(top, item.rect.top);
    }
    // The template's own margin at the left and the top, repeated at the right and the bottom.
    const double extentX = static_cast<double>(right + std::clamp<LONG>(left, 2, 8));
    const double extentY = static_cast<double>(bottom + std::clamp<LONG>(top, 2, 8));
    if (extentX <= 0 || extentY <= 0)
        return DialogUnits{};
    const double fitX = width / extentX;
    const double fitY = height / extentY;
    DialogUnits units;
    units.y = std::max(kSystemY * kSmallestScale, std::min(fitY, fitX * kSystemY / kSystemX));
    units.x = std::max(kSystemX * kSmallestScale, fitX);
    return units;
}

RECT MapDialogUnits(const DialogUnits& units, const RECT& rect)
{
    auto x = [&units](LONG v) { return static_cast<LONG>(std::lround(v * units.x)); };
    auto y = [&units](LONG v) { return static_cast<LONG>(std::lround(v * units.y)); };
    return RECT{x(rect.left), y(rect.top), x(rect.right), y(rect.bottom)};
}

int DialogFontPixelSize(const DialogUnits& units)
{
    return std::max(kSmallestFont, static_cast<int>(std::lround(units.y * 8 * kFontPerBaseY)));
}

bool ControlTextFits(const QWidget* control)
{
    if (!control)
        return true;
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return LabelFits(label);
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return EditFits(edit);
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return ComboFits(combo);
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return GroupFits(group);
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return ButtonFits(button);
    return true;
}

void FitDialogText(QWidget* dialog, int pixelSize)
{
    if (!dialog)
        return;
    const std::vector<QWidget*> controls = TextControls(dialog);
    for (QWidget* w : controls)
        if (w->property(kOwnFontProperty).toBool()) {
            w->setFont(QFont());  // back to the dialog's font
            w->setProperty(kOwnFontProperty, false);
        }
    QFont font = dialog->font();
    const int smallest = std::max(kSmallestFont, static_cast<int>(pixelSize * kSmallestDialogFont));
    int size = std::max(pixelSize, smallest);
    for (; size >= smallest; --size) {
        font.setPixelSize(size);
        dialog->setFont(font);
        if (AllFit(controls))
            return;
    }
    // Even the smallest dialog font cuts some texts: those controls get a smaller one.
    font.setPixelSize(smallest);
    dialog->setFont(font);
    for (QWidget* w : controls) {
        QFont own = font;
        for (int s = smallest - 1; s >= kSmallestFont && (SetLabelWrapping(w), !ControlTextFits(w)); --s) {
            own.setPixelSize(s);
            w->setFont(own);
            w->setProperty(kOwnFontProperty, true);
        }
    }
}

std::vector<UINT> ControlsNotSeenWhole(const QWidget* dialog)
{
    std::vector<UINT> ids;
    if (!dialog)
        return ids;
    const QRect inside(0, 0, dialog->width(), dialog->height());
    for (QWidget* w : TextControls(dialog)) {
        HWND h = ui_internal::HandleOfWidget(w);
        if (h && h->id != 0 && (!inside.contains(w->geometry()) || !ControlTextFits(w)))
            ids.push_back(h->id);
    }
    return ids;
}
