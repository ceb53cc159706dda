#pragma once
// Composes the pending lines of every text holder other than the body text, before an exporter
// writes the document.
#include "docmodel/KVDocWalker.h"

class KVReflowWalker : public KVDocWalker {
public:
    KVReflowWalker() = default;
    ~KVReflowWalker() override = default;

    // FALSE for a null document; otherwise walks the whole document from page 1 (floating
    // frames, headers and footers, objects in the text, groups and tables, not the pages' own
    // frame lists) and answers TRUE.
    BOOL Run(CKivDoc* document);

protected:
    void OnFrameBegin(KVFrame* frame) override;
};
