#include "dialogs/DialogTemplates.h"

#include "dialogs/CKivNumEdit.h"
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
// The frame and object setting dialogs. The first radio button of a group starts it.
DialogItemTemplate Radio(UINT id, const char16_t* text, RECT r, bool first = false)
{
    return {u"BUTTON", id, text, r, kVisible | BS_AUTORADIOBUTTON | (first ? WS_GROUP | WS_TABSTOP : 0)};
}
DialogItemTemplate NumEdit(UINT id, RECT r) { return {u"kivnum", id, u"", r, kTabStop}; }
DialogItemTemplate Hidden(const char16_t* cls, UINT id, const char16_t* text, RECT r, DWORD more = 0)
{
    return {cls, id, text, r, WS_CHILD | more};
}

// Align: portrait 121 × 131, landscape 159 × 109.
DialogTemplate FrameAlign(bool landscape)
{
    if (!landscape)
        return {u"틀/도형 정렬",
                {Group(10203, u"수직 정렬", {4, 2, 117, 52}),
                 Radio(10057, u"위로", {10, 13, 60, 23}, true), Radio(10058, u"가운데", {62, 13, 112, 23}),
                 Radio(10059, u"아래로", {10, 25, 60, 35}), Radio(10056, u"변동 없음", {62, 25, 112, 35}),
                 Radio(10060, u"등간격", {10, 37, 60, 47}),
                 Group(10202, u"수평 정렬", {4, 56, 117, 106}),
                 Radio(10052, u"왼쪽", {10, 67, 60, 77}, true), Radio(10053, u"가운데", {62, 67, 112, 77}),
                 Radio(10054, u"오른쪽", {10, 79, 60, 89}), Radio(10051, u"변동 없음", {62, 79, 112, 89}),
                 Radio(10055, u"등간격", {10, 91, 60, 101}),
                 Button(1, u"확인", {14, 112, 60, 126}), Button(2, u"취소", {64, 112, 110, 126})}};
    return {u"틀/도형 정렬",
            {Group(10203, u"수직 정렬", {2, 2, 78, 78}),
             Radio(10057, u"위로", {8, 13, 74, 23}, true), Radio(10058, u"가운데", {8, 25, 74, 35}),
             Radio(10059, u"아래로", {8, 37, 74, 47}), Radio(10056, u"변동 없음", {8, 49, 74, 59}),
             Radio(10060, u"등간격", {8, 61, 74, 71}),
             Group(10202, u"수평 정렬", {81, 2, 157, 78}),
             Radio(10052, u"왼쪽", {87, 13, 153, 23}, true), Radio(10053, u"가운데", {87, 25, 153, 35}),
             Radio(10054, u"오른쪽", {87, 37, 153, 47}), Radio(10051, u"변동 없음", {87, 49, 153, 59}),
             Radio(10055, u"등간격", {87, 61, 153, 71}),
             Button(1, u"확인", {30, 88, 76, 104}), Button(2, u"취소", {84, 88, 130, 104})}};
}

// Size: portrait 122 × 153, landscape 159 × 128.
DialogTemplate FrameSize(bool landscape)
{
    if (!landscape)
        return {u"틀/도형 크기 변경",
                {Group(460, u"너비 지정", {4, 2, 118, 66}),
                 Radio(100, u"변동 없음", {10, 13, 112, 23}, true), Radio(101, u"가장 작은 너비로", {10, 24, 112, 34}),
                 Radio(102, u"가장 큰 너비로", {10, 35, 112, 45}), Radio(103, u"지정 크기로", {10, 48, 62, 58}),
                 NumEdit(1021, {64, 46, 114, 60}),
                 Group(461, u"높이 지정", {4, 70, 118, 134}),
                 Radio(110, u"변동 없음", {10, 81, 112, 91}, true), Radio(111, u"가장 작은 높이로", {10, 92, 112, 102}),
                 Radio(112, u"가장 큰 높이로", {10, 103, 112, 113}), Radio(113, u"지정 크기로", {10, 116, 62, 126}),
                 NumEdit(1023, {64, 114, 114, 128}),
                 Button(1, u"확인", {14, 137, 60, 151}), Button(2, u"취소", {64, 137, 110, 151})}};
    return {u"틀/도형 크기 변경",
            {Group(460, u"너비 지정", {2, 2, 78, 98}),
             Radio(100, u"변동 없음", {6, 13, 76, 23}, true), Radio(101, u"가장 작은 너비로", {6, 25, 76, 35}),
             Radio(102, u"가장 큰 너비로", {6, 37, 76, 47}), Radio(103, u"지정 크기로", {6, 49, 76, 59}),
             NumEdit(1021, {10, 62, 74, 76}),
             Group(461, u"높이 지정", {81, 2, 157, 98}),
             Radio(110, u"변동 없음", {85, 13, 155, 23}, true), Radio(111, u"가장 작은 높이로", {85, 25, 155, 35}),
             Radio(112, u"가장 큰 높이로", {85, 37, 155, 47}), Radio(113, u"지정 크기로", {85, 49, 155, 59}),
             NumEdit(1023, {89, 62, 153, 76}),
             Button(1, u"확인", {30, 106, 76, 122}), Button(2, u"취소", {84, 106, 130, 122})}};
}

// Curvature: 121 × 74 in both orientations.
DialogTemplate Curvature()
{
    return {u"곡률 지정",
            {Label(10101, u"둥근 사각형의 곡률은?", {6, 8, 115, 20}), NumEdit(1249, {6, 24, 70, 38}),
             Hidden(u"BUTTON", 1248, u"Ratio", {74, 24, 115, 38}, WS_DISABLED),
             Button(1, u"확인", {14, 50, 60, 66}), Button(2, u"취소", {64, 50, 110, 66})}};
}

// Line width: 121 × 48 in both orientations; the soft keys stand for the hidden buttons.
DialogTemplate LineWidth()
{
    return {u"선 굵기 지정",
            {Label(100, u"지정할 선 굵기는?", {6, 6, 115, 18}), NumEdit(1021, {6, 22, 70, 36}),
             Hidden(u"BUTTON", 1, u"확인", {74, 22, 94, 36}), Hidden(u"BUTTON", 2, u"취소", {96, 22, 116, 36})}};
}
// The cell size dialogs; the buttons are hidden, the soft keys stand for them.
DialogItemTemplate Check(UINT id, const char16_t* text, RECT r) { return {u"BUTTON", id, text, r, kTabStop | BS_AUTOCHECKBOX}; }

DialogTemplate CellSize(bool landscape)
{
    if (!landscape)
        return {u"셀 크기",
                {Check(10071, u"가로 너비", {8, 10, 60, 22}), NumEdit(1021, {62, 9, 114, 23}),
                 Check(10072, u"세로 높이", {8, 30, 60, 42}), NumEdit(1023, {62, 29, 114, 43}),
                 Hidden(u"BUTTON", 1, u"확인", {14, 110, 60, 124}), Hidden(u"BUTTON", 2, u"취소", {64, 110, 110, 124})}};
    return {u"셀 크기",
            {Check(10071, u"가로 너비", {8, 10, 64, 22}), NumEdit(1021, {66, 9, 124, 23}),
             Check(10072, u"세로 높이", {8, 30, 64, 42}), NumEdit(1023, {66, 29, 124, 43})}};
}

DialogTemplate CellSizeAdjust(bool landscape)
{
    if (!landscape)
        return {u"셀 크기 조절",
                {Group(460, u"", {6, 6, 116, 50}), Check(1012, u"   너비", {14, 14, 100, 26}),
                 Check(1013, u"   높이", {14, 30, 100, 42}),
                 Hidden(u"BUTTON", 1, u"확인", {14, 56, 60, 70}), Hidden(u"BUTTON", 2, u"취소", {64, 56, 110, 70})}};
    return {u"셀 크기 조절",
            {Group(460, u"", {6, 6, 136, 46}), Check(1012, u"   너비", {14, 14, 120, 26}),
             Check(1013, u"   높이", {14, 28, 120, 40}),
             Hidden(u"BUTTON", 1, u"확인", {14, 50, 60, 64}), Hidden(u"BUTTON", 2, u"취소", {64, 50, 110, 64})}};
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
        CKivNumEdit::RegisterNumEditClass();
        RegisterDialogTemplate(372, FrameAlign(false));
        RegisterDialogTemplate(10044, FrameAlign(true));
        RegisterDialogTemplate(373, FrameSize(false));
        RegisterDialogTemplate(10043, FrameSize(true));
        RegisterDialogTemplate(398, Curvature());
        RegisterDialogTemplate(10011, Curvature());
        RegisterDialogTemplate(381, LineWidth());
        RegisterDialogTemplate(10029, LineWidth());
        RegisterDialogTemplate(470, CellSize(false));
        RegisterDialogTemplate(9991, CellSize(true));
        RegisterDialogTemplate(475, CellSizeAdjust(false));
        RegisterDialogTemplate(9992, CellSizeAdjust(true));
        return true;
    }();
    (void)done;
}
