// Pictures and embedded objects: picture frames are made with the names of their data while the
// body text is read; after it, the data is read from the "BinData" storage (or a linked file)
// and attached to the frames by name through the picture store.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "docmodel/FileNameServices.h"
#include "docmodel/KVContents.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "drawing/KVTemplate.h"
#include "filters/hwp/GzipImage.h"
#include "filters/hwp/HwpDrawingAttributes.h"
#include "filters/hwp/HwpFrames.h"
#include "filters/hwp/HwpPictureFrames.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "imaging/KVImgObj.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CFile.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageInterfaces.h"

namespace {

void Release(IUnknown* object)
{
    if (object)
        object->Release();
}

// A picture frame over the rectangle named after the bin-data entry, with an outline of code
// 200; the name goes to the reader's picture names.
KVFrame* NewBinDataFrame(KVHwp5Reader& reader, const RECT& rect, WORD number, KVTemplate*& outline)
{
    const CString name = reader.GetBinDataName(number);
    KVFrame* frame = reader.NewFrame(kHwpPictureFrameKind, rect, TRUE, FALSE);
    if (!frame)
        return nullptr;
    outline = HwpGiveOutline(frame, 200);
    reader.m_pictureNames.push_back(name);
    if (auto* picture = dynamic_cast<KVImgObj*>(frame))
        picture->SetFileName(name);
    return frame;
}

}  // namespace

CString KVHwp5Reader::GetBinDataName(int entry) const
{
    if (entry < 1)
        AfxThrowInvalidArgException();
    const Hwp5BinData& data = Hwp5TableAt(m_binData, static_cast<size_t>(entry - 1));
    if (data.kind == 0)
        return data.absolutePath;
    CString name;
    name.Format(u"BIN%04x.", static_cast<unsigned>(data.number));
    return name + data.extension;
}

KVFrame* KVHwp5Reader::ReadPicture(const RECT& componentRect)
{
    const DWORD borderColour = ReadDWord();
    const LONG thickness = ReadLong();
    ReadWord();
    const WORD lineType = ReadWord();
    for (int i = 0; i < 8 + 4; ++i)
        ReadLong();  // corners and cropping
    for (int i = 0; i < 4; ++i)
        ReadWord();  // inner margins
    ReadByte();
    ReadByte();
    ReadByte();
    const WORD number = ReadWord();
    if (number == 0xFFFF)
        return nullptr;
    KVTemplate* shape = nullptr;
    KVFrame* frame = NewBinDataFrame(*this, componentRect, number, shape);
    if (!frame)
        return nullptr;
    if (lineType != 0 && lineType != 0xFFFF)
        Hwp5SetPen(*shape, Hwp5LineStyle(lineType), Hwp5ThicknessTwips(thickness & 0xFF), borderColour);
    else
        Hwp5SetNoPen(*shape);
    return frame;
}

KVFrame* KVHwp5Reader::ReadOleObject(const RECT& componentRect)
{
    ReadDWord();  // attribute
    ReadLong();
    ReadLong();  // extents
    const WORD number = ReadWord();
    if (number == 0xFFFF)
        return nullptr;
    KVTemplate* shape = nullptr;
    KVFrame* frame = NewBinDataFrame(*this, componentRect, number, shape);
    if (frame)
        Hwp5SetNoPen(*shape);
    return frame;
}

BOOL KVHwp5Reader::ReadBinData()
{
    // Without "BinData" the stored pictures have no data, but linked ones may still be read.
    IStorage* storage = nullptr;
    if (!m_source || FAILED(m_source->OpenStorage(u"BinData", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                                  nullptr, 0, &storage)))
        storage = nullptr;
    BOOL ok = storage != nullptr;
    for (const CString& name : m_pictureNames) {
        std::vector<BYTE> bytes;
        if (IStream* stream = OpenSubStream(storage, name)) {
            std::vector<BYTE> raw;
            const BOOL read = ReadWholeStream(stream, raw);
            Release(stream);
            if (!read) {
                ok = FALSE;
                break;
            }
            if (m_compressed) {
                BYTE* inflated = nullptr;
                const DWORD size = raw.empty() ? 0 : InflateRawDeflate(raw.data(), raw.size(), &inflated);
                if (size == 0) {
                    std::free(inflated);
                    ok = FALSE;
                    break;
                }
                bytes.assign(inflated, inflated + size);
                std::free(inflated);
            } else {
                bytes = std::move(raw);
            }
            if (name.Find(u"OLE") >= 0) {
                CString temporary;
                if (!MakeTempFileName(temporary) || bytes.size() < 4)
                    break;
                {
                    CFile file;
                    if (!file.Open(temporary, CFile::modeCreate | CFile::modeWrite))
                        break;
                    file.Write(bytes.data() + 4, static_cast<UINT>(bytes.size() - 4));
                    file.Close();
                }
                bytes = ExtractOlePresentation(temporary);
                CFile::Remove(temporary);
            }
        } else {
            bytes = ReadLinkedPicture(name);
        }
        if (!bytes.empty())
            AttachPicture(name, std::move(bytes));
    }
    Release(storage);
    return ok;
}

std::vector<BYTE> KVHwp5Reader::ReadLinkedPicture(const CString& name) const
{
    // Only a link entry names a file; a stored entry missing from "BinData" stays without data.
    // The file is looked for by the link's path relative to the document, in its folder or
    // below: the absolute path a link also holds is the author's disk, not the reader's.
    for (const Hwp5BinData& entry : m_binData) {
        if (entry.kind != 0 || name.IsEmpty() || entry.absolutePath != name)
            continue;
        std::vector<BYTE> bytes = ReadLinkedPictureFile(entry.relativePath, m_documentFolder);
        if (!bytes.empty())
            return bytes;
    }
    return {};
}

std::vector<BYTE> KVHwp5Reader::ExtractOlePresentation(LPCTSTR path)
{
    std::vector<BYTE> result;
    IStorage* storage = nullptr;
    if (FAILED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage)) || !storage)
        return result;
    const char16_t presentation[] = u"\x0002OlePres000";
    const char16_t native[] = u"\x0001Ole10Native";
    struct Source {
        const char16_t* name;
        size_t skip;
    } const sources[] = {{presentation, 40}, {native, 4}, {u"CONTENTS", 0}};
    for (const Source& source : sources) {
        IStream* stream = OpenSubStream(storage, source.name);
        if (!stream)
            continue;
        std::vector<BYTE> bytes;
        const BOOL read = ReadWholeStream(stream, bytes);
        Release(stream);
        if (read && bytes.size() > source.skip)
            result.assign(bytes.begin() + static_cast<ptrdiff_t>(source.skip), bytes.end());
        break;
    }
    Release(storage);
    return result;
}

KVFrame* KVHwp5Reader::AttachPicture(const CString& name, std::vector<BYTE> bytes)
{
    KVFrame* frame = FindPictureFrameByName(*m_body->m_bodyFrames, name);
    return frame && AttachPictureBytes(frame, m_body->m_imageStack.get(), name, bytes) ? frame : nullptr;
}
