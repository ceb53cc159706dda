/*
 * Builds and deletes the process-wide property sets held in five globals; a set that already
 * exists is kept with whatever values it holds, so a fresh start needs the delete first.
 */
#include "filters/word/KVWordPropertySets.h"

#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordSep.h"
#include "filters/word/KVWordStshi.h"
#include "filters/word/KVWordTap.h"

KVWordPap* g_pWordPap = nullptr;
KVWordChp* g_pWordChp = nullptr;
KVWordSep* g_pWordSep = nullptr;
KVWordTap* g_pWordTap = nullptr;
KVWordStshi* g_pWordStshi = nullptr;
IStream* g_pWordDataStream = nullptr;

void CreateWordPropertySets()
{
    if (!g_pWordSep)
        g_pWordSep = new KVWordSep;
    // Before the character set, whose default fonts it gives.
    if (!g_pWordStshi)
        g_pWordStshi = new KVWordStshi;
    if (!g_pWordPap)
        g_pWordPap = new KVWordPap;
    if (!g_pWordChp)
        g_pWordChp = new KVWordChp;
    if (!g_pWordTap)
        g_pWordTap = new KVWordTap;
}

void DeleteWordPropertySets()
{
    // Each pointer is cleared after its delete, so a second call does nothing and the next
    // creation sees the set as absent.
    delete g_pWordSep;
    g_pWordSep = nullptr;
    delete g_pWordStshi;
    g_pWordStshi = nullptr;
    delete g_pWordPap;
    g_pWordPap = nullptr;
    delete g_pWordChp;
    g_pWordChp = nullptr;
    delete g_pWordTap;
    g_pWordTap = nullptr;
}
