/*
 * Decodes three kinds of list record from little-endian bytes. The parsers take the position by
 * reference and move it on, so calls can be chained over records that follow one another. The two
 * fixed-size records need one bounds check; the level needs three, because its lengths stand in
 * its own bytes.
 */
#include "filters/word/KVWordListRecords.h"

#include "filters/word/WordBytes.h"

bool KVWordLstf::Parse(const BYTE* data, size_t size, size_t& position)
{
    if (!HasBytes(size, position, kSize))
        return false;
    const BYTE* p = data + position;
    lsid = ReadLELong(p, 0);
    tplc = ReadLELong(p, 4);
    for (size_t i = 0; i < 9; ++i)
        rgistd[i] = ReadLEWord(p, 8 + 2 * i);
    fSimpleList = p[26] & 1;
    fRestartHdn = (p[26] >> 1) & 1;
    position += kSize;
    return true;
}

bool KVWordLfo::Parse(const BYTE* data, size_t size, size_t& position)
{
    if (!HasBytes(size, position, kSize))
        return false;
    const BYTE* p = data + position;
    lsid = ReadLELong(p, 0);
    reserved1 = ReadLELong(p, 4);
    reserved2 = ReadLELong(p, 8);
    clfolvl = p[12];
    position += kSize;
    return true;
}

bool KVWordLvl::Parse(const BYTE* data, size_t size, size_t& position)
{
    if (!HasBytes(size, position, kLvlfSize))
        return false;
    const BYTE* p = data + position;
    // The character list's length is stored before the paragraph list's, but in the data that
    // follows the paragraph list comes first.
    const BYTE papxSize = p[25];
    const BYTE chpxSize = p[24];
    // Everything after the LVLF must be there before anything is taken.
    size_t at = position + kLvlfSize;
    // The extra 2 bytes are the text count, which must be readable before the text itself can be
    // checked.
    if (!HasBytes(size, at, uint64_t{papxSize} + chpxSize + 2))
        return false;
    const size_t textAt = at + papxSize + chpxSize;
    const WORD textCount = ReadLEWord(data, textAt);
    if (!HasBytes(size, textAt + 2, uint64_t{textCount} * 2))
        return false;

    iStartAt = ReadLELong(p, 0);
    nfc = p[4];
    const BYTE flags = p[5];
    jc = flags & 3;
    fLegal = (flags >> 2) & 1;
    fNoRestart = (flags >> 3) & 1;
    fIndentSav = (flags >> 4) & 1;
    fConverted = (flags >> 5) & 1;
    fTentative = (flags >> 6) & 1;
    for (size_t i = 0; i < 9; ++i)
        rgbxchNums[i] = p[6 + i];
    ixchFollow = p[15];
    dxaIndentSav = ReadLELong(p, 16);
    reserved = ReadLELong(p, 20);
    cbGrpprlChpx = chpxSize;
    cbGrpprlPapx = papxSize;
    grpprlPapx.assign(data + at, data + at + papxSize);
    at += papxSize;
    grpprlChpx.assign(data + at, data + at + chpxSize);
    numberText.resize(textCount);
    for (size_t i = 0; i < textCount; ++i)
        numberText[i] = ReadLEWord(data, textAt + 2 + 2 * i);
    // For a record at 100 with 4 paragraph bytes, 6 character bytes and 3 characters of text, the
    // lists start at 128 and 132, the count is at 138 and position ends at 146.
    position = textAt + 2 + 2 * size_t{textCount};
    return true;
}
