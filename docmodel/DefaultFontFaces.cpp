#include "docmodel/DefaultFontFaces.h"

#include <cstring>
#include <initializer_list>

namespace {
int CopyFirstFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM param)
{
    auto* found = reinterpret_cast<LOGFONTW*>(param);
    std::memcpy(found, font, sizeof(LOGFONTW));
    return 0;  // the first one is enough
}

void FindFirstInstalled(HDC dc, std::initializer_list<const char16_t*> faces, LOGFONTW* record)
{
    if (!record)
        return;
    for (const char16_t* face : faces) {
        LOGFONTW found{};
        EnumFontFamilies(dc, face, CopyFirstFace, reinterpret_cast<LPARAM>(&found));
        if (found.lfFaceName[0] != 0) {
            *record = found;
            return;
        }
    }
}
}  // namespace

BOOL FindDefaultFontFaces(LOGFONTW* serif, LOGFONTW* sansSerif)
{
    // Looking a face up enumerates the installed families through the font configuration, which
    // costs more than converting a small document; the faces are looked up once a run.
    struct Faces {
        LOGFONTW serif{};
        LOGFONTW sansSerif{};
    };
    static const Faces faces = [] {
        Faces found;
        HDC screen = GetDC(nullptr);
        FindFirstInstalled(screen,
                           {u"바탕", u"바탕체", u"명조", u"굴림", u"굴림체", u"Times New Roman", u"Courier", u"System"},
                           &found.serif);
        FindFirstInstalled(screen,
                           {u"돋움", u"돋움체", u"고딕", u"굴림", u"굴림체", u"Times New Roman", u"Courier", u"System"},
                           &found.sansSerif);
        ReleaseDC(nullptr, screen);
        return found;
    }();
    if (serif && faces.serif.lfFaceName[0] != 0)
        *serif = faces.serif;
    if (sansSerif && faces.sansSerif.lfFaceName[0] != 0)
        *sansSerif = faces.sansSerif;
    return TRUE;
}
