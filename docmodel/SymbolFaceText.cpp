/*
 * Finds the face that the node's attribute gives for its code, and asks SymbolFaceStandIn for the
 * character to show instead. Codes below 256 use the Latin face, others the wide one.
 */
#include "docmodel/SymbolFaceText.h"

#include <string_view>

#include "docmodel/KVCharNode.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVTextAttArray.h"
#include "platform/base/SymbolFaceChars.h"

WORD ShownTextCode(const KVTextAttArray* atts, const KVFontArray* fonts, const KVCharNode& node)
{
    const WORD code = node.Code();
    if (!atts || !fonts)
        return code;
    const KVTextAtt& att = atts->GetAttOrDefault(node.attIndex);
    const WORD face = code < 256 ? att.faceLatin : att.faceWide;
    if (face >= fonts->GetSize())
        return code;
    const WCHAR* name = (*fonts)[face].logFont.lfFaceName;
    size_t length = 0;
    while (length < LF_FACESIZE && name[length])
        ++length;
    const char32_t standIn = SymbolFaceStandIn(std::u16string_view(name, length), code);
    return standIn && standIn < 0x10000 ? static_cast<WORD>(standIn) : code;
}
