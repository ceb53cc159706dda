/*
 * Decides whether a character code ends a word, first from fixed codes and then from the character
 * lists in the user's settings.
 */
#include "docmodel/WordBreak.h"

#include "docmodel/KVAppEnv.h"
#include "docmodel/LanguageId.h"
#include "docmodel/LineBreakLists.h"

BOOL IsInLineBreakList(const KVAppEnv* settings, UINT code)
{
    if (!settings)
        return FALSE;
    if (IsInCharacterList(settings->notAtLineEnd, KVAppEnv::kLineBreakUnits, code))
        return TRUE;
    const WORD language = GetSystemLanguageId();
    return (language == 1041 || language == 2052) &&
           IsInCharacterList(settings->notAtLineEndCjk, KVAppEnv::kLineBreakUnits, code);
}

BOOL IsWordBreakChar(UINT code, UINT nodeFlags, BOOL strict)
{
    // These codes are answered before the settings are fetched, so they break words even when no
    // settings object exists.
    if ((code >= 9 && code <= 12) || code == 32 || (code >= 129 && code <= 151))
        return TRUE;
    // The node's flag alone decides 128; the settings' lists are not asked, strict or not.
    if (code == 128)
        return nodeFlags == 2;
    if (strict)
        return FALSE;
    const KVAppEnv* settings = GetAppEnv();
    if (!settings)
        return FALSE;
    return IsInCharacterList(settings->wordEndPunctuation, KVAppEnv::kPunctuationUnits, code) ||
           IsNoLineStartChar(settings, code) || IsInLineBreakList(settings, code);
}
