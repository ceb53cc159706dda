#pragma once
// The process-wide settings object: the defaults a new document starts from, the defaults of
// new tables, the colours of the screen furniture and the editing options. Built from fixed
// defaults at every start and kept in memory only.
#include <memory>

#include "docmodel/KVBorderLineInfo.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVParaAtt.h"
#include "docmodel/KVTextAtt.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class KVBulletArray;
class KVDBrush;
class KVGrapAtt;
class KVPagination;
class KVPaperSize;
class KVStyleAttArray;

// The default settings of a table cell that new tables and the line composer copy.
struct KVCellDefaults {
    LONG margins[4] = {60, 0, 60, 0};  // twips
    LONG cellFlags = 1;   // the vertical alignment new cells take (0 top, 1 centre, 2 bottom)
    LONG alignment = 0;  // low four bits: the alignment nibble of a new frame's first line
    // Left, top, right, bottom, inner vertical, inner horizontal.
    KVBorderLineInfo lines[6];
    // The fill new cells take; null stands for a freshly made brush (no fill).
    std::shared_ptr<const KVDBrush> fill;
    LONG useMargins = 0;  // only while set do new cells take these margins and this fill
};

class KVAppEnv : public CObject {
    DECLARE_DYNCREATE(KVAppEnv)

public:
    static constexpr int kPunctuationUnits = 16;
    static constexpr int kLineBreakUnits = 60;
    static constexpr int kFaceUnits = 32;

    KVAppEnv();
    ~KVAppEnv() override;
    KVAppEnv(const KVAppEnv&) = delete;
    KVAppEnv& operator=(const KVAppEnv&) = delete;

    void CreateDefaults();
    void SetDefaultFonts();
    void SetDefaultOptions();
    void SetDefaultDrawingAttrs();
    void SetDefaultEditOptions();
    void SetDefaultLineBreakRules();
    // Replaces the default style table by a new empty one.
    void CreateDefaultStyles();
    // Once per object: a default face "바탕" becomes "바탕체".
    void FixDefaultFaceNames();

    // The first default page definition for paper kind 1, else the second.
    const KVPageDef& GetDefaultPageDef(int paperKind) const { return defaultPageDefs[paperKind == 1 ? 0 : 1]; }

    BYTE frameToolValue = 0;
    BYTE frameToolFlag = 1;
    WORD normalZoom = 100;
    BYTE pageArrangement = 0;
    BYTE userWidthRatio1 = 85;
    BYTE userWidthRatio2 = 115;
    BYTE faceListWithVertical = 0;
    BYTE dualFaceAssign = 1;
    BYTE shiftStep1Mm = 2;
    BYTE shiftStep2Mm = 2;
    BYTE hitTestMode = 0;
    BYTE drawFromCentre = 0;
    LONG autoQuotes = 0;
    LONG autoNumbering = 1;
    LONG newDocFlagA = 1;  // bit 23 of a new document's flags
    LONG newDocFlagB = 1;  // bit 2
    TCHAR wordEndPunctuation[kPunctuationUnits] = {};
    TCHAR notAtLineStart[kLineBreakUnits] = {};
    TCHAR notAtLineEnd[kLineBreakUnits] = {};
    TCHAR notAtLineStartCjk[kLineBreakUnits] = {};
    TCHAR notAtLineEndCjk[kLineBreakUnits] = {};
    LONG lineBreakRulesOn = 0;
    LONG bulletOption = 1;
    LONG charAttrOptionA = 0;
    LONG charAttrOptionB = 1;
    LONG newDocFlagC = 0;  // bit 3
    LONG newDocFlagD = 0;  // bit 24
    COLORREF deskColours[3] = {};
    COLORREF backgroundColours[2] = {};
    COLORREF marginGuideColour = 0;
    COLORREF fieldColours[3] = {};
    COLORREF boundaryColours[3] = {};
    LONG showPaperName = 0;
    LONG insertCharOption = 1;
    LONG lastSymbolBullet = 0;  // the symbol preset (index 0..5) the emphasis-mark command used last
    BYTE envFlags = 0;  // bit 3: the default face names have been fixed
    KVCellDefaults cellDefaults;
    LONG newTableOptionA = 0;
    BYTE newTableOptionB = 1;  // table painting: invisible table lines shown as grey guides
    BYTE newTableOptionC = 1;
    WORD printZoom = 100;
    LONG gridGeometry[6] = {};

    std::unique_ptr<KVPaperSize> defaultPaper;
    std::unique_ptr<KVPagination> defaultPagination;
    KVPageDef defaultPageDefs[2];
    std::unique_ptr<KVStyleAttArray> defaultStyles;
    KVParaAtt defaultParaAtt;
    KVTextAtt defaultTextAtt;
    std::unique_ptr<KVGrapAtt> defaultGrapAtt;
    // The built-in bullets: the symbol presets 1-6, then the numbering presets 11-23.
    std::unique_ptr<KVBulletArray> defaultBullets;

    TCHAR koreanFace[kFaceUnits] = {};
    TCHAR latinFace[kFaceUnits] = {};
};

// The settings object held by the environment record (docmodel/KVSystemEnv.h): the application's
// initialisation hands it over (tests install their own). Null until then: new documents keep
// their built-in defaults.
KVAppEnv* GetAppEnv();
void SetAppEnv(KVAppEnv* env);
