/*
 * Looks codes up in the settings' fixed-size lists and recognises plain spaces for line breaking.
 */
#include "docmodel/LineBreakLists.h"

#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/LanguageId.h"

bool IsInCharacterList(const TCHAR* list, int capacity, UINT code)
{
    // The capacity bounds the search, so a completely filled list needs no closing 0. Code 0
    // itself is never found.
    for (int i = 0; i < capacity && list[i]; ++i)
        if (list[i] == code)
            return true;
    return false;
}

BOOL IsNoLineStartChar(const KVAppEnv* settings, UINT code)
{
    if (!settings)
        return FALSE;
    if (IsInCharacterList(settings->notAtLineStart, KVAppEnv::kLineBreakUnits, code))
        return TRUE;
    const WORD language = GetSystemLanguageId();
    return (language == 1041 || language == 2052) &&
           IsInCharacterList(settings->notAtLineStartCjk, KVAppEnv::kLineBreakUnits, code);
}

BOOL IsPlainSpaceNode(const KVCharNode& node)
{
    return node.Code() == 32 && node.IsTextLike();
}
