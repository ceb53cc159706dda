#pragma once
// One style (STD) of a Word stylesheet with its resolved properties, as read on import and as
// written on export.
#include <memory>
#include <vector>

#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordPropRecord.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;

// The sprms of one written UPX: opcodes, their operand bytes one after another, and how many
// operand bytes each has.
struct KVWordSprmList {
    std::vector<WORD> opcodes;
    std::vector<BYTE> operands;
    std::vector<int> operandCounts;

    void Add(WORD sprm, std::initializer_list<BYTE> operand);
    void Clear();
};

class KVWordStyleProps {
public:
    virtual ~KVWordStyleProps() = default;

    // The UPXs of the built-in styles the writer needs (Normal, header, footer); any other sti
    // leaves none. The prepared buffer is dropped.
    void SetBuiltin(WORD sti);
    // A UPX block written as it stands instead of the sprm lists.
    void SetPrepared(const BYTE* bytes, size_t count);
    // The prepared block, or the paragraph UPX, the character UPX and a closing zero byte;
    // returns the bytes written.
    int WriteUpx(CArchive& ar);

    // Sprm bytes kept for resolution when the style is used (its base comes later); null when
    // the properties below are complete.
    std::unique_ptr<KVWordRecordBytes> papUpx;
    std::unique_ptr<KVWordRecordBytes> chpUpx;
    KVWordPap pap;
    KVWordChp chp;

    LONG preparedLength = 0;
    std::vector<BYTE> prepared;
    WORD cbUpxPapx = 0;
    WORD upxIstd = 0;
    KVWordSprmList papSprms;
    WORD cbUpxChpx = 0;
    KVWordSprmList chpSprms;
};

class KVWordStyle;
// The styles of a stylesheet by slot; an empty slot holds null.
using KVWordStyleTable = std::vector<std::unique_ptr<KVWordStyle>>;

class KVWordStyle {
public:
    static constexpr WORD kNoBase = 4095;

    KVWordStyle() : props(std::make_unique<KVWordStyleProps>()) {}
    virtual ~KVWordStyle() = default;

    // One STD (without its leading length) against the styles read before it, whose count is
    // this style's own slot index. Reads stay inside the record.
    void Parse(const KVWordRecordBytes& std, const KVWordStyleTable& readSoFar);
    void SetWriteDefaults(WORD styleSti);
    void SetName(const WCHAR* text, int length);
    void SetProps(std::unique_ptr<KVWordStyleProps> newProps) { props = std::move(newProps); }
    void SetCbStd(LONG value) { cbStd = value; }
    // cbStd, the fixed words, the name, and the UPXs when the style has two; returns the bytes
    // written.
    int Write(CArchive& ar);

    WORD sti = 0;
    WORD fScratch = 0, fInvalHeight = 0, fHasUpe = 0, fMassCopy = 0;
    WORD stk = 0;
    WORD istdBase = 0;
    WORD cupx = 0;
    WORD istdNext = 0;
    WORD bchUpe = 0;
    WORD fAutoRedef = 0, fHidden = 0;
    BYTE grfstdLow = 0;  // bits 2-9 of the flags word
    BYTE grfstdHigh = 0; // bits 10-15
    WORD cch = 0;
    std::vector<WCHAR> nameBuffer; // cch + 1 units, the last 0
    std::unique_ptr<KVWordStyleProps> props;
    CString name;
    LONG cbStd = 0;
};
