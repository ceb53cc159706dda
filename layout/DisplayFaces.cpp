/*
 * Matches a font's face name against a fixed list to decide whether vertical punctuation must be
 * moved.
 */
#include "layout/DisplayFaces.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVFontArray.h"

namespace {
constexpr std::u16string_view kDisplayFaces[] = {u"HY해서M", u"견명조", u"견고딕", u"옛체"};
}  // namespace

BOOL IsSpecialDisplayFace(const CKivDoc* document, int fontIndex)
{
    if (!document || !document->m_fonts || fontIndex < 0 || fontIndex >= document->m_fonts->GetSize())
        return FALSE;
    const LOGFONTW& font = document->m_fonts->GetAt(fontIndex).logFont;
    const WCHAR* name = font.lfFaceName;
    // The search for the terminator stops at LF_FACESIZE, so a name that fills the whole array is
    // still read within its bounds.
    const std::u16string_view face(name, static_cast<size_t>(std::find(name, name + LF_FACESIZE, u'\0') - name));
    return std::find(std::begin(kDisplayFaces), std::end(kDisplayFaces), face) != std::end(kDisplayFaces);
}

bool NeedsVerticalPunctuationShift(const CKivDoc* document, int faceIndex)
{
    // An index outside the font table also gives true.
    return !IsSpecialDisplayFace(document, faceIndex);
}
