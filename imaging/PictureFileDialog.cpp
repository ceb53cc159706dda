#include "imaging/PictureFileDialog.h"

#include <vector>

#include "docmodel/KVViewPort.h"
#include "docmodel/MessageBoxes.h"
#include "imaging/codecs/KVDibPalette.h"
#include "imaging/codecs/PictureKinds.h"
#include "platform/base/FileSystem.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kUnreadablePicture = 193;
constexpr const char16_t* kProfileSection = u"image import/export";
constexpr const char16_t* kSelectedFrameOnly = u"Selected frame only";
constexpr UINT kFirstFilterString = 1;
constexpr UINT kLastFilterString = 7;

CString FilterText()
{
    CString text;
    for (UINT id = kFirstFilterString; id <= kLastFilterString; ++id) {
        CString part;
        if (part.LoadString(id))
            text += part;
    }
    return text;
}
}  // namespace

KVPictureFileChooser& PictureFileChooser()
{
    static KVPictureFileChooser chooser;
    return chooser;
}

int GetOpenPictureFilter(TCHAR* buffer, int capacity)
{
    const CString text = FilterText();
    const int length = text.GetLength();
    if (!buffer || length >= capacity)
        return length;
    for (int i = 0; i < length; ++i)
        buffer[i] = text[i];
    buffer[length] = 0;
    return 0;
}

const CString* KVImageFileDlgInfo::Prompt(CWnd* parent, BOOL openPrompt, BOOL askSelectedFrameOption)
{
    CWnd* focus = CWnd::GetFocus();
    HWND focusWindow = focus ? focus->m_hWnd : nullptr;
    if (parent)
        parent->EnableWindow(FALSE);
    CWinApp* app = AfxGetApp();
    selectedFrameOnly = askSelectedFrameOption && app
                            ? static_cast<LONG>(app->GetProfileInt(kProfileSection, kSelectedFrameOnly, 0))
                            : -1;
    open = openPrompt ? 1 : 0;
    // The filter text is built as the dialog's mode would show it; the picture mode lists its
    // own files.
    std::vector<TCHAR> filter(2000);
    GetOpenPictureFilter(filter.data(), static_cast<int>(filter.size()));
    const auto choose = PictureFileChooser().choose;
    const CString picked = choose ? choose(parent) : CString();
    const BOOL ok = !picked.IsEmpty();
    // The dialog names files in the program's form; the picture readers open host paths.
    const CString chosen = CString::FromUtf8(HostPathFromHandset(picked));
    if (!openPrompt && askSelectedFrameOption && app)
        app->WriteProfileInt(kProfileSection, kSelectedFrameOnly, selectedFrameOnly);
    if (ok) {
        path = chosen;
        // The reader follows the chosen file's kind, whatever case its extension is written in.
        typeName = LowerPictureExtension(path);
    }
    if (parent)
        parent->EnableWindow(TRUE);
    if (focusWindow && IsWindow(focusWindow))
        SetFocus(focusWindow);
    if (auto* view = dynamic_cast<KVViewPort*>(parent))
        view->SetTextTool(FALSE);
    return ok ? &path : nullptr;
}

PackedDib KVImageFileDlgInfo::PromptAndLoad(CWnd* parent, LONG* embedInOut, KVPictureLoadInfo* info)
{
    if (embedInOut)
        embed = *embedInOut;
    if (!Prompt(parent, TRUE, FALSE))
        return nullptr;
    // The reader follows the chosen file's extension (in any case): the record's type name "jpg"
    // would hand every PNG or GIF picture to the JPEG reader, which cannot read them.
    PackedDib picture = theDibPalette.LoadPictureFile(path, nullptr, info);
    if (!picture)
        MessageBoxById(kUnreadablePicture, 0, MB_OK | MB_ICONEXCLAMATION);
    if (embedInOut)
        *embedInOut = embed;
    return picture;
}
