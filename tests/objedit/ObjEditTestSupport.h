#pragma once
// Object-editing tests: pages added to a page array.
#include "docmodel/CKivDoc.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"

namespace objedit_test {

// A page added at the end of the array, with its column frames.
inline KVPage* AppendPage(KVPageArray& pages)
{
    auto* page = new KVPage(&pages);
    pages.InsertPage(pages.GetSize(), page);
    page->CreateColumnFrames();
    return page;
}

}  // namespace objedit_test
