#pragma once
// The document properties (DOP) of a written Word 97 file: a fixed record with Korean
// typography and grid defaults, of which the writer sets the tab width, the picture flags and
// the footnote and endnote options.
#include <array>

#include "platform/base/Types.h"

class CArchive;
class KVTypesetInfo;

class KVWordDop {
public:
    static constexpr size_t kSize = 500;

    KVWordDop() { SetDefaults(); }
    virtual ~KVWordDop() = default;

    void SetDefaults();
    void SetDefaultTab(LONG twips);
    // fOnlyWinPics and cChWS, for a file with pictures in its text.
    void SetHasPictures();
    // The numbering of footnotes (or endnotes): format code (1-4 kept, others 0), whether the
    // numbers run on through the document (0 restarts them on each page or in each section),
    // and the first number.
    void SetNoteOptions(WORD format, WORD continuous, WORD start, BOOL footnote);
    // The same from a document's note settings: footnote numbers run on or restart on every
    // page as the document numbers them; endnote numbers always run on in text order (the
    // endnote settings' placement byte tells where the notes stand, not how they count).
    void SetNoteOptions(const KVTypesetInfo& typeset, BOOL footnote);
    // The 500 bytes; returns 500.
    int Write(CArchive& ar) const;

    WORD Word(size_t offset) const;
    const std::array<BYTE, kSize>& Bytes() const { return m_bytes; }

private:
    void SetWord(size_t offset, WORD value);
    std::array<BYTE, kSize> m_bytes{};
};
