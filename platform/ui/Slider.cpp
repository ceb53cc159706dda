/*
 * Puts a trackbar's calls, keys and notifications onto a QSlider. MakeSlider, registered under the
 * class name, builds the widget, and the CSliderCtrl methods reach it through SliderOf, so range,
 * position and steps live in the QSlider alone. Pointer moves go out through the slider's signals
 * and keys through DefWindowProc; both end in NotifyParent. A property on the widget marks moves
 * made by code, which the signal handler then keeps from the parent.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include <QSlider>

#include "platform/ui/Keyboard.h"
#include "platform/ui/WindowInternal.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)

using namespace ui_internal;

namespace {
constexpr const char* kProgramMove = "melvarProgramMove";

// Sets the value without the notification of a user's move.
void SetQuietly(QSlider* slider, int value)
{
    // valueChanged runs its handler inside setValue, so the mark has to be up before the call and
    // can come down right after it.
    slider->setProperty(kProgramMove, true);
    slider->setValue(value);
    slider->setProperty(kProgramMove, false);
}

void NotifyParent(HWND slider, UINT code, int position)
{
    // The scroll message carries 16 bits of position: 70000 arrives as 4464, while GetPos still
    // gives the full value.
    if (!IsLive(slider))
        return;
    if (HWND parent = GetParent(slider))
        SendMessage(parent, (slider->style & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL,
                    MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)), reinterpret_cast<LPARAM>(slider));
}

QWidget* MakeSlider(const CREATESTRUCT& cs, QWidget* parent)
{
    const bool vertical = (cs.style & TBS_VERT) != 0;
    auto* slider = new QSlider(vertical ? Qt::Vertical : Qt::Horizontal, parent);
    slider->setInvertedAppearance(vertical);  // the minimum at the top
    // Wheel steps are turned round as well, to agree with the flipped picture.
    slider->setInvertedControls(vertical);
    if (cs.style & TBS_AUTOTICKS)
        slider->setTickPosition((cs.style & TBS_BOTH) ? QSlider::TicksBothSides : QSlider::TicksBelow);
    // Every move the user makes with the pointer; moves the program makes set the property.
    QObject::connect(slider, &QSlider::valueChanged, slider, [slider](int value) {
        if (!slider->property(kProgramMove).toBool())
            NotifyParent(HandleOfWidget(slider), TB_THUMBTRACK, value);
    });
    QObject::connect(slider, &QSlider::sliderReleased, slider,
                     [slider] { NotifyParent(HandleOfWidget(slider), TB_ENDTRACK, slider->value()); });
    return slider;
}

// Null when the window has no widget or another kind of widget; callers test for it.
QSlider* SliderOf(const CWnd* wnd) { return qobject_cast<QSlider*>(wnd->GetWidget()); }
}  // namespace

// The key is in capitals because the class lookup capitalises the name it is given.
void ui_internal::AddSliderClass(WidgetClasses& classes) { classes[u"MSCTLS_TRACKBAR32"] = &MakeSlider; }

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CreateEx(0, u"msctls_trackbar32", nullptr, style | WS_CHILD, rect, parent, id);
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL)
{
    if (QSlider* s = SliderOf(this)) {
        // A narrower range can move the value: 80 becomes 50 under 0 to 50. The mark keeps that
        // change from reaching the parent as a drag.
        s->setProperty(kProgramMove, true);
        s->setRange(minimum, maximum);
        s->setProperty(kProgramMove, false);
    }
}
int CSliderCtrl::GetRangeMin() const { return SliderOf(this) ? SliderOf(this)->minimum() : 0; }
int CSliderCtrl::GetRangeMax() const { return SliderOf(this) ? SliderOf(this)->maximum() : 0; }
void CSliderCtrl::SetPos(int position)
{
    if (QSlider* s = SliderOf(this))
        SetQuietly(s, position);
}
int CSliderCtrl::GetPos() const { return SliderOf(this) ? SliderOf(this)->value() : 0; }
int CSliderCtrl::SetLineSize(int size)
{
    QSlider* s = SliderOf(this);
    const int old = s ? s->singleStep() : 0;
    if (s)
        s->setSingleStep(size);
    return old;
}
int CSliderCtrl::SetPageSize(int size)
{
    QSlider* s = SliderOf(this);
    const int old = s ? s->pageStep() : 0;
    if (s)
        s->setPageStep(size);
    return old;
}
void CSliderCtrl::SetTicFreq(int frequency)
{
    if (QSlider* s = SliderOf(this))
        s->setTickInterval(frequency);
}

LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    QSlider* s = SliderOf(this);
    if (s && message == WM_KEYDOWN) {
        int position = s->value();
        UINT code = TB_ENDTRACK;
        switch (static_cast<int>(wParam)) {
        case VK_UP:
        case VK_LEFT: position -= s->singleStep(); code = TB_LINEUP; break;
        case VK_DOWN:
        case VK_RIGHT: position += s->singleStep(); code = TB_LINEDOWN; break;
        case VK_PRIOR: position -= s->pageStep(); code = TB_PAGEUP; break;
        case VK_NEXT: position += s->pageStep(); code = TB_PAGEDOWN; break;
        case VK_HOME: position = s->minimum(); code = TB_TOP; break;
        case VK_END: position = s->maximum(); code = TB_BOTTOM; break;
        default: return CWnd::DefWindowProc(message, wParam, lParam);
        }
        // The quiet set leaves one message per key, with its own step code instead of
        // TB_THUMBTRACK. It is sent even when the clamp holds the position at an end.
        SetQuietly(s, std::clamp(position, s->minimum(), s->maximum()));
        NotifyParent(m_hWnd, code, s->value());
        return 0;  // the key is the trackbar's own: Qt does not step the slider again
    }
    return CWnd::DefWindowProc(message, wParam, lParam);
}
