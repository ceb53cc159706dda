#pragma once
// The fixed face-name lists that sort installed faces into families and special sets, and the
// name comparisons the font tables use.
#include <span>
#include <string_view>

#include "platform/base/Types.h"

namespace font_faces {

// Number of extension faces; face code 30000 + i names the i-th.
inline constexpr int kExtensionFaceCount = 42;

// Case-insensitive equality and order of face names (Latin letters, Latin-1 and full-width
// forms fold; other characters compare as they are). A null name equals the empty one.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
int CompareNoCase(std::u16string_view a, std::u16string_view b);
// The name without one leading at sign, the mark of a vertical face.
std::u16string_view WithoutAtSign(std::u16string_view name);
// The name held in a NUL-terminated field of at most `size` units.
std::u16string_view FieldName(const WCHAR* field, size_t size);
inline std::u16string_view NameOf(LPCTSTR name) { return name ? std::u16string_view(name) : std::u16string_view(); }

bool InListNoCase(std::span<const char16_t* const> list, std::u16string_view name);
bool InListExact(std::span<const char16_t* const> list, std::u16string_view name);

std::span<const char16_t* const> SerifFamily();
std::span<const char16_t* const> SansFamily();
std::span<const char16_t* const> DecorativeSerif();
std::span<const char16_t* const> DecorativeSans();
std::span<const char16_t* const> BrushFaces();
std::span<const char16_t* const> SerifDisplay();
std::span<const char16_t* const> SansDisplay();
std::span<const char16_t* const> MakerSerifText();
std::span<const char16_t* const> MakerSansText();
std::span<const char16_t* const> SaemmulFaces();
std::span<const char16_t* const> SymbolFaces();
std::span<const char16_t* const> SkippedFaces();          // exact
std::span<const char16_t* const> DoubleByteLatinFaces();  // exact

// The extension face of index 0..41 ("신명조확장하나" ... "신명조확장6"); null past the list.
const char16_t* ExtensionFace(int index);

// A face never offered in a face list (exact names, or any name containing "WST_").
bool IsHiddenFace(std::u16string_view name);

// The Korean and Latin names of one face.
struct FaceAlias {
    const char16_t* korean;
    const char16_t* latin;
};
std::span<const FaceAlias> FaceAliases();

}  // namespace font_faces
