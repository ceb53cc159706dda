// Word shapes and pictures on import: inline pictures from the "Data" stream, floating shapes
// anchored by their FSPA, pictures from the picture store as picture frames, text boxes with
// their stories, the shape-type and fill-pattern tables, and the placement of a floating frame.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPaperSize.h"
#include "docmodel/KVParaAttArray.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordFbse.h"
#include "filters/word/KVWordFspa.h"
#include "filters/word/KVWordPicture.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordShape.h"
#include "filters/word/KVWordTap.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordRanges.h"
#include "drawing/KVTemplate.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "platform/base/LocalHeap.h"
#include "platform/base/MulDiv.h"
#include "platform/storage/StorageInterfaces.h"

namespace {

// Byte offsets in the FIB. The DWORD at each is a position in the table stream; for the two shape
// tables ImportFloatingShape also reads the size, four bytes further on.
constexpr size_t kFibPlcSpaMom = 474;
constexpr size_t kFibPlcSpaHdr = 482;
constexpr size_t kFibPlcftxbxTxt = 602;
constexpr size_t kFibPlcfHdrtxbxTxt = 618;
constexpr DWORD kMaxPictureRecord = 100000000;

// Fails on a short read as well as on an error, so a caller that gets true has the whole buffer
// filled.
bool ReadAt(IStream* stream, LONGLONG position, void* buffer, ULONG count)
{
    ULONG got = 0;
    return stream && position >= 0 &&
           SUCCEEDED(stream->Seek(MakeLargeInteger(position), STREAM_SEEK_SET, nullptr)) &&
           SUCCEEDED(stream->Read(buffer, count, &got)) && got == count;
}

bool ReadNext(IStream* stream, void* buffer, ULONG count)
{
    ULONG got = 0;
    return stream && SUCCEEDED(stream->Read(buffer, count, &got)) && got == count;
}

// Seeks to the end and back again, so it can be called between two reads. A failure gives 0, and a
// bounds check against that refuses any record that has bytes.
ULONGLONG StreamSize(IStream* stream)
{
    ULARGE_INTEGER end{}, here{};
    if (!stream || FAILED(stream->Seek(MakeLargeInteger(0), STREAM_SEEK_CUR, &here)) ||
        FAILED(stream->Seek(MakeLargeInteger(0), STREAM_SEEK_END, &end)))
        return 0;
    stream->Seek(MakeLargeInteger(static_cast<LONGLONG>(here.QuadPart)), STREAM_SEEK_SET, nullptr);
    return end.QuadPart;
}

ULONGLONG StreamPosition(IStream* stream)
{
    ULARGE_INTEGER here{};
    return stream && SUCCEEDED(stream->Seek(MakeLargeInteger(0), STREAM_SEEK_CUR, &here)) ? here.QuadPart : 0;
}

// The shape of one shape container held in bytes (an inline picture's), or null.
std::unique_ptr<KVWordShape> ParseShapeContainer(const std::vector<BYTE>& bytes)
{
    std::unique_ptr<KVWordShape> shape;
    size_t at = 0;
    while (at < bytes.size()) {
        KVWordShapeProp header;
        if (!header.ParseHeader(bytes.data(), bytes.size(), at))
            break;
        const size_t body = at + KVWordShapeProp::kHeaderSize;
        // The body must lie wholly in the bytes before anything in it is read; a record cut short
        // ends the walk and keeps the shape found so far.
        if (!HasBytes(bytes.size(), body, header.recLen))
            break;
        const size_t end = body + header.recLen;
        // The first FSP makes the shape, and a FOPT before it is passed over because there is
        // nothing to hang its properties on. An FSP that does not parse gives up the whole
        // container.
        if (header.recType == wordart::kFsp && !shape) {
            shape = std::make_unique<KVWordShape>();
            if (!shape->ParseFsp(bytes.data(), end, body))
                return nullptr;
            shape->shapeType = header.recInstance;
        } else if (header.recType == wordart::kFopt && shape) {
            // For a FOPT the instance field is the number of entries. Their total size is checked
            // against the record before the vector is allocated, so a damaged count cannot lead
            // ParseFopte past the end.
            const uint64_t entries = uint64_t{header.recInstance} * KVWordShapeProp::kFopteSize;
            if (entries > header.recLen)
                break;
            auto properties = std::make_unique<std::vector<KVWordShapeProp>>(header.recInstance);
            for (size_t i = 0; i < properties->size(); ++i)
                (*properties)[i].ParseFopte(bytes.data(), end, body + KVWordShapeProp::kFopteSize * i);
            shape->properties = std::move(properties);
            // What is left of the record after the fixed entries is the complex data, copied from
            // the first byte behind them. ComplexData counts its offsets from that same point.
            if (entries < header.recLen)
                shape->complexData = std::make_unique<KVWordRecordBytes>(bytes.data() + body + entries,
                                                                         header.recLen - entries);
        }
        at = end;
    }
    return shape;
}

// A picture name: a byte count and that many bytes, or from the entry's place in the store.
CString PictureName(const CString* name, const KVWordFbse& fbse)
{
    CString result = name && !name->IsEmpty() ? *name : CString();
    // Without a name the picture is called after its stream offset: foDelay 5120 with type 6
    // becomes "5120.png".
    if (result.IsEmpty())
        result.Format(u"%d", static_cast<int>(fbse.foDelay));
    const char16_t* extension = nullptr;
    switch (fbse.btWin32) {
    case 2: extension = u".emf"; break;
    case 3: extension = u".wmf"; break;
    case 5: extension = u".jpg"; break;
    case 6: extension = u".png"; break;
    case 7: extension = u".bmp"; break;
    default: break;
    }
    // An extension already in the name is not added twice; a type outside the switch leaves the
    // name as it is.
    if (extension && result.Find(extension) < 0)
        result += extension;
    return result;
}

} // namespace

// Turns a Word shape type into the model's shape code by a linear search. An unlisted type gives
// 0, for which CreateAutoShape returns null. Several types may share a code: 1, 109 and 202 all
// give 200.
int KVWordConverter::MapShapeType(int t)
{
    static constexpr std::array<std::pair<short, short>, 150> kTable = {{
        {1, 200}, {2, 207}, {3, 107}, {4, 120}, {5, 100}, {6, 105}, {7, 110}, {8, 115}, {9, 101},
        {10, 106}, {11, 111}, {12, 308}, {13, 500}, {15, 534}, {16, 126}, {21, 116}, {22, 121},
        {23, 117}, {41, 434}, {42, 429}, {43, 435}, {44, 422}, {45, 417}, {46, 423}, {47, 418},
        {48, 413}, {49, 419}, {50, 420}, {51, 415}, {52, 421}, {53, 305}, {54, 300}, {55, 541},
        {56, 125}, {57, 122}, {58, 304}, {59, 309}, {60, 319}, {61, 400}, {62, 424}, {63, 426},
        {64, 307}, {65, 129}, {66, 507}, {67, 508}, {68, 501}, {69, 600}, {70, 604}, {71, 313},
        {72, 318}, {73, 108}, {74, 103}, {76, 618}, {77, 539}, {78, 532}, {79, 533}, {80, 540},
        {81, 602}, {82, 605}, {83, 619}, {84, 102}, {85, 104}, {86, 109}, {87, 114}, {88, 119},
        {89, 613}, {90, 536}, {91, 506}, {92, 314}, {93, 520}, {94, 527}, {95, 127}, {96, 112},
        {97, 311}, {98, 302}, {99, 128}, {101, 513}, {102, 537}, {103, 538}, {104, 531}, {105, 530},
        {106, 436}, {107, 306}, {108, 301}, {109, 200}, {110, 205}, {111, 212}, {112, 217},
        {113, 218}, {114, 239}, {115, 240}, {116, 219}, {117, 226}, {118, 224}, {119, 238},
        {120, 222}, {121, 236}, {122, 231}, {123, 221}, {124, 228}, {125, 234}, {126, 241},
        {127, 206}, {128, 213}, {130, 225}, {131, 237}, {132, 223}, {133, 230}, {134, 233},
        {135, 232}, {176, 207}, {177, 229}, {178, 428}, {179, 416}, {180, 412}, {181, 414},
        {182, 611}, {183, 113}, {184, 118}, {185, 123}, {186, 124}, {187, 303}, {188, 312},
        {202, 200},
    }};
    for (const auto& [word, model] : kTable) {
        if (word == t)
            return model;
        // The array is longer than its list of pairs, and the rest is zero-filled, so the first
        // zero marks the end of the real entries.
        if (word == 0)
            break;
    }
    return 0;
}

// Takes the index of a standard pattern; one outside 0 to 47, such as the -1 ApplyPictureBlip
// passes for an unrecognised bitmap, gives 0, which the caller turns into no fill.
int KVWordConverter::MapFillPatternIndex(int index)
{
    static constexpr BYTE kPatterns[48] = {3, 3, 3, 3, 4, 4, 5, 6, 7, 7, 7, 7, 13, 12, 13, 12,
                                           13, 27, 9, 11, 9, 11, 9, 11, 40, 41, 40, 41, 48, 48, 3, 3,
                                           50, 35, 26, 60, 3, 14, 3, 54, 7, 55, 15, 14, 6, 60, 16, 39};
    return index >= 0 && index < 48 ? kPatterns[index] : 0;
}

// Returns the picture's bytes in a LocalAlloc block that the caller has to deal with, or null.
// With fromData the stream must already stand at the picture's record header; otherwise foDelay
// says where that is.
void* KVWordConverter::ReadBlip(const KVWordFbse& entry, IStream* stream, BOOL fromData) const
{
    if (!stream)
        return nullptr;
    if (!fromData && FAILED(stream->Seek(MakeLargeInteger(entry.foDelay), STREAM_SEEK_SET, nullptr)))
        return nullptr;
    BYTE header[8];
    if (!ReadNext(stream, header, sizeof header))
        return nullptr;
    // The low four bits of the first word are the record version and the upper twelve the
    // instance, so 0x46A0 gives 0x46A.
    const WORD instance = ReadLEWord(header, 0) >> 4;
    const WORD type = ReadLEWord(header, 2);
    const DWORD length = ReadLEDWord(header, 4);
    if (type < 0xF018 || type > 0xF117)
        return nullptr;
    static constexpr WORD kOneUid[] = {0, 0x216, 0x3D4, 0x46A, 0x542, 0x6E0, 0x7A8, 0x800};
    const bool oneUid = std::find(std::begin(kOneUid), std::end(kOneUid), instance) != std::end(kOneUid);
    const bool metafile = entry.btWin32 == 2 || entry.btWin32 == 3;
    // Metafiles are kept compressed in the store; they give no picture here.
    if (metafile)
        return nullptr;
    // The picture's bytes come after one 16-byte identifier and a tag byte, 17 in all, or after
    // two identifiers and the tag, 33. The instance tells which; a wrong choice would shift the
    // picture by 16 bytes.
    const DWORD skipped = oneUid ? 17 : 33;
    if (length < skipped)
        return nullptr;
    // The record length counts the identifiers too: a length of 1017 with 17 skipped leaves 1000
    // bytes of picture. The test above keeps this subtraction from wrapping.
    const ULONGLONG remaining = length - skipped;
    // The picture must lie in the stream: a length past its end is damage, not a picture.
    if (remaining == 0 || remaining > kMaxPictureRecord ||
        StreamPosition(stream) + skipped + remaining > StreamSize(stream))
        return nullptr;
    BYTE skip[33];
    if (!ReadNext(stream, skip, skipped))
        return nullptr;
    // Without LMEM_MOVEABLE the block is fixed, so the handle is itself the address and can be
    // read into directly. ApplyPictureBlip later asks LocalSize for its length.
    void* block = LocalAlloc(LMEM_ZEROINIT, static_cast<size_t>(remaining));
    if (!block)
        return nullptr;
    if (!ReadNext(stream, block, static_cast<ULONG>(remaining))) {
        LocalFree(block);
        return nullptr;
    }
    return block;
}

KVFrame* KVWordConverter::CreatePictureFrame(const RECT& rect, const CString* name, const KVWordFbse* fbse,
                                             IStream* stream, BOOL fromData)
{
    if (!fbse)
        return nullptr;
    // The picture is read before a frame is made, so one that cannot be read leaves no frame
    // behind and uses up no frame number.
    void* bits = ReadBlip(*fbse, stream, fromData);
    if (!bits)
        return nullptr;
    const CString fileName = PictureName(name, *fbse);
    auto* frame = new KVImgObj();
    frame->SetImageStack(body->m_imageStack.get());
    frame->m_pageNumber = currentPage ? currentPage->m_pageNumber : 1;
    frame->m_frameNumber = ++body->m_frameCounter;
    frame->SetRect(rect, TRUE);
    if (currentPage)
        frame->SetPage(currentPage, 5);
    frame->SetFileName(fileName);
    frame->m_imageId = body->m_imageStack->AddNamedDIB(fileName, bits, TRUE, FALSE);
    frame->m_pictureFlags |= imgobj::kEmbedded;
    frame->SetImageFlag(TRUE);
    // Clears the index ApplyPictureBlip may have left, so that a picture fill noted earlier is not
    // taken for this frame's.
    pictureFillIndex = -1;
    return frame;
}

// Reads forward through the "Data" stream: the picture header at fcPic, the shape container, then
// the store entry with its picture. The reads follow on from one another, so a seek put between
// them must restore the position.
KVFrame* KVWordConverter::ImportInlinePicture()
{
    IStream* data = g_pWordDataStream;
    if (!data || !g_pWordChp)
        return nullptr;
    BYTE picf[KVWordPicture::kSize];
    if (!ReadAt(data, g_pWordChp->fcPic, picf, sizeof picf))
        return nullptr;
    KVWordPicture picture;
    if (!picture.Parse(picf, sizeof picf, 0))
        return nullptr;
    BYTE header[8];
    if (!ReadNext(data, header, sizeof header))
        return nullptr;
    if ((header[0] & 0x0F) != 0x0F) {
        // Not a container: the picture's name comes first, as a byte count and its bytes.
        const ULONGLONG name = StreamPosition(data) - 8;
        // The eight bytes just read were the start of the name, so the position goes back by
        // eight. If the name begins at 1000 and its count is 12, the container header is read
        // again at 1013.
        BYTE count = 0;
        if (!ReadAt(data, static_cast<LONGLONG>(name), &count, 1) ||
            !ReadAt(data, static_cast<LONGLONG>(name + 1 + count), header, sizeof header))
            return nullptr;
    }
    const DWORD length = ReadLEDWord(header, 4);
    // The length is checked against the stream before the vector is sized, so a damaged value does
    // not cause a huge allocation.
    if (length > kMaxPictureRecord || StreamPosition(data) + length > StreamSize(data))
        return nullptr;
    std::vector<BYTE> record(length);
    if (length && !ReadNext(data, record.data(), length))
        return nullptr;
    std::unique_ptr<KVWordShape> shape = ParseShapeContainer(record);
    BYTE next[8];
    if (!ReadNext(data, next, sizeof next))
        return nullptr;
    const LONG width = picture.ShownWidth();
    const LONG height = picture.ShownHeight();
    KVFrame* frame = nullptr;
    // A store entry after the container means a real picture; with any other record the shape
    // alone can still give a frame below.
    if (ReadLEWord(next, 2) == wordart::kFbse) {
        BYTE entryBytes[KVWordFbse::kSize];
        KVWordFbse entry;
        if (!ReadNext(data, entryBytes, sizeof entryBytes) || !entry.Parse(entryBytes, sizeof entryBytes, 0))
            return nullptr;
        // The entry's name, when it has one, comes before the picture.
        if (entry.cbName && FAILED(data->Seek(MakeLargeInteger(entry.cbName), STREAM_SEEK_CUR, nullptr)))
            return nullptr;
        frame = CreatePictureFrame(RECT{0, 0, width, height}, nullptr, &entry, data, TRUE);
        if (frame && shape && shape->properties) {
            // The outline is made in the frame's own coordinates, with its corner at 0,0. Type 75
            // is not in the MapShapeType table, so a plain picture frame gets code 0 and no
            // outline.
            const RECT own{0, 0, frame->GetWidth(FALSE), frame->GetHeight(FALSE)};
            if (KVTemplate* outline = CreateAutoShape(own, MapShapeType(shape->shapeType))) {
                ApplyShapeProperties(frame, outline, *shape, nullptr);
                // The old outline is deleted before its pointer is overwritten, and the tag is
                // then taken from the new one so that the two agree.
                delete frame->m_pOutlineShape;
                frame->m_pOutlineShape = outline;
                frame->m_outlineShapeTag = outline->m_classTag;
            }
        }
    }
    if (!frame && shape && shape->properties) {
        // A shape placed in the text: drawn like a floating one over the picture's size.
        KVWordFspa anchor;
        anchor.spid = shape->spid;
        anchor.xaRight = width;
        anchor.yaBottom = height;
        // 180 twips, an eighth of an inch, at the left and right and none above or below. This has
        // to be set before the shape is imported, because ApplyWrapDistance overwrites single
        // sides.
        wrapDistances = RECT{180, 0, 180, 0};
        frame = ImportAutoShape(anchor, *shape, FALSE);
    }
    if (!frame)
        return nullptr;
    frame->m_flags[1] = static_cast<BYTE>((frame->m_flags[1] & ~3) | 1); // placed in the text
    // Text beside an inline frame does not wrap round it, so the wrap distances are replaced by
    // fixed margins: 50 below in the body, nothing in a header.
    frame->m_outerMargins = RECT{0, 0, 0, headerFlag ? 0 : 50};
    if (shape)
        frame->m_importId = shape->spid;
    return frame;
}

// Runs after the frame has been made and its properties read: it needs the frame's size and the
// wrapDistances those properties set, and copies the distances to the frame as its last step.
void KVWordConverter::ApplyShapePlacement(KVFrame* f, const KVWordPlacement& p)
{
    // The wrap side is kept twice, in the top two bits of the first flag byte and the low two of
    // the second. Both must change together.
    f->m_flags[0] = static_cast<BYTE>((f->m_flags[0] & 0x3F) | ((p.wrapSide & 3) << 6));
    f->m_flags[1] = static_cast<BYTE>((f->m_flags[1] & ~3) | (p.wrapSide & 3));
    f->m_flags[0] = static_cast<BYTE>((f->m_flags[0] & ~0x02) | ((p.belowText & 1) << 1));
    if (currentPage) {
        f->m_pageNumber = currentPage->m_pageNumber;
        f->SetPage(currentPage, 5);
    }
    switch (p.wrap) {
    case 0: case 2: case 4:
        f->SetWrapMode(1);
        // Inside a text box these wraps fall back to mode 0, and the below-text bit set above is
        // cleared again.
        if (inTextBox) {
            f->SetWrapMode(0);
            f->m_flags[0] &= static_cast<BYTE>(~0x02);
        }
        break;
    case 1: case 5: f->SetWrapMode(2); break;
    default: f->SetWrapMode(0); break;
    }
    const LONG pageWidth = currentPage ? currentPage->m_paper->m_width : 0;
    LONG R = inTextBox && currentFrame ? currentFrame->GetWidth(FALSE) : pageWidth;
    const int h = p.horizontal == 1 ? 0 : 1;
    // Recodes the vertical reference: 0 becomes 1, 1 becomes 0 and the rest become 2. The branches
    // below and m_anchorKind use the new code, while p.vertical keeps Word's.
    const int v = p.vertical == 0 ? 1 : p.vertical == 1 ? 0 : 2;
    const LONG L = currentPage ? currentPage->m_pageDef->leftMargin : 0;
    const LONG T = currentPage ? currentPage->m_pageDef->topMargin : 0;
    // Worked out in 64 bits, because a damaged offset plus a margin can pass the LONG range;
    // Clamp32 brings the results back when they are stored.
    LONGLONG x = p.x, y = p.y;
    if (v == 2) {
        y = p.y;
        if (inTextBox && p.y < 0 && currentFrame && std::llabs(p.y) > currentFrame->GetHeight(FALSE))
            y = std::llabs(p.y);
        // Here the offset gets the left margin added: with p.x 300 and a margin of 1440, x becomes
        // 1740.
        if (h == 0)
            x = LONGLONG{p.x} + L;
        else if (inTextBox && std::llabs(p.x) > L)
            x = (LONGLONG{pageWidth} - f->GetWidth(FALSE)) / 2 - L;
        else
            x = p.x;
    } else if (v == 0) {
        y = std::llabs(p.y);
        if (h == 0) {
            x = p.x;
        } else {
            x = LONGLONG{p.x} + L;
            R = pageWidth - (currentPage ? currentPage->m_pageDef->rightMargin : 0);
        }
    } else {
        // Relative to the margins both ways; horizontally to the page the offset stays as given.
        y = LONGLONG{p.y} - (h == 1 ? T : 0);
        x = p.x;
    }
    f->m_anchorKind = static_cast<BYTE>(v);
    f->m_anchorOffset = POINT{Clamp32(x), Clamp32(y)};
    if (p.wrap == 2 || p.wrap == 4) {
        const LONG limit = p.wrap == 2 ? 370 : 200;
        const LONG gapRight = R - f->m_rect.right;
        if (gapRight > 0 && ((p.wrap == 2 && gapRight > wrapDistances.left && gapRight < limit) ||
                             (p.wrap == 4 && gapRight >= 1 && gapRight < limit)))
            wrapDistances.right = MulDiv(gapRight, 14400, 2540);
        LONG gapLeft = p.x;
        if (p.vertical == 1 && p.x > L)
            gapLeft -= L;
        if (gapLeft > wrapDistances.left && gapLeft < limit)
            wrapDistances.left = MulDiv(gapLeft, 14400, 2540);
    }
    f->m_outerMargins = wrapDistances;
}

// Returns 1 when a story was imported and 0 when the frame got none. Finds the box by its shape
// id, reads where its text starts and ends, and runs the story import again with the frame as its
// target.
int KVWordConverter::AttachTextBoxText(KVFrame* frame, DWORD spid)
{
    const std::vector<KVWordTextBox>& boxes = headerFlag ? reader->headerTextBoxes : reader->mainTextBoxes;
    const size_t fibOffset = headerFlag ? kFibPlcfHdrtxbxTxt : kFibPlcftxbxTxt;
    size_t index = boxes.size();
    for (size_t i = 0; i < boxes.size(); ++i) {
        // There is no break, so if two boxes carry the same id the later one is used; an index
        // equal to the number of boxes means none was found.
        if (static_cast<DWORD>(boxes[i].lid) == spid)
            index = i;
    }
    // The table is a run of 4-byte positions, and a story needs its own and the next. Box 3 reads
    // at bytes 12 and 16, so the table must reach byte 20, which is 4 * (3 + 2).
    const DWORD fc = reader->FibDWord(fibOffset);
    // A text box holds no floating shapes of its own in a sound file, so a shape anchored in a
    // text box's story gets no story either: a damaged file's box whose story anchors the box
    // itself, or a chain of boxes each anchoring the next, imported its stories inside one
    // another until the stack ran out.
    if (index == boxes.size() || inTextBox || !HasBytes(reader->table.size(), fc, 4 * (uint64_t{index} + 2))) {
        // Without a story the frame is an empty centred text frame.
        if (!frame->m_pContent)
            frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kTextFrame);
        if (KVLineList* lines = frame->GetLineList(); lines && lines->IsEmpty()) {
            auto* line = new KVLine;
            // A line needs at least its end mark, character 10; a list that already has lines is
            // left alone.
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
            KVParaAtt att;
            att.options = static_cast<BYTE>((att.options & 0xF0) | 2);
            line->m_paraAtt = static_cast<WORD>(body->m_paraAtts->FindOrAdd(att));
            lines->AddTail(line);
        }
        frame->m_flags[0] = static_cast<BYTE>((frame->m_flags[0] & ~0x0C) | (1 << 2));
        return 0;
    }
    // Text box stories lie behind all the other parts of the document's text, so the lengths of
    // those parts are added up. Header text boxes come after those of the main text, hence the
    // further ccpTxbx.
    LONGLONG start = LONGLONG{reader->ccpText} + reader->ccpFtn + reader->ccpHdd + reader->ccpMcr +
                     reader->ccpAtn + reader->ccpEdn;
    if (headerFlag)
        start += reader->ccpTxbx;
    const LONG b = ReadLELong(reader->table.data(), fc + 4 * index);
    const LONG c = ReadLELong(reader->table.data(), fc + 4 * (index + 1));
    if (c <= b)
        return 0;
    const LONG first = Clamp32(start + b);
    // The story's closing character is left out unless it is the sole one: 10 to 25 imports up to
    // 24, but 10 to 11 still imports up to 11.
    const LONG last = Clamp32(start + c - (LONGLONG{c} - b > 1 ? 1 : 0));
    KVLineList* lines = frame->GetLineList();
    if (!lines) {
        frame->m_pContent = KVFrame::CreateContent(frame, frame_kind::kTextFrame);
        lines = frame->GetLineList();
    }
    if (!lines)
        return 0;
    // The story import works on the converter's own state, so the outer story is put aside and a
    // blank state loaded. Everything changed from here on must be put back before returning, or
    // the outer text would go on inside the box.
    KVWordStoryState saved;
    SaveStory(saved);
    RestoreStory(KVWordStoryState{});
    KVFrame* savedFrame = currentFrame;
    const LONG savedPageBody = pageBodyHeight;
    const LONG savedInTextBox = inTextBox;
    currentFrame = frame;
    nestedStoryFrame = frame;
    inTextBox = 1;
    // In 64 bits: a damaged box's width and margins may lie at the ends of their ranges.
    const LONGLONG textWidth =
        LONGLONG{frame->GetWidth(FALSE)} - frame->m_textMargins.left - frame->m_textMargins.right;
    // Margins wider than the frame would give a negative width, so the limit is at least 1.
    widthLimit = std::max<LONG>(Clamp32(textWidth), 1);
    pageBodyHeight = kLargest;
    ImportStoryText(first, last, lines, FALSE);
    inTextBox = savedInTextBox;
    // Null will do here and no saved value is needed: a call made with inTextBox set never gets
    // this far, so there is no outer nested frame.
    nestedStoryFrame = nullptr;
    currentFrame = savedFrame;
    pageBodyHeight = savedPageBody;
    RestoreStory(saved);
    return 1;
}

// Finds the shape anchored at a character position through the FSPA table, builds its frame and
// places it. Null when the table has no such anchor, its shape id is unknown or no frame could be
// made.
KVFrame* KVWordConverter::ImportFloatingShape(LONG cp)
{
    const bool header = headerFlag != 0;
    const size_t fibOffset = header ? kFibPlcSpaHdr : kFibPlcSpaMom;
    const DWORD fc = reader->FibDWord(fibOffset);
    const DWORD lcb = reader->FibDWord(fibOffset + 4);
    // The size is compared with what remains after fc rather than added to it, since the sum of
    // two damaged DWORDs could wrap and pass.
    if (lcb == 0 || fc > reader->table.size() || lcb > reader->table.size() - fc)
        return nullptr;
    // Anchors in the header table count from the start of the header text, which follows the main
    // text and the footnotes.
    const LONG at = header ? cp - reader->ccpText - reader->ccpFtn : cp;
    // The table holds n + 1 positions of 4 bytes, then n records of 26, or 30n + 4 bytes. Three
    // shapes take 94 bytes, and 94 / 30 gives 3 again; their records start at byte 16.
    const size_t n = lcb / 30;
    const BYTE* plc = reader->table.data() + fc;
    size_t entry = n;
    for (size_t i = 0; i < n; ++i) {
        if (ReadLELong(plc, 4 * i) == at)
            entry = i;
    }
    KVWordFspa fspa;
    if (entry == n || !fspa.Parse(plc, lcb, 4 * (n + 1) + KVWordFspa::kSize * entry))
        return nullptr;
    KVWordShape* shape = nullptr;
    // Shapes are matched by id, not by their place in the list; with a repeated id the last one is
    // taken.
    for (const auto& s : reader->shapes) {
        if (s->spid == fspa.spid)
            shape = s.get();
    }
    if (!shape)
        return nullptr;
    KVFrame* frame = CreateShapeFrame(fspa, *shape, FALSE);
    if (!frame)
        return nullptr;
    frame->m_importId = shape->spid;
    KVWordPlacement placement;
    placement.x = fspa.xaLeft;
    placement.y = fspa.yaTop;
    placement.horizontal = static_cast<SHORT>(fspa.bx);
    placement.vertical = static_cast<SHORT>(fspa.by);
    placement.wrap = static_cast<SHORT>(fspa.wr);
    placement.belowText = static_cast<BYTE>(fspa.fBelowText);
    ApplyShapePlacement(frame, placement);
    return frame;
}
