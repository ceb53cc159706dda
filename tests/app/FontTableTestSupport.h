#pragma once
// Font tables built from a scripted list of faces instead of the screen's, for the test's
// lifetime; the screen's tables come back afterwards.
#include <string>
#include <vector>

#include "docmodel/InstalledFontTables.h"

namespace font_test {

struct ScriptedFace {
    std::u16string name;
    BYTE charSet = ANSI_CHARSET;
    DWORD fontType = TRUETYPE_FONTTYPE;
};

inline std::vector<ScriptedFace>& Script()
{
    static std::vector<ScriptedFace> faces;
    return faces;
}

inline int ReportScriptedFaces(HDC, LPCWSTR, FONTENUMPROCW proc, LPARAM param)
{
    int result = 1;
    for (const ScriptedFace& f : Script()) {
        LOGFONTW lf;
        lf.lfHeight = 16;
        lf.lfWeight = FW_BOLD;  // the tables keep the plain weight
        lf.lfItalic = 1;
        lf.lfCharSet = f.charSet;
        for (size_t i = 0; i < f.name.size() && i < LF_FACESIZE - 1; ++i)
            lf.lfFaceName[i] = f.name[i];
        TEXTMETRICW tm;
        result = proc(&lf, &tm, f.fontType, param);
        if (!result)
            break;
    }
    return result;
}

class ScriptedFontTables {
public:
    explicit ScriptedFontTables(std::vector<ScriptedFace> faces)
    {
        Script() = std::move(faces);
        m_result = EnumerateFontsFrom(&ReportScriptedFaces);
    }
    ~ScriptedFontTables()
    {
        Script().clear();
        EnumerateFonts();
    }
    ScriptedFontTables(const ScriptedFontTables&) = delete;
    ScriptedFontTables& operator=(const ScriptedFontTables&) = delete;
    int Result() const { return m_result; }

private:
    int m_result = 0;
};

// Korean faces as the screen reports them, and Latin ones.
inline ScriptedFace Korean(const char16_t* name) { return {name, HANGUL_CHARSET, TRUETYPE_FONTTYPE}; }
inline ScriptedFace Latin(const char16_t* name) { return {name, ANSI_CHARSET, TRUETYPE_FONTTYPE}; }

inline std::u16string FaceOf(const KVFontRecord* r)
{
    return r ? std::u16string(r->logFont.lfFaceName) : std::u16string(u"(null)");
}

}  // namespace font_test
