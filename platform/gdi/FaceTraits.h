#pragma once
// What font enumeration reports of a family, read from the installed fonts' descriptions instead
// of from a face loaded and measured: loading every installed face through fontconfig and
// FreeType was most of the program's start-up.
#include <optional>

#include <QString>

namespace gdi {

struct FaceTraits {
    bool korean = false;      // a font of the family draws U+AC00 (itself or through the families behind it)
    bool fixedPitch = false;  // the font database marks the family fixed-pitch
};

// The traits of a font made for `family` (a family the font database has) with fallback
// families behind it, as the font loaded would report them; `fallbacksCoverHangul` says whether
// one of those fallbacks covers Hangul. nullopt when the descriptions cannot tell for certain:
// the family is unknown to fontconfig, its files differ, or whether it draws Hangul depends on
// the face itself. The caller then loads the face.
std::optional<FaceTraits> DescribedFaceTraits(const QString& family, bool fallbacksCoverHangul);

// The font database has the family, and it covers Korean.
bool CoversHangul(const QString& family);

}  // namespace gdi
