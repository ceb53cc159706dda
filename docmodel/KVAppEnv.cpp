/*
 * Fills an environment object with its default values. Construction first makes the default paper,
 * pagination, page, style, paragraph, text and bullet objects, then looks up one installed face
 * for both face names and runs the setters for options, colours and editing; the line-break lists
 * are set along with the options. FixDefaultFaceNames is a separate later step that construction
 * does not run.
 */
#include "docmodel/KVAppEnv.h"

#include <algorithm>
#include <cstring>

#include "docmodel/InstalledFontTables.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/LanguageId.h"
#include "platform/gdi/Gdi.h"

IMPLEMENT_DYNCREATE(KVAppEnv, CObject)

namespace {


// Clears the whole field before copying, so text must not point into the same field. At most N - 1
// units are copied: longer text is cut and the field stays terminated. Null text leaves it empty.
template <size_t N> void SetText(TCHAR (&field)[N], const char16_t* text)
{
    std::fill(field, field + N, TCHAR{0});
    for (size_t i = 0; i + 1 < N && text && text[i]; ++i)
        field[i] = text[i];
}

// Compares whole strings, case included. A shorter text ends the loop at its terminator, which
// differs from the non-zero unit in the field, so it is never read past its end. text must not be
// null.
template <size_t N> bool TextEquals(const TCHAR (&field)[N], const char16_t* text)
{
    size_t i = 0;
    for (; i < N && field[i]; ++i)
        if (field[i] != text[i])
            return false;
    return i < N && text[i] == 0;
}

const char16_t* FallbackSerifFace(WORD language)
{
    switch (language) {
    case 1041:
        return u"MS Mincho";
    case 1042:
        return u"굴림";
    case 2052:
        return u"SimSun";
    default:
        return u"Times New Roman";
    }
}

}  // namespace

KVAppEnv::KVAppEnv()
{
    CreateDefaults();
    SetDefaultFonts();
}

KVAppEnv::~KVAppEnv()
{
    // Unregisters only itself, so destroying another instance leaves the registered one in place.
    if (GetAppEnv() == this)
        SetAppEnv(nullptr);
}

void KVAppEnv::CreateDefaults()
{
    defaultPaper = std::make_unique<KVPaperSize>();
    defaultPagination = std::make_unique<KVPagination>();
    defaultPageDefs[0] = KVPageDef();
    defaultPageDefs[1] = KVPageDef();
    defaultStyles = std::make_unique<KVStyleAttArray>();
    defaultParaAtt = KVParaAtt();
    defaultParaAtt.objectPlacement = 0;
    defaultTextAtt = KVTextAtt();
    defaultTextAtt.SetDefault();
    defaultGrapAtt = std::make_unique<KVGrapAtt>();
    defaultBullets = std::make_unique<KVBulletArray>();
    defaultBullets->AddSymbolPresets();
    defaultBullets->AddNumberingPresets();
}

void KVAppEnv::SetDefaultFonts()
{
    // The process language word is Korean whatever the system says.
    const KVFontRecord* serif = GetDefaultSerifFont(0x0412);
    // The table is asked for Korean (0x0412 is 1042), but with no record or an empty name the
    // fallback goes by GetSystemLanguageId: 1041 gives MS Mincho, 1033 Times New Roman.
    const char16_t* face = serif && serif->logFont.lfFaceName[0]
                               ? serif->logFont.lfFaceName
                               : FallbackSerifFace(GetSystemLanguageId());
    SetText(koreanFace, face);
    SetText(latinFace, face);
    SetDefaultOptions();
    SetDefaultDrawingAttrs();
    SetDefaultEditOptions();
}

void KVAppEnv::SetDefaultOptions()
{
    frameToolValue = 0;
    frameToolFlag = 1;
    normalZoom = 100;
    pageArrangement = 0;
    userWidthRatio1 = 85;
    userWidthRatio2 = 115;
    faceListWithVertical = 0;
    dualFaceAssign = 1;
    shiftStep1Mm = 2;
    shiftStep2Mm = 2;
    hitTestMode = 0;
    drawFromCentre = 0;
    printZoom = 100;
    std::fill(std::begin(gridGeometry), std::end(gridGeometry), 0);
    SetDefaultLineBreakRules();
}

void KVAppEnv::SetDefaultDrawingAttrs()
{
    deskColours[0] = GetSysColor(1);
    deskColours[1] = 0x808080;
    deskColours[2] = GetSysColor(5);
    // Colours are COLORREF values with red in the low byte: 0x0000FF is red, 0xFF0000 blue.
    backgroundColours[0] = 0x0000FF;
    backgroundColours[1] = 0x808080;
    marginGuideColour = 0xC0C0C0;
    fieldColours[0] = 0xC0C0C0;
    fieldColours[1] = 0x000000;
    fieldColours[2] = 0xFF0000;
    boundaryColours[0] = 0x808080;
    boundaryColours[1] = 0x000000;
    boundaryColours[2] = 0x008080;
    showPaperName = 0;
    cellDefaults = KVCellDefaults();
    newTableOptionA = 0;
    newTableOptionB = 1;
    newTableOptionC = 1;
}

void KVAppEnv::SetDefaultEditOptions()
{
    autoQuotes = 0;
    autoNumbering = 1;
    newDocFlagA = 1;
    newDocFlagB = 1;
    bulletOption = 1;
    charAttrOptionA = 0;
    charAttrOptionB = 1;
    newDocFlagC = 0;
    newDocFlagD = 0;
    insertCharOption = 1;
}

void KVAppEnv::SetDefaultLineBreakRules()
{
    SetText(wordEndPunctuation, u".,!?、。");
    SetText(notAtLineStart, u".,)]}>’”〕〉》」』】）＞］｝");
    SetText(notAtLineEnd, u"`([{<‘“〔〈《「『【（＜［｛");
    SetText(notAtLineStartCjk, u"!%),.:;?]}°'‰′″℃、。〉》」』】〕！％），．：；？］｝￠");
    SetText(notAtLineEndCjk, u"$([\\{‘“〈《「『【〔＄（［｛￡￥");
    lineBreakRulesOn = 1;
}

void KVAppEnv::CreateDefaultStyles()
{
    // The assignment destroys the previous array, so pointers into it dangle.
    defaultStyles = std::make_unique<KVStyleAttArray>();
}

void KVAppEnv::FixDefaultFaceNames()
{
    // The bit is set even when neither name matched, so a 바탕 assigned after the first call stays.
    if (envFlags & 0x08)
        return;
    if (TextEquals(koreanFace, u"바탕"))
        SetText(koreanFace, u"바탕체");
    if (TextEquals(latinFace, u"바탕"))
        SetText(latinFace, u"바탕체");
    envFlags |= 0x08;
}
