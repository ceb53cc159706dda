/*
 * Hands out the one hook table shared by its callers, its entries null at first.
 */
#include "docmodel/TextUndoHooks.h"

KVTextUndoHooks& TextUndoHooks()
{
    static KVTextUndoHooks hooks;
    return hooks;
}
