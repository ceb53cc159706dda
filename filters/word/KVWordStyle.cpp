/*
 * Reads style records into resolved properties and writes style records back. On import, Parse
 * copies the base style's properties when that style is already in the table, then applies the
 * style's own paragraph and character sprms on top. On export, SetWriteDefaults, SetName and
 * SetProps fill the style, SetCbStd gives its length, and Write sends the fixed words and the name
 * before WriteUpx adds the properties. WriteUpx takes a prepared block first and otherwise uses
 * the sprm lists that SetBuiltin fills.
 */
#include "filters/word/KVWordStyle.h"

#include <algorithm>
#include <string>

#include "filters/word/WordBytes.h"
#include "filters/word/WordSprm.h"
#include "platform/base/CArchive.h"

namespace {

// A 16-bit value of the record, 0 where the record has ended.
WORD RecordWord(const KVWordRecordBytes& record, size_t offset)
{
    // A record cut short therefore yields zero fields instead of a read past its end.
    return HasBytes(record.bytes.size(), offset, 2) ? ReadLEWord(record.Data(), offset) : 0;
}

// The sprms of group sgc in bytes [start, end) of the record, applied by apply.
template <typename Apply>
void ApplyGroup(const KVWordRecordBytes& record, size_t start, size_t end, int sgc, Apply apply)
{
    const BYTE* data = record.Data();
    WalkGrpprl(data, end, start, [&](WORD sprm, size_t operand) {
        // Sprms of another group are not applied and report 0, the same answer ApplySprm gives for
        // a foreign sprm.
        return SprmSgc(sprm) == sgc ? apply(sprm, data, operand, end) : 0;
    });
}

int WriteSprms(CArchive& ar, const KVWordSprmList& list)
{
    int written = 0;
    size_t at = 0;
    for (size_t i = 0; i < list.opcodes.size(); ++i) {
        ar << list.opcodes[i];
        // The operands lie end to end without separators, so the running sum of the counts is what
        // locates each one. A negative count is taken as 0.
        const size_t count = static_cast<size_t>(std::max(list.operandCounts[i], 0));
        if (count)
            ar.Write(list.operands.data() + at, static_cast<UINT>(count));
        at += count;
        written += 2 + static_cast<int>(count);
    }
    return written;
}

} // namespace

void KVWordSprmList::Add(WORD sprm, std::initializer_list<BYTE> operand)
{
    // The three vectors must grow together, since WriteSprms pairs opcodes and counts by index.
    opcodes.push_back(sprm);
    operands.insert(operands.end(), operand);
    operandCounts.push_back(static_cast<int>(operand.size()));
}

void KVWordSprmList::Clear()
{
    opcodes.clear();
    operands.clear();
    operandCounts.clear();
}

void KVWordStyleProps::SetBuiltin(WORD sti)
{
    preparedLength = 0;
    prepared.clear();
    papSprms.Clear();
    chpSprms.Clear();
    cbUpxPapx = 0;
    cbUpxChpx = 0;
    upxIstd = 0;
    switch (sti) {
    case 0: // Normal
        upxIstd = 0;
        cbUpxPapx = 11;
        papSprms.Add(0x2403, {3});
        papSprms.Add(0x2431, {0});
        // The counted 11 bytes are the style index (2) and three sprms of 3 bytes each. The second
        // zero here lies beyond that count and is the byte that pads the odd UPX to an even
        // length.
        papSprms.Add(0x2434, {0, 0});
        cbUpxChpx = 16;
        chpSprms.Add(0x484B, {2, 0});
        chpSprms.Add(0x4A50, {0, 0});
        // With the two sprms above and the next one, each 2 + 2 bytes, this makes the 16 counted
        // bytes; the further zeros in the next operand follow the counted UPX.
        chpSprms.Add(0x486D, {0x09, 0x04});
        chpSprms.Add(0x486E, {0x12, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        break;
    case 31: // header
    case 32: // footer
        upxIstd = sti == 31 ? 15 : 16;
        cbUpxPapx = 16;
        // This sprm takes 3 bytes and the tab sprm 2 + 9, which with the 2-byte style index gives
        // the count of 16. The tab operand's leading 8 is the number of bytes after it.
        papSprms.Add(0x2447, {0});
        // No deletions; stops at 4252 twips centred and 8504 twips right-aligned.
        papSprms.Add(0xC60D, {8, 0, 2, 0x9C, 0x10, 0x38, 0x21, 1, 2});
        break;
    default:
        break;
    }
}

void KVWordStyleProps::SetPrepared(const BYTE* bytes, size_t count)
{
    prepared.assign(bytes, bytes + count);
    preparedLength = static_cast<LONG>(count);
}

int KVWordStyleProps::WriteUpx(CArchive& ar)
{
    if (preparedLength > 0) {
        const size_t count = std::min(static_cast<size_t>(preparedLength), prepared.size());
        if (count)
            ar.Write(prepared.data(), static_cast<UINT>(count));
        // A prepared block is used once; another call without a new SetPrepared writes the sprm
        // lists.
        prepared.clear();
        preparedLength = 0;
        return static_cast<int>(count);
    }
    int written = 0;
    // cbUpxPapx covers the style index but not itself. For Normal the paragraph part is 4 + 10 =
    // 14 bytes: the length word, the 11 counted bytes and the padding.
    ar << cbUpxPapx << upxIstd;
    written += 4 + WriteSprms(ar, papSprms);
    ar << cbUpxChpx;
    written += 2;
    if (cbUpxChpx != 0)
        written += WriteSprms(ar, chpSprms);
    ar << BYTE{0};
    return written + 1;
}

void KVWordStyle::Parse(const KVWordRecordBytes& std, const KVWordStyleTable& readSoFar)
{
    const size_t size = std.bytes.size();
    const WORD w0 = RecordWord(std, 0);
    // The low 12 bits are the style identifier and the top four are single flags; Write packs them
    // in the same order.
    sti = w0 & 0x0FFF;
    fScratch = (w0 >> 12) & 1;
    fInvalHeight = (w0 >> 13) & 1;
    fHasUpe = (w0 >> 14) & 1;
    fMassCopy = (w0 >> 15) & 1;
    const WORD w1 = RecordWord(std, 2);
    stk = w1 & 0x0F;
    istdBase = w1 >> 4;
    const WORD w2 = RecordWord(std, 4);
    cupx = w2 & 0x0F;
    istdNext = w2 >> 4;
    bchUpe = RecordWord(std, 6);
    const WORD w4 = RecordWord(std, 8);
    fAutoRedef = w4 & 1;
    fHidden = (w4 >> 1) & 1;
    grfstdLow = static_cast<BYTE>((w4 >> 2) & 0xFF);
    grfstdHigh = static_cast<BYTE>((w4 >> 10) & 0x3F);

    // The properties start from the base style when it was read before, else from the defaults.
    const size_t ownIndex = readSoFar.size();
    // The new properties are built apart from props and replace it at the end, so nothing left
    // from an earlier parse mixes in.
    auto fresh = std::make_unique<KVWordStyleProps>();
    // The slot may be empty, and then the defaults stay in place.
    if (istdBase != kNoBase && istdBase < ownIndex && readSoFar[istdBase]) {
        fresh->pap.CopyFrom(readSoFar[istdBase]->props->pap);
        fresh->chp.CopyFrom(readSoFar[istdBase]->props->chp);
    }
    // A base that comes later is resolved when the style is used: keep the sprm bytes for it.
    const bool keepUpx = istdBase != kNoBase && istdBase > ownIndex;

    cch = 0;
    nameBuffer.assign(1, 0);
    name = CString();
    // Without a name there is no known start for the UPXs, so this value makes the property part
    // below be skipped.
    size_t at = size;
    if (size >= 11) {
        size_t nameStart = 12;
        cch = RecordWord(std, 10);
        if (cch == 0) {
            // The longer base of later versions: the name is 8 bytes further.
            cch = RecordWord(std, 18);
            nameStart = 20;
        }
        nameBuffer.assign(static_cast<size_t>(cch) + 1, 0);
        // The loop also reads the terminator; a name cut off by the end of the record leaves the
        // rest of the buffer zero.
        for (size_t i = 0; i <= cch && HasBytes(size, nameStart + 2 * i, 2); ++i)
            nameBuffer[i] = ReadLEWord(std.Data(), nameStart + 2 * i);
        nameBuffer[cch] = 0;
        // The string ends at the first zero unit, while cch keeps the stored count because the
        // position of the UPXs depends on it.
        name = CString(nameBuffer.data(),
                       static_cast<int>(std::char_traits<WCHAR>::length(nameBuffer.data())));
        // A six-character name starting at 12 ends, with its terminator, at 12 + 2 * 7 = 26.
        at = nameStart + 2 * (static_cast<size_t>(cch) + 1);
    }

    if (at + 2 <= size) {
        // The paragraph UPX: its length, the style index, then the sprms.
        const size_t cbUpx = RecordWord(std, at);
        fresh->pap.istd = RecordWord(std, at + 2);
        const size_t sprmStart = std::min(at + 4, size);
        // cbUpx counts from just after its own word and so includes the style index. With at 26
        // and cbUpx 11 the sprms occupy bytes 30 to 38, and the next UPX follows at 39, or at 40
        // when byte 39 is the zero padding.
        const size_t sprmEnd = std::min(at + 2 + cbUpx, size);
        if (sprmEnd > sprmStart) {
            ApplyGroup(std, sprmStart, sprmEnd, wordsprm::kParagraph,
                       [&](WORD sprm, const BYTE* data, size_t operand, size_t end) {
                           return fresh->pap.ApplySprm(sprm, data, operand, end);
                       });
            if (keepUpx)
                fresh->papUpx = std::make_unique<KVWordRecordBytes>(std.Data() + sprmStart,
                                                                    sprmEnd - sprmStart);
        }
        at = std::min(at + 2 + cbUpx, size);
        // An odd paragraph UPX is padded to an even length by a zero byte.
        if ((cbUpx & 1) && at < size && std.bytes[at] == 0)
            ++at;
        if (at + 2 <= size) {
            // The enclosing check guarantees that the subtraction does not wrap; a length larger
            // than the rest of the record is cut to what is there.
            const size_t cbChpx = std::min<size_t>(RecordWord(std, at), size - at - 2);
            const size_t start = at + 2;
            const size_t end = start + cbChpx;
            if (end > start) {
                ApplyGroup(std, start, end, wordsprm::kCharacter,
                           [&](WORD sprm, const BYTE* data, size_t operand, size_t limit) {
                               return fresh->chp.ApplySprm(sprm, data, operand, limit);
                           });
                if (keepUpx)
                    fresh->chpUpx =
                        std::make_unique<KVWordRecordBytes>(std.Data() + start, end - start);
            }
        }
    }
    props = std::move(fresh);
}

void KVWordStyle::SetWriteDefaults(WORD styleSti)
{
    sti = styleSti;
    fScratch = 0;
    fInvalHeight = 0;
    fHasUpe = 1;
    fMassCopy = 0;
    stk = 1; // paragraph style
    istdBase = 0;
    cupx = 2;
    istdNext = 0;
    bchUpe = 50;
    fAutoRedef = 0;
    fHidden = 0;
    grfstdLow = 3;
    grfstdHigh = 0;
    // Write leaves out the UPXs while props is null, so SetProps has to follow this call when they
    // are wanted.
    props.reset();
}

void KVWordStyle::SetName(const WCHAR* text, int length)
{
    // Null text or a negative length gives an empty name, still with its terminator.
    const int count = text ? std::max(length, 0) : 0;
    cch = static_cast<WORD>(std::min(count, 0xFFFF));
    nameBuffer.assign(static_cast<size_t>(cch) + 1, 0);
    std::copy(text, text + cch, nameBuffer.begin());
    name = CString(nameBuffer.data(), cch);
}

int KVWordStyle::Write(CArchive& ar)
{
    const WORD w0 =
        static_cast<WORD>((sti & 0x0FFF) | (fScratch & 1) << 12 | (fInvalHeight & 1) << 13 |
                          (fHasUpe & 1) << 14 | (fMassCopy & 1) << 15);
    const WORD w1 = static_cast<WORD>((stk & 0x0F) | istdBase << 4);
    const WORD w2 = static_cast<WORD>((cupx & 0x0F) | istdNext << 4);
    const WORD grfstd = static_cast<WORD>(grfstdLow | grfstdHigh << 8);
    // The two grfstd parts are rejoined above and moved past the two flag bits: a low part of 3
    // alone gives 0x000C, which Parse reads back as 3.
    const WORD w4 = static_cast<WORD>((fAutoRedef & 1) | (fHidden & 1) << 1 | grfstd << 2);
    // The length word is whatever SetCbStd stored; it is not computed here, so it has to be set
    // before the call.
    ar << static_cast<WORD>(cbStd) << w0 << w1 << w2 << bchUpe << w4 << cch;
    for (size_t i = 0; i <= cch; ++i)
        ar << (i < nameBuffer.size() ? nameBuffer[i] : WCHAR{0});
    // Seven words, including the length word itself, and then the name with its terminator: 28
    // bytes for six characters.
    int written = 14 + 2 * (cch + 1);
    if (cupx == 2 && props)
        written += props->WriteUpx(ar);
    return written;
}
