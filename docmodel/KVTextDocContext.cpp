/*
 * Keeps one installed resolver in a file-level pointer and uses it to turn an archive's document
 * into a text context, or null without either.
 */
#include "docmodel/KVTextDocContext.h"

#include "platform/base/CArchive.h"

namespace {
KVTextContextResolver g_textContextResolver = nullptr;
}

KVTextContextResolver SetTextContextResolver(KVTextContextResolver resolver)
{
    // Returned so that a caller can put it back later.
    KVTextContextResolver previous = g_textContextResolver;
    g_textContextResolver = resolver;
    return previous;
}

KVTextDocContext* GetArchiveTextContext(const CArchive& ar)
{
    if (!ar.m_pDocument || !g_textContextResolver)
        return nullptr;
    return g_textContextResolver(ar.m_pDocument);
}
