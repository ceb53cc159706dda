#include "platform/gdi/FaceTraits.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

#include <QFontDatabase>
#include <QList>

#include "platform/gdi/InstalledFamilies.h"

namespace gdi {
namespace {

// Qt's font database names a family found at several foundries "Family [Foundry]".
void SplitFoundry(const QString& family, QString& name, QString& foundry)
{
    name = family;
    foundry.clear();
    if (family.endsWith(u']')) {
        const qsizetype open = family.lastIndexOf(QStringLiteral(" ["));
        if (open > 0) {
            name = family.left(open);
            foundry = family.mid(open + 2, family.size() - open - 3);
        }
    }
}

// PostScript outlines (Type 1, CFF) count as symbol fonts by the family's name alone; other
// outlines by a symbol character map.
bool IsPostScriptFormat(const FcChar8* format)
{
    const QByteArray f(reinterpret_cast<const char*>(format));
    return f == "Type 1" || f == "CFF" || f == "CID Type 1";
}

bool HasSymbolCharMap(FT_Library library, const FcChar8* file, int index, bool& failed)
{
    FT_Face face = nullptr;
    if (FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face) != 0) {
        failed = true;
        return false;
    }
    bool symbol = false;
    for (int i = 0; i < face->num_charmaps; ++i) {
        const FT_Encoding e = face->charmaps[i]->encoding;
        symbol = symbol || e == FT_ENCODING_MS_SYMBOL || e == FT_ENCODING_ADOBE_CUSTOM;
    }
    FT_Done_Face(face);
    return symbol;
}

enum class SymbolKind { kNone, kAll, kUnknown };

// Whether the font files of the family are drawn as symbol fonts (which take no fallbacks):
// kNone when none is, kAll when every one is and none holds U+AC00 itself, kUnknown when
// fontconfig knows no file of the family, they differ, or a file cannot be read.
SymbolKind SymbolFiles(const QString& family)
{
    QString name, foundry;
    SplitFoundry(family, name, foundry);
    const bool symbolName = name.contains(QStringLiteral("symbol"), Qt::CaseInsensitive);
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    const QByteArray nameBytes = name.toUtf8(), foundryBytes = foundry.toUtf8();
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(nameBytes.constData()));
    if (!foundry.isEmpty())
        FcPatternAddString(pattern.get(), FC_FOUNDRY, reinterpret_cast<const FcChar8*>(foundryBytes.constData()));
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FONTFORMAT, FC_CHARSET, nullptr), FcObjectSetDestroy);
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()), FcFontSetDestroy);
    if (!fonts || fonts->nfont == 0)
        return SymbolKind::kUnknown;
    FT_Library library = nullptr;
    bool failed = false;
    int symbols = 0;
    for (int i = 0; i < fonts->nfont && !failed; ++i) {
        FcPattern* font = fonts->fonts[i];
        FcChar8* format = nullptr;
        FcChar8* file = nullptr;
        FcCharSet* chars = nullptr;
        int index = 0;
        if (FcPatternGetString(font, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
            FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
            FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) {
            failed = true;
            break;
        }
        bool symbol = false;
        if (IsPostScriptFormat(format)) {
            symbol = symbolName;
        } else {
            FcPatternGetInteger(font, FC_INDEX, 0, &index);
            if (!library && FT_Init_FreeType(&library) != 0) {
                failed = true;
                break;
            }
            symbol = HasSymbolCharMap(library, file, index, failed);
        }
        // A symbol font that holds Hangul itself is left to the loaded face.
        if (symbol && FcCharSetHasChar(chars, 0xAC00))
            failed = true;
        symbols += symbol ? 1 : 0;
    }
    if (library)
        FT_Done_FreeType(library);
    if (failed || (symbols != 0 && symbols != fonts->nfont))
        return SymbolKind::kUnknown;
    return symbols ? SymbolKind::kAll : SymbolKind::kNone;
}

}  // namespace

std::optional<FaceTraits> DescribedFaceTraits(const QString& family, bool fallbacksCoverHangul)
{
    FaceTraits traits;
    traits.fixedPitch = QFontDatabase::isFixedPitch(family);
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean)) {
        traits.korean = true;
        return traits;
    }
    if (!fallbacksCoverHangul)
        return std::nullopt;
    // A symbol font is drawn alone, so only a font that takes fallbacks reaches their Hangul.
    switch (SymbolFiles(family)) {
    case SymbolKind::kNone:
        traits.korean = true;
        return traits;
    case SymbolKind::kAll:
        traits.korean = false;
        return traits;
    case SymbolKind::kUnknown:
        break;
    }
    return std::nullopt;
}

bool CoversHangul(const QString& family)
{
    return HasFamily(family) &&
           QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean);
}

}  // namespace gdi
