// Pictures and drawn objects on export: a picture placed in the text becomes character 1 with
// its picture record in "Data"; any other picture or drawn object becomes character 8 and a
// shape of the drawing layer, its picture in the drawing group's picture store.
#include <algorithm>
#include <cstring>

#include "docmodel/CompressedBlob.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVDBrush.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVDBrush.h"
#include "drawing/KVDrawObj.h"
#include "drawing/KVSimpleShapes.h"
#include "drawing/StandardFillPatterns.h"
#include "filters/word/KVOfficeArtBuilder.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordWriter.h"
#include "filters/word/WordPictureExport.h"
#include "imaging/KVImgItem.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "platform/base/DebugPrint.h"

namespace {

bool Contains(const std::u16string& text, const char16_t* part, size_t from = 0)
{
    const size_t at = text.find(part);
    return at != std::u16string::npos && at >= from;
}

// Folds the ASCII letters A to Z and leaves other characters alone. The parameter is a copy, so
// the caller's string keeps its case. PrepareExportPicture needs this because it compares names
// with lower-case parts such as "jpg".
std::u16string Lower(std::u16string s)
{
    for (char16_t& c : s) {
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return s;
}

// Returns null when the frame is not a KVImgObj or the body has no image stack, so callers must
// test the result. For an image frame, body itself must not be null, as it is dereferenced
// unchecked.
KVImgItem* StoredImage(const KVContents* body, const KVFrame* frame)
{
    const auto* picture = dynamic_cast<const KVImgObj*>(frame);
    if (!picture || !body->m_imageStack)
        return nullptr;
    return body->m_imageStack->FindItem(picture->m_imageId);
}

// The model's fill pattern index mapped to the built-in 8 x 8 pattern.
int MapFillPattern(int index)
{
    // The position is the model's index and the value the built-in pattern: index 8 gives 18,
    // index 3 gives 0. An index outside 0 to 63 also falls back to 0.
    static constexpr BYTE kPatterns[64] = {
        0,  0,  0,  0,  4,  4,  7,  5,  18, 18, 19, 19, 13, 12, 43, 43, 46, 15, 15, 34, 34, 34,
        34, 41, 34, 34, 34, 17, 16, 41, 44, 41, 41, 41, 26, 33, 16, 17, 47, 47, 24, 25, 47, 46,
        35, 25, 34, 46, 28, 25, 22, 35, 47, 47, 39, 41, 34, 43, 47, 44, 35, 41, 30, 31};
    return index >= 0 && index < 64 ? kPatterns[index] : 0;
}

} // namespace

bool IsPictureFrame(const KVFrame* f)
{
    return f->m_kind == 11 || f->m_kind == 13 || f->IsImageFrame();
}

// Fills out with the bytes, the kind and, for metafiles, the uncompressed size, and returns the
// number of bytes to store. Zero means the picture can't be exported, and out.data is then still
// empty. The caller sets the bounds. The kind numbers set here are picture formats that BlipTypeOf
// translates; they are unrelated to a frame's m_kind, although some values coincide.
DWORD PrepareExportPicture(KVImgItem& item, KVWordExportPicture& out)
{
    // Data that is already filled in is kept, so a second call neither compresses nor copies
    // again.
    if (!out.data.empty())
        return static_cast<DWORD>(out.data.size());
    const std::u16string path = Lower(item.m_name.Str());
    const BYTE* bytes = nullptr;
    size_t size = 0;
    // The encoded block is preferred, so a JPEG or PNG goes out as it was stored; the DIB is the
    // fallback. Both are only read here, and out receives its own copy.
    if (HLOCAL block = item.EncodedBlock()) {
        bytes = static_cast<const BYTE*>(block);
        size = LocalSize(block);
    } else if (PackedDib dib = item.GetDIB()) {
        bytes = dib;
        size = LocalSize(dib);
    }
    if (!bytes || size == 0)
        return 0;
    if (Contains(path, u"wmf") || Contains(path, u"emf")) {
        const bool wmf = Contains(path, u"wmf");
        // The four bytes are the placeable key 0x9AC6CDD7, low byte first. Asking for more than 22
        // bytes leaves at least one byte of metafile after the header is skipped.
        if (wmf && size > 22 && bytes[0] == 0xD7 && bytes[1] == 0xCD && bytes[2] == 0xC6 && bytes[3] == 0x9A) {
            bytes += 22; // the placeable header is not part of the metafile
            size -= 22;
        }
        // Deflate can enlarge data it can't shrink, so the buffer has headroom: 100000 bytes get
        // 100000 + 100 + 64 = 100164. It is cut to the real length afterwards.
        std::vector<BYTE> packed(size + size / 1000 + 64);
        const int n = CompressTraced(packed.data(), static_cast<DWORD>(packed.size()), bytes, static_cast<DWORD>(size));
        if (n <= 0)
            return 0;
        packed.resize(static_cast<size_t>(n));
        out.data = std::move(packed);
        // This is the size after any placeable header was removed, so it matches what the
        // compressed data unpacks to.
        out.uncompressedSize = static_cast<DWORD>(size);
        out.kind = wmf ? 24 : 23;
        return static_cast<DWORD>(out.data.size());
    }
    // 40 is the size field that opens a BITMAPINFOHEADER, low byte first. The bytes are tested
    // before the name because an item named "photo.jpg" may have come through the DIB fallback,
    // and its data must then be stored as a DIB.
    if (size >= 4 && bytes[0] == 40 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0) {
        out.kind = 0; // a packed DIB
    } else if (Contains(path, u"jpg") || Contains(path, u"jpeg")) {
        out.kind = 11;
    } else if (Contains(path, u"png")) {
        out.kind = 18;
    } else if (Contains(path, u"gif")) {
        out.kind = 7;
    } else if (size > 14 && bytes[0] == 'B' && bytes[1] == 'M') {
        // A BMP file: the picture store keeps the DIB behind its file header.
        out.kind = 0;
        bytes += 14;
        size -= 14;
    } else {
        return 0;
    }
    out.data.assign(bytes, bytes + size);
    return static_cast<DWORD>(out.data.size());
}

// Translates a picture kind from PrepareExportPicture into the drawing layer's blip type: 24, a
// WMF, becomes 3 and 23, an EMF, becomes 2. Kind 0, the DIB, takes the default of 7.
int BlipTypeOf(int kind)
{
    switch (kind) {
    case 7: case 18: return 6;
    case 11: return 5;
    case 23: return 2;
    case 24: return 3;
    default: return 7;
    }
}

// Each record type is 0xF018 plus the blip type, so type 6 gives 0xF01E and type 2 gives 0xF01A. A
// new blip type needs a case here and in BlipInstance.
WORD BlipRecordType(int kind)
{
    switch (BlipTypeOf(kind)) {
    case 6: return 0xF01E;
    case 5: return 0xF01D;
    case 2: return 0xF01A;
    case 3: return 0xF01B;
    default: return 0xF01F;
    }
}

// The instance value must belong to the same format as the record type. Both functions switch on
// BlipTypeOf, which keeps the two in step for a given kind.
WORD BlipInstance(int kind)
{
    switch (BlipTypeOf(kind)) {
    case 6: return 0x6E0;
    case 5: return 0x46A;
    case 2: return 0x3D4;
    case 3: return 0x216;
    default: return 0x7A8;
    }
}

namespace {

// The shift must lie between 1 and 31, since shifting a 32-bit value by 32 is undefined. The round
// tables pass 3 to 19.
inline DWORD Rotl(DWORD x, int s) { return (x << s) | (x >> (32 - s)); }

} // namespace

// Sets the standard MD4 starting values and clears the bit counter and the done flag. It must run
// before the first block, and again before a state is used for another digest.
void MD4Init(KVWordMd4& state)
{
    state.a = 0x67452301;
    state.b = 0xEFCDAB89;
    state.c = 0x98BADCFE;
    state.d = 0x10325476;
    std::fill(std::begin(state.count), std::end(state.count), WORD{0});
    state.done = false;
}

// Mixes one block of sixteen words into the four state words. The caller decides the byte order of
// the words and does the padding; neither the counter nor the done flag is touched. Sums wrap
// modulo 2^32, as MD4 requires.
void MD4Block(KVWordMd4& state, const DWORD x[16])
{
    DWORD a = state.a, b = state.b, c = state.c, d = state.d;
    auto f = [](DWORD x, DWORD y, DWORD z) { return (x & y) | (~x & z); };
    auto g = [](DWORD x, DWORD y, DWORD z) { return (x & y) | (x & z) | (y & z); };
    auto h = [](DWORD x, DWORD y, DWORD z) { return x ^ y ^ z; };
    static constexpr int kR1[4] = {3, 7, 11, 19}, kR2[4] = {3, 5, 9, 13}, kR3[4] = {3, 9, 11, 15};
    static constexpr int kOrder2[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    static constexpr int kOrder3[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    for (int i = 0; i < 16; ++i) {
        const DWORD t = Rotl(a + f(b, c, d) + x[i], kR1[i % 4]);
        // The registers change roles instead of the step being written out four ways. The order
        // matters: each one is read before it is overwritten. After four steps every register is
        // back in its own role, so after sixteen they line up for the next round and for the final
        // addition.
        a = d, d = c, c = b, b = t;
    }
    for (int i = 0; i < 16; ++i) {
        const DWORD t = Rotl(a + g(b, c, d) + x[kOrder2[i]] + 0x5A827999u, kR2[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    for (int i = 0; i < 16; ++i) {
        const DWORD t = Rotl(a + h(b, c, d) + x[kOrder3[i]] + 0x6ED9EBA1u, kR3[i % 4]);
        a = d, d = c, c = b, b = t;
    }
    state.a += a, state.b += b, state.c += c, state.d += d;
}

namespace {
// Sixteen words of 64 bytes, each most significant byte first.
void ReadBlockWords(const BYTE* bytes, DWORD x[16])
{
    for (int i = 0; i < 16; ++i)
        x[i] = DWORD{bytes[4 * i]} << 24 | DWORD{bytes[4 * i + 1]} << 16 | DWORD{bytes[4 * i + 2]} << 8 | bytes[4 * i + 3];
}
}  // namespace

// Takes the message in pieces: full blocks of 512 bits, then one shorter piece, which may be 0
// bits and closes the digest. After that the state accepts no more data; a further call with 0
// bits is ignored silently, any other is traced.
void MDupdate(KVWordMd4& state, const BYTE* bytes, UINT bitCount)
{
    if (state.done) {
        if (bitCount != 0)
            TRACE(u"\nError: MDupdate MD already done.");
        return;
    }
    // The counter: eight elements of one byte's worth each, lowest first.
    UINT carry = bitCount;
    // Each element holds 0 to 255 and passes the rest upward. Adding 512 to a zero counter leaves
    // 0 in the first element and carries 2 into the second.
    for (WORD& element : state.count) {
        carry += element;
        element = static_cast<WORD>(carry & 0xFF);
        carry >>= 8;
    }
    DWORD x[16];
    if (bitCount == 512) {
        if (bytes) {
            ReadBlockWords(bytes, x);
            MD4Block(state, x);
        }
        return;
    }
    if (bitCount > 512) {
        TRACE(u"\nError: MDupdate called with illegal count value %d.", static_cast<int>(bitCount));
        return;
    }
    // The last block: the bytes given, the bit after them set and the bits below it cleared.
    const UINT byteCount = bitCount / 8, bit = bitCount % 8;
    BYTE block[64] = {};
    // The piece is below 512 bits here, so byteCount is at most 63 and the marker bit has room in
    // the block. A partly used byte is copied too: 12 bits read two bytes.
    for (UINT i = 0; i <= byteCount && i < 64; ++i)
        block[i] = bytes && i < (bitCount + 7) / 8 ? bytes[i] : 0;
    // With 12 bits, byteCount is 1 and bit is 4, so the mask is 0x08: the upper four bits of the
    // second byte stay, the next is set and the lowest three are cleared.
    const BYTE mask = static_cast<BYTE>(0x80 >> bit);
    block[byteCount] = static_cast<BYTE>((block[byteCount] | mask) & ~(mask - 1));
    ReadBlockWords(block, x);
    MD4Block(state, x);
    if (byteCount > 55) {
        std::fill(std::begin(x), std::end(x), 0u);
        MD4Block(state, x);
    }
    state.done = true;
}

std::array<BYTE, 16> ComputeBlipId(const BYTE* data, size_t size, size_t start)
{
    // The first 64 bytes from the start; a shorter picture reads zeros for the missing ones.
    BYTE block[64] = {};
    // The test also protects the subtraction, which would wrap to a huge length if start lay
    // beyond size. In that case data isn't read at all.
    if (start < size)
        std::memcpy(block, data + start, std::min<size_t>(64, size - start));
    KVWordMd4 state;
    MD4Init(state);
    DWORD x[16];
    for (int i = 0; i < 16; ++i)
        x[i] = DWORD{block[4 * i]} << 24 | DWORD{block[4 * i + 1]} << 16 | DWORD{block[4 * i + 2]} << 8 | block[4 * i + 3];
    MD4Block(state, x);
    std::fill(std::begin(x), std::end(x), 0u);
    x[0] = 0x80000000u + 65536u * block[2];
    MD4Block(state, x);
    state.done = true;
    std::array<BYTE, 16> id{};
    const DWORD words[4] = {state.a, state.b, state.c, state.d};
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k)
            id[static_cast<size_t>(4 * w + k)] = static_cast<BYTE>(words[w] >> (8 * k));
    return id;
}

// Writes a picture as character 1 and queues its record for "Data". Everything that can fail comes
// before AddExportRun, so a picture that can't be prepared leaves neither a character nor a data
// item behind.
void KVWordConverter::ExportInlinePicture(KVFrame* frame)
{
    KVImgItem* item = frame ? StoredImage(body.get(), frame) : nullptr;
    if (!item || !writer)
        return;
    KVWordInlinePicture inlined;
    if (!PrepareExportPicture(*item, inlined.picture))
        return;
    const RECT bounds{0, 0, frame->GetWidth(FALSE), frame->GetHeight(FALSE)};
    inlined.picture.bounds = bounds;
    KVWordDataItem data;
    // The items lie end to end: if the first takes 500 bytes from offset 0, its end is 500 and the
    // next starts there. The run carries this offset, so the item must be appended before another
    // offset is worked out.
    data.offset = writer->dataItems.empty() ? 0 : writer->dataItems.back().end;
    data.picture = 1;
    AddExportRun(2, 1, KVWordChpxRun::kPicture, 0, data.offset);
    // The size of the list before the push is the index this picture is about to get, so this must
    // precede the push_back.
    inlined.picf.SetFromPicture(static_cast<LONG>(writer->inlinePictures.size()), bounds, item->m_name);
    // The size is taken while inlined still owns its data; after the move below it would be
    // measured on an emptied picture.
    data.size = static_cast<LONG>(PictureBlockSize(inlined.picture));
    data.end = data.offset + data.size;
    writer->dataItems.push_back(data);
    writer->inlinePictures.push_back(std::move(inlined));
    writer->hasPictures = true;
}

void KVWordConverter::ExportDrawingObject(KVFrame* frame)
{
    // Frames of these kinds get no character and no shape here. The 23 is a frame kind, not the
    // picture kind 23 used for metafiles.
    if (!frame || !writer || frame->m_kind == frame_kind::kOleObject || frame->m_kind == 23)
        return;
    // The count is read before the run is added, so the pair records the position at which
    // character 8 goes in.
    AddPair(writer->floatingFrames, writer->characters->Count(), frame);
    AddExportRun(2, 8, KVWordChpxRun::kObject, 0);
    // The store takes the pictures in the order the drawing group's shapes ask for them.
    auto addBlip = [&](KVFrame* f) {
        KVImgItem* item = StoredImage(body.get(), f);
        KVWordExportPicture picture;
        if (item && PrepareExportPicture(*item, picture)) {
            picture.bounds = RECT{0, 0, f->GetWidth(FALSE), f->GetHeight(FALSE)};
            writer->blipPictures.push_back(std::move(picture));
        } else {
            // A frame without a usable picture is noted here, so that the shapes can tell it has
            // no entry in blipPictures and the others keep their order.
            writer->picturesOutsideStore.insert(f);
        }
    };
    // A pattern fill is a picture of its pattern in the shape's colours.
    auto addPattern = [&](KVFrame* f, bool inGroup) {
        const KVDrawObj* object = KVOfficeArtBuilder::FillSource(*f, inGroup);
        if (!object || object->m_brush.fillKind != KVDBrush::kSolidOrPattern || object->m_brush.fillMode <= 2)
            return;
        // CreatePatternDib hands over a local memory block. Its bytes are copied into the picture,
        // so the block is freed here after the push.
        if (HLOCAL dib = CreatePatternDib(object->m_brush.foreColor, object->m_brush.backColor,
                                           MapFillPattern(object->m_brush.fillMode))) {
            KVWordExportPicture picture;
            const BYTE* bytes = static_cast<const BYTE*>(dib);
            picture.data.assign(bytes, bytes + LocalSize(dib));
            picture.kind = 0;
            picture.bounds = RECT{0, 0, f->GetWidth(FALSE), f->GetHeight(FALSE)};
            writer->blipPictures.push_back(std::move(picture));
            LocalFree(dib);
        }
    };
    auto addShape = [&](KVFrame* f, bool inGroup) {
        if (KVOfficeArtBuilder::ShowsPicture(*f))
            addBlip(f);
        else
            addPattern(f, inGroup);
    };
    // A group's members, a nested group's where it stands; a picture placed in the text is
    // written there.
    auto addMembers = [&](auto& self, KVFrame* group, int depth) -> void {
        KVFrameList* members = group->GetMemberList();
        if (!members || depth > 64)
            return;
        for (KVFrame* f = members->GetHead(); f; f = members->GetNext(f)) {
            if (f->m_kind == frame_kind::kGroup) {
                self(self, f, depth + 1);
            } else if (IsPictureFrame(f) && f->IsPlacedInText()) {
                // The group's own character 8 has already been added, so the picture's character 1
                // follows it. The frame is also marked as outside the store, whether or not the
                // inline export succeeded.
                ExportInlinePicture(f);
                writer->picturesOutsideStore.insert(f);
            } else {
                addShape(f, true);
            }
        }
    };
    if (frame->m_kind == frame_kind::kGroup)
        addMembers(addMembers, frame, 0);
    else
        addShape(frame, false);
}

void KVWordConverter::InsertSeparatorLine()
{
    if (!currentFrame || !writer)
        return;
    // A grey rule across the frame, 10 twips high, anchored in the text line; the converter
    // keeps it for as long as the writer may read it.
    auto rule = std::make_unique<KVFrame>();
    rule->m_kind = frame_kind::kLine;
    const RECT& r = currentFrame->m_rect;
    // The rule stops 200 twips short of the frame's right edge but is at least 1 wide: a frame
    // from 1000 to 9000 gives a right end of 8800, and a very narrow one gives left + 1.
    const LONG right = std::max(r.left + 1, r.right - 200);
    rule->SetRect(RECT{r.left, r.top, right, r.top + 10}, TRUE);
    rule->m_pageNumber = currentPage ? currentPage->m_pageNumber : 1;
    rule->m_anchorKind = anchor_kind::kParagraph;
    auto* line = new KVDrawLine;
    line->m_pen.foreColor = 0x808080;
    // The points are relative to the rule's own rectangle, not to the page: with left 1000 and
    // right 8800 the line runs to 7800, 10.
    line->MakeLine(POINT{0, 0}, POINT{right - r.left, 10});
    rule->m_pContent = line;
    AddPair(writer->floatingFrames, writer->characters->Count(), rule.get());
    AddExportRun(2, 8, KVWordChpxRun::kObject, 0);
    // The writer's list holds the bare pointer, so ownership moves to exportFrames. Moving the
    // unique_ptr doesn't move the frame, and the pointer stays valid for as long as exportFrames
    // keeps the entry.
    exportFrames.push_back(std::move(rule));
}
