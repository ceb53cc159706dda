#include "dialogs/DialogTemplates.h"

#include "dialogs/CKivPickButton.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/Controls.h"

namespace {
constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTabStop = kVisible | WS_TABSTOP;
constexpr DWORD kGroup = kVisible | BS_GROUPBOX;

DialogItemTemplate Label(UINT id, const char16_t* text, RECT r) { return {u"STATIC", id, text, r, kVisible}; }
DialogItemTemplate Group(UINT id, const char16_t* text, RECT r) { return {u"BUTTON", id, text, r, kGroup}; }
DialogItemTemplate Picker(const char16_t* cls, UINT id, RECT r) { return {cls, id, u"", r, kTabStop}; }

// The line, fill and shadow page: portrait 121 × 146, landscape 159 × 106. A group's title
// takes the top of its frame, so its rows start 12 units down.
DialogTemplate PenBrushPortrait()
{
    return {u"선/면 속성",
            {Group(492, u"선", {4, 2, 117, 72}),
             Label(488, u"색상", {10, 14, 44, 26}), Picker(u"kivcolor", 1487, {46, 13, 112, 26}),
             Label(490, u"모양", {10, 28, 44, 40}), Picker(u"kivlinestyle", 586, {46, 27, 112, 40}),
             Label(491, u"굵기", {10, 42, 44, 54}), Picker(u"kivlinewidth", 587, {46, 41, 112, 54}),
             Label(460, u"화살 모양", {10, 56, 44, 68}), Picker(u"kivarrow", 585, {46, 55, 112, 68}),
             Group(461, u"면", {4, 74, 117, 100}),
             Label(487, u"색상", {10, 85, 44, 97}), Picker(u"kivcolor", 589, {46, 84, 112, 97}),
             Group(493, u"그림자", {4, 102, 117, 145}),
             Label(462, u"색상", {10, 113, 44, 125}), Picker(u"kivcolor", 593, {46, 112, 112, 125}),
             Label(463, u"유형/간격", {10, 128, 44, 141}), Picker(u"kivshadow", 2401, {46, 127, 112, 142})}};
}

DialogTemplate PenBrushLandscape()
{
    return {u"선/면 속성",
            {Group(492, u"선", {2, 2, 92, 72}),
             Label(488, u"색상", {5, 14, 40, 26}), Picker(u"kivcolor", 1487, {41, 13, 89, 26}),
             Label(490, u"모양", {5, 28, 40, 40}), Picker(u"kivlinestyle", 586, {41, 27, 89, 40}),
             Label(491, u"굵기", {5, 42, 40, 54}), Picker(u"kivlinewidth", 587, {41, 41, 89, 54}),
             Label(460, u"화살 모양", {5, 56, 40, 68}), Picker(u"kivarrow", 585, {41, 55, 89, 68}),
             Group(461, u"면", {94, 2, 157, 30}),
             Label(487, u"색상", {97, 14, 120, 26}), Picker(u"kivcolor", 589, {121, 13, 154, 26}),
             Group(493, u"그림자", {94, 32, 157, 100}),
             Label(462, u"색상", {97, 44, 120, 56}), Picker(u"kivcolor", 593, {121, 43, 154, 56}),
             Label(463, u"유형/간격", {97, 59, 154, 70}), Picker(u"kivshadow", 2401, {97, 72, 154, 96})}};
}
// The line property dialog: portrait 123 × 148, landscape 159 × 128. The preview control is
// hidden: its rectangle is where the dialog draws the line.
DialogItemTemplate Preview(RECT r) { return {u"STATIC", 11410, u"preview", r, WS_CHILD}; }
DialogItemTemplate Button(UINT id, const char16_t* text, RECT r) { return {u"BUTTON", id, text, r, kTabStop}; }

DialogTemplate LinePropertyPortrait()
{
    return {u"선 속성 지정",
            {Group(463, u"속성", {4, 2, 119, 74}),
             Label(460, u"모양", {10, 14, 46, 26}), Picker(u"kivlinestyle", 1042, {48, 13, 114, 26}),
             Label(461, u"색상", {10, 28, 46, 40}), Picker(u"kivcolor", 1036, {48, 27, 114, 40}),
             Label(462, u"굵기", {10, 42, 46, 54}), Picker(u"kivlinewidth", 1043, {48, 41, 114, 54}),
             Label(203, u"화살 모양", {10, 56, 46, 68}), Picker(u"kivarrow", 1039, {48, 55, 114, 68}),
             Preview({4, 78, 119, 124}),
             Button(1, u"확인", {14, 128, 60, 144}), Button(2, u"취소", {64, 128, 110, 144})}};
}

DialogTemplate LinePropertyLandscape()
{
    return {u"선 속성 지정",
            {Group(463, u"속성", {2, 2, 96, 74}),
             Label(460, u"모양", {5, 14, 40, 26}), Picker(u"kivlinestyle", 1042, {41, 13, 93, 26}),
             Label(461, u"색상", {5, 28, 40, 40}), Picker(u"kivcolor", 1036, {41, 27, 93, 40}),
             Label(462, u"굵기", {5, 42, 40, 54}), Picker(u"kivlinewidth", 1043, {41, 41, 93, 54}),
             Label(203, u"화살 모양", {5, 56, 40, 68}), Picker(u"kivarrow", 1039, {41, 55, 93, 68}),
             Preview({100, 6, 157, 74}),
             Button(1, u"확인", {30, 104, 76, 120}), Button(2, u"취소", {84, 104, 130, 120})}};
}
// The colour dialog: portrait 121 × 138, landscape 159 × 118.
DialogItemTemplate TextPicker(const char16_t* cls, UINT id, const char16_t* text, RECT r)
{
    return {cls, id, text, r, kTabStop};
}

DialogTemplate ColorPortrait()
{
    return {u"색상 지정",
            {Group(462, u"틀/도형", {4, 2, 117, 58}),
             Label(460, u"선 색상:", {10, 14, 46, 26}), TextPicker(u"kivcolor", 101, u"선 확장 속성...", {48, 13, 112, 26}),
             Label(461, u"면 색상:", {10, 28, 46, 40}), Picker(u"kivcolor", 103, {48, 27, 112, 40}),
             TextPicker(u"kivpattern", 104, u"채우기 속성", {48, 41, 112, 54}),
             Group(466, u"문자", {4, 60, 117, 116}),
             Label(463, u"색상", {10, 72, 46, 84}),
             Label(464, u"글자:", {10, 86, 46, 98}), Picker(u"kivcolor", 106, {48, 85, 112, 98}),
             Label(465, u"바탕:", {10, 100, 46, 112}), Picker(u"kivcolor", 107, {48, 99, 112, 112}),
             Button(1, u"확인", {14, 120, 60, 134}), Button(2, u"취소", {64, 120, 110, 134})}};
}

DialogTemplate ColorLandscape()
{
    return {u"색상 지정",
            {Group(462, u"틀/도형", {2, 2, 79, 70}),
             Label(460, u"선 색상:", {5, 14, 34, 26}), TextPicker(u"kivcolor", 101, u"선 확장 속성...", {35, 13, 76, 26}),
             Label(461, u"면 색상:", {5, 28, 34, 40}), Picker(u"kivcolor", 103, {35, 27, 76, 40}),
             TextPicker(u"kivpattern", 104, u"채우기 속성", {35, 41, 76, 54}),
             Group(466, u"문자", {81, 2, 157, 70}),
             Label(463, u"색상", {84, 14, 120, 26}),
             Label(464, u"글자:", {84, 28, 113, 40}), Picker(u"kivcolor", 106, {114, 27, 154, 40}),
             Label(465, u"바탕:", {84, 42, 113, 54}), Picker(u"kivcolor", 107, {114, 41, 154, 54}),
             Button(1, u"확인", {30, 96, 76, 112}), Button(2, u"취소", {84, 96, 130, 112})}};
}
}  // namespace

void RegisterDialogTemplates()
{
    static const bool done = [] {
        RegisterPickerButtonClasses();
        RegisterDialogTemplate(9901, PenBrushPortrait());
        RegisterDialogTemplate(10040, PenBrushLandscape());
        RegisterDialogTemplate(10056, DialogTemplate{u"취소", {}});
        RegisterDialogTemplate(569, LinePropertyPortrait());
        RegisterDialogTemplate(9988, LinePropertyLandscape());
        RegisterDialogTemplate(406, ColorPortrait());
        RegisterDialogTemplate(10006, ColorLandscape());
        return true;
    }();
    (void)done;
}
