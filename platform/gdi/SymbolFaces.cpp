// Symbol faces the desktop has no font of: their codes are drawn and measured as the Unicode
// characters they stand for, and enumeration still offers the faces, so that documents keep
// naming them and the font tables find them.
#include <QFontDatabase>

#include "platform/base/SymbolFaceChars.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/InstalledFamilies.h"

bool gdi::DrawsSymbolStandIns(const QString& face)
{
    return IsSymbolFaceName(face.toStdU16String()) && !HasFamily(face);
}

std::vector<QString> gdi::StandInSymbolFaces()
{
    std::vector<QString> faces;
    for (std::u16string_view name : SymbolFaceNames()) {
        const QString face = QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size()));
        if (DrawsSymbolStandIns(face))
            faces.push_back(face);
    }
    return faces;
}

char32_t gdi::DrawnCode(const FontObj* font, char32_t c)
{
    if (font->symbolFace.empty())
        return c;
    const char32_t standIn = SymbolFaceStandIn(font->symbolFace, c);
    return standIn ? standIn : c;
}
