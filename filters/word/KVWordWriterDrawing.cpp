// The drawing layer of a written Word file: the drawing group and the shape anchors in "1Table",
// the pictures placed in the text in "Data", and the BLIPs of floating pictures appended to
// "WordDocument".
#include <algorithm>

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "filters/word/KVOfficeArtBuilder.h"
#include "filters/word/KVWordWriter.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordPictureExport.h"
#include "platform/base/CArchive.h"

namespace {

constexpr DWORD kAnchorAndType = 0x0A00; // fHaveAnchor, fHaveSpt

// Writes a group and its members; the group container's length + 8.
DWORD AddGroup(KVOfficeArtBuilder& art, const KVFrame& frame, LONG& counter, bool nested,
               const std::set<const void*>& outsideStore)
{
    // Writes the group's own shape first, then walks its members depth-first. The group record's
    // index is kept because its length is needed again at the end, after nested groups have been
    // added to it.
    art.OpenSpgrContainer();
    const int group = art.OpenIndex(KVOfficeArtBuilder::kGroup);
    art.OpenSpContainer();
    art.AddSpgr(frame.m_rect);
    // The group takes its id before any of its members. The counter is shared by reference through
    // the recursion, so ids stay unique: from counter 0, a group holding a picture and a nested
    // group with one member uses 1026, 1027, 1028 and 1029.
    art.AddShape(0, static_cast<DWORD>(1026 + counter++), 0x0201 | (nested ? 0x0002 : 0));
    art.AddOpt();
    // A nested group is placed by its rectangle inside the parent, while a top-level group gets a
    // client anchor, its real position being written by WriteShapeAnchors.
    if (nested)
        art.AddChildAnchor(frame.m_rect);
    else
        art.AddClientAnchor(1);
    art.AddClientData(1);
    if (KVFrameList* members = frame.GetMemberList()) {
        for (KVFrame* f = members->GetHead(); f; f = members->GetNext(f)) {
            if (f->m_kind == frame_kind::kGroup) {
                const DWORD size = AddGroup(art, *f, counter, true, outsideStore);
                // The nested group's records lie inside this group's container.
                art.Grow(group, size);
                // Makes this group the current one again, so that members after the nested group
                // are added here and not to the nested one.
                art.RestoreGroup(group);
                continue;
            }
            art.CloseShapeContainers(false);
            art.OpenSpContainer();
            art.AddShapeForFrame(*f, static_cast<DWORD>(1026 + counter++), 0x0A02);
            // The last argument is false for frames in the outside-store set, so they take no
            // picture id. The result says whether the frame shows a text box and must agree with
            // the client data value and the text-box record below.
            const bool textBox = art.AddFrameProperties(*f, true, outsideStore.count(f) == 0);
            art.AddOpt();
            art.AddChildAnchor(f->m_rect);
            art.AddClientData(textBox ? 2 : 1);
            if (textBox)
                art.AddClientTextbox();
        }
    }
    art.CloseShapeContainers(true);
    // Read only after the containers are closed. The 8 added bytes are the record header, which
    // the length field leaves out but which the caller's Grow must count.
    return art.Records()[static_cast<size_t>(group)].length + 8;
}

} // namespace

int KVWordWriter::WriteDrawingGroup(CArchive& ar, int offset)
{
    // Builds all records in memory and writes them at the end, since container lengths are known
    // only then. It also fills frameSpids, which WriteShapeAnchors reads, so it has to run first
    // for the anchors to carry these ids.
    const DWORD n = static_cast<DWORD>(floatingFrames.size());
    KVOfficeArtBuilder art;
    art.OpenDggContainer();
    art.AddDgg(2050, 2, n + 1, 1, 1, n + 2);
    std::vector<int> entries;
    if (!blipPictures.empty()) {
        art.OpenBlipStore(static_cast<DWORD>(blipPictures.size()));
        for (const KVWordExportPicture& picture : blipPictures)
            entries.push_back(art.AddBlipStoreEntry(picture));
    }
    art.AddSplitMenuColors();
    art.OpenDgContainer();
    art.AddDg(n + 1, n + 1025);
    art.OpenSpgrContainer();
    art.OpenSpContainer();
    art.AddSpgr(RECT{0, 0, 0, 0});
    art.AddShape(0, 1024, 0x0005);
    frameSpids.clear();
    for (DWORD i = 0; i < n; ++i) {
        const auto& frame = *static_cast<const KVFrame*>(floatingFrames[i].pointer);
        // Recorded before the counter moves on, so the anchor refers to the frame's own shape, or
        // to the group itself and not a member. From counter 0, a group of two plain members takes
        // 1026 to 1028 and the next frame gets 1029.
        frameSpids.push_back(static_cast<DWORD>(1026 + shapeCounter));
        if (frame.m_kind == frame_kind::kGroup) {
            const int top = art.OpenIndex(KVOfficeArtBuilder::kGroup);
            const DWORD size = AddGroup(art, frame, shapeCounter, false, picturesOutsideStore);
            // The patriarch group holds the group and stays open for the frames after it.
            art.Grow(top, size);
            // Without this, the following frames would be added to the group just written instead
            // of the patriarch.
            art.RestoreGroup(top);
            continue;
        }
        art.CloseShapeContainers(false);
        art.OpenSpContainer();
        art.AddShapeForFrame(frame, static_cast<DWORD>(1026 + shapeCounter++), kAnchorAndType);
        const bool textBox = art.AddFrameProperties(frame, false, picturesOutsideStore.count(&frame) == 0);
        art.AddOpt();
        // Counts down over the frames: three frames get 2, 1 and 0.
        art.AddClientAnchor(n - 1 - i);
        art.AddClientData(textBox ? 2 : 1);
        if (textBox)
            art.AddClientTextbox();
    }
    art.CloseShapeContainers(true);
    // Added after the patriarch group is closed, so shape 1025 stands beside that group and not
    // inside it.
    art.OpenSpContainer();
    art.AddShape(1, 1025, 0x0E00);
    art.AddOptFrom({{0x01BF, 0, 0, 0x00100000}, {0x01CB, 0, 0, 0}, {0x01FF, 0, 0, 0x00080000},
                    {0x0304, 0, 0, 9}, {0x033F, 0, 0, 0x00010001}});
    art.AddClientData(1);
    // Emptied first so that a repeated call keeps no positions from an earlier one.
    blipFixups.clear();
    return art.WriteWithBlipFixups(ar, entries, blipFixups, static_cast<DWORD>(offset));
}

int KVWordWriter::WriteShapeAnchors(CArchive& ar)
{
    // Writes n start CPs, one end CP, then n records of 26 bytes in the same order, 30n + 4 bytes
    // in all: 64 for two frames, and just the 4-byte end CP for none.
    int written = 0;
    for (const KVWordPair& pair : floatingFrames)
        written += WriteDWord(ar, static_cast<DWORD>(pair.value));
    // The list holds one entry per character, so its count serves as the CP that ends the last
    // range. The list must exist by now.
    written += WriteDWord(ar, static_cast<DWORD>(characters->Count()));
    for (size_t i = 0; i < floatingFrames.size(); ++i) {
        const auto& frame = *static_cast<const KVFrame*>(floatingFrames[i].pointer);
        // The rectangle from what the frame is anchored to: the page, its margins, or the
        // paragraph (horizontally its column).
        BYTE relative = 2;
        LONG x = frame.m_anchorOffset.x, y = frame.m_anchorOffset.y;
        switch (frame.m_anchorKind) {
        case anchor_kind::kPage:
            relative = 1;
            x = frame.m_rect.left;
            y = frame.m_rect.top;
            break;
        case anchor_kind::kMargins: relative = 0; break;
        default: relative = 2; break;
        }
        // Packs the horizontal origin from bit 1, the vertical origin from bit 3 and the constant
        // 2 from bit 5. Page gives 2 + 8 + 64 = 0x4A, margins 0x40, and the column and paragraph
        // case 4 + 16 + 64 = 0x54.
        const WORD flags = static_cast<WORD>((relative == 2 ? 2 : relative) << 1 | relative << 3 | 2 << 5);
        // Falls back to consecutive ids when no drawing group has filled frameSpids.
        written += WriteDWord(ar, i < frameSpids.size() ? frameSpids[i] : static_cast<DWORD>(1026 + i));
        written += WriteDWord(ar, static_cast<DWORD>(x)) + WriteDWord(ar, static_cast<DWORD>(y));
        written += WriteDWord(ar, static_cast<DWORD>(x + frame.GetWidth(FALSE)));
        written += WriteDWord(ar, static_cast<DWORD>(y + frame.GetHeight(FALSE)));
        written += WriteWord(ar, flags) + WriteDWord(ar, 0);
    }
    return written;
}

int KVWordWriter::WriteDataStreamItems(CArchive& ar)
{
    int written = 0;
    // Two separate cursors: each item uses up the next entry of its own kind, so dataItems must
    // list pictures and property lists in the order in which they were collected.
    size_t overflow = 0, picture = 0;
    for (const KVWordDataItem& item : dataItems) {
        if (item.picture) {
            if (picture >= inlinePictures.size())
                continue;
            KVWordInlinePicture& p = inlinePictures[picture];
            const DWORD d = static_cast<DWORD>(p.picture.data.size());
            // The total length has to be set before the descriptor is written, as it covers the
            // shape and BLIP that follow. A 1000-byte PNG gives 1193 and a metafile 1226; the 33
            // bytes between them are the longer metafile BLIP header, 58 against 25.
            p.picf.lcb = d + (p.picture.IsMetafile() ? 226 : 193);
            p.picf.cbHeader = static_cast<WORD>(KVWordPicture::kSize);
            p.picf.mm = 100;
            written += p.picf.Write(ar);
            KVOfficeArtBuilder shape;
            shape.OpenSpContainer();
            shape.AddShape(75, static_cast<DWORD>(1025 + picture), kAnchorAndType);
            shape.AddOptFrom({{0x0104, 1, 0, static_cast<DWORD>(pictureCounter++)}, {0x01FF, 0, 0, 0x00080000}});
            shape.AddClientAnchor(0);
            written += shape.Write(ar);
            KVOfficeArtBuilder store;
            store.AddBlipEntryWithBlip(p.picture);
            written += store.Write(ar);
            ++picture;
        } else {
            // A negative size counts as 0, and a size beyond the remaining bytes is cut. With 10
            // bytes collected, items of 6 and 8 write 6 and then 4.
            const size_t size = std::min<size_t>(static_cast<size_t>(std::max<LONG>(item.size, 0)),
                                                 dataOverflow.size() - std::min(overflow, dataOverflow.size()));
            if (size)
                ar.Write(dataOverflow.data() + overflow, static_cast<UINT>(size));
            overflow += size;
            written += static_cast<int>(size);
        }
    }
    return written;
}

int KVWordWriter::WriteDelayedBlips(CArchive& ar, DWORD offset)
{
    int written = 0;
    delayedOffsets.clear();
    for (const KVWordExportPicture& p : blipPictures) {
        // Keeps the start of each BLIP, in blipPictures order. The running offset must grow by
        // exactly the bytes written, or every later start would be wrong.
        delayedOffsets.push_back(offset);
        const DWORD n = static_cast<DWORD>(p.data.size());
        written += WriteDWord(ar, static_cast<DWORD>(BlipInstance(p.kind)) * 16 + 65536u * BlipRecordType(p.kind));
        if (p.IsMetafile()) {
            // The length excludes the 8-byte record header: 16 + 4 + 16 + 8 + 4 + 2 = 50 bytes
            // come before the data, hence the step of n + 58 below.
            written += WriteDWord(ar, n + 50) + WriteDWord(ar, offset) + WriteZeroBytes(ar, 12);
            written += WriteDWord(ar, p.uncompressedSize);
            for (LONG v : {p.bounds.left, p.bounds.top, p.bounds.right, p.bounds.bottom})
                written += WriteDWord(ar, static_cast<DWORD>(v));
            written += WriteDWord(ar, 0) + WriteDWord(ar, 0) + WriteDWord(ar, n);
            ar << BYTE{0} << BYTE{0xFE};
            written += 2;
            offset += n + 58;
        } else {
            // Here only 16 zero bytes and one tag byte precede the data, so the length is n + 17
            // and the step n + 25.
            written += WriteDWord(ar, n + 17) + WriteZeroBytes(ar, 16);
            ar << BYTE{0xFF};
            written += 1;
            offset += n + 25;
        }
        if (n)
            ar.Write(p.data.data(), n);
        written += static_cast<int>(n);
    }
    return written;
}
