/*
 * Holds the single process-wide table of image services and creates image lists through it.
 */
#include "docmodel/DocumentImageList.h"

KVDocumentImageServices& DocumentImageServices()
{
    static KVDocumentImageServices services;
    return services;
}

KVDocumentImageList* NewDocumentImageList()
{
    return DocumentImageServices().createList ? DocumentImageServices().createList() : nullptr;
}
