/*
 * Decides whether a node separates words, by kind first and then by code, and builds nodes in one
 * shared static object.
 */
#include "docmodel/KVCharNode.h"

#include "docmodel/WordBreak.h"

BOOL KVCharNode::IsWordSeparator(BOOL strict) const
{
    if (kind >= node_kind::kSecondCode && kind <= node_kind::kSymbol)
        return FALSE;
    if (kind == node_kind::kField && !IsTextLike())
        return TRUE;
    if (!IsTextLike())
        return TRUE;  // kinds 1, 2, 3 and 9 on
    const WORD code = Code();
    if (strict)
        return code == 9 || code == 10 || code == 11 || code == 32;
    return IsWordBreakChar(code, flags, FALSE);
}

KVCharNode& MakeCharNode(DWORD value, WORD attIndex, BYTE kind, BYTE flags)
{
    // Each call overwrites this node, so a reference kept from an earlier call shows the newer
    // values.
    static KVCharNode node;
    node = KVCharNode{kind, flags, attIndex, value};
    return node;
}
