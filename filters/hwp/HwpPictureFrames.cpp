/*
 * Brings picture data and picture frames together: a frame is found by its file name, and bytes
 * are stored as its image. ReadLinkedPictureFile supplies the bytes of pictures kept outside the
 * document. Its empty result on failure can go straight to AttachPictureBytes, which then returns
 * FALSE.
 */
#include "filters/hwp/HwpPictureFrames.h"

#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "filters/hwp/HwpLinkedFiles.h"
#include "filters/hwp/HwpPictureKinds.h"
#include "imaging/KVImgObj.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CFile.h"

namespace {

// 256 MiB, which also keeps the length within the 32-bit count passed to Read.
constexpr ULONGLONG kMaxLinkedFile = 256ull << 20;
// Bounds the recursion of Find: the outer list has depth 0, and groups lying in a list of depth 16
// are not entered.
constexpr int kMaxGroupDepth = 16;

KVFrame* Find(KVFrameList& list, const CString& name, int depth)
{
    for (KVFrame* f = list.GetHead(); f; f = list.GetNext(f)) {
        if (f->m_kind == frame_kind::kGroup) {
            KVFrameList* members = f->GetMemberList();
            if (members && depth < kMaxGroupDepth)
                if (KVFrame* found = Find(*members, name, depth + 1))
                    return found;
            continue;
        }
        auto* picture = dynamic_cast<KVImgObj*>(f);
        // A frame that already has an image id is passed over even when its name matches.
        if (picture && picture->m_imageId == 0 && picture->m_fileName.CompareNoCase(name) == 0)
            return f;
    }
    return nullptr;
}

}  // namespace

KVFrame* FindPictureFrameByName(KVFrameList& list, const CString& name) { return Find(list, name, 0); }

BOOL AttachPictureBytes(KVFrame* frame, KVImgStack* images, const CString& name, const std::vector<BYTE>& bytes,
                        int kind)
{
    auto* picture = dynamic_cast<KVImgObj*>(frame);
    if (!picture || !images || bytes.empty())
        return FALSE;
    // A kind given by the caller wins, then the extension, then the bytes; the data is not
    // consulted when the extension is known.
    if (kind == -1)
        kind = PictureKindFromExtension(name);
    if (kind == -1)
        kind = PictureKindFromData(bytes.data(), bytes.size());
    size_t skip = 0;
    // Kind 0 is a bitmap. A first value of 40 is the size field of a BITMAPINFOHEADER, so such
    // data has no file header to skip. The size test also keeps LoadU32 inside the data.
    if (kind == 0 && bytes.size() >= 14 && LoadU32(bytes.data()) != 40)
        skip = 14;
    if (bytes.size() <= skip)
        return FALSE;
    const LONG id = picture->SetImageFromMemory(images, kind, bytes.data() + skip,
                                                static_cast<DWORD>(bytes.size() - skip), name);
    if (id <= 0)
        return FALSE;
    // The flags change only after the store has returned a positive id.
    frame->SetImageFlag(TRUE);
    picture->m_pictureFlags |= imgobj::kEmbedded;
    return TRUE;
}

std::vector<BYTE> ReadLinkedPictureFile(const CString& name, const CString& documentFolder)
{
    std::vector<BYTE> bytes;
    const CString path = ResolveLinkedFile(name, documentFolder);
    CFile file;
    if (path.IsEmpty() || !file.Open(path, CFile::modeRead | CFile::shareDenyWrite))
        return bytes;
    const ULONGLONG length = file.GetLength();
    if (length == 0 || length > kMaxLinkedFile)
        return bytes;
    bytes.resize(static_cast<size_t>(length));
    // A short read or unrecognised content empties the buffer, so partial data is not handed back.
    if (file.Read(bytes.data(), static_cast<UINT>(length)) != length ||
        PictureKindFromData(bytes.data(), bytes.size()) == -1)
        bytes.clear();
    return bytes;
}
