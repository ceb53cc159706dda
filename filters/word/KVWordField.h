#pragma once
// A field being imported: its instruction text and, once classified, the kind the import acts
// on (table of contents, hyperlink, page reference, included picture, page number, equation).
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class KVWordField {
public:
    static constexpr LONG kTableOfContents = 67;
    static constexpr LONG kHyperlink = 23;
    static constexpr LONG kPageRef = 44;
    static constexpr LONG kIncludePicture = 25;
    static constexpr LONG kPage = 43;
    static constexpr LONG kEquation = 18;

    virtual ~KVWordField() = default;

    // The kind by the first word of the instruction; negative when it names none of the kinds
    // above. Once classified the kind is kept.
    LONG Classify();

    LONG kind = -1;
    CString argument;
    const WCHAR* instruction = nullptr; // not owned
    WORD instructionLength = 0;
};
