// HWP 3.0 import: the face names and styles at the start of the body and the extra information
// blocks after the text.
#include "docmodel/KVContents.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFieldKinds.h"
#include "docmodel/KVFrameList.h"
#include "filters/hwp/HwpCodes.h"
#include "filters/hwp/HwpPictureFrames.h"
#include "filters/hwp/HwpPictureKinds.h"
#include "imaging/KVImgStack.h"
#include "filters/hwp/KVHwp3Reader.h"

namespace {

// A Korean face name shorter than this is dropped.
constexpr int kShortestKoreanFace = 2;
constexpr int kKoreanGroup = 0;
constexpr int kLatinGroup = 1;
// The kinds of link a target of block 3 gives its field.
constexpr DWORD kWebLink = 2;
constexpr DWORD kOtherLink = 3;

}  // namespace

BOOL KVHwp3Reader::ReadFaceNames()
{
    std::vector<CString> korean;
    std::vector<CString> latin;
    for (int group = 0; group < hwp3::kFaceGroupCount; ++group) {
        const WORD count = ReadWord();
        if (m_readFailed)
            return FALSE;
        if (group != kKoreanGroup && group != kLatinGroup) {
            const LONGLONG bytes = LONGLONG{count} * hwp3::kFaceNameSize;
            if (Skip(bytes) != bytes)
                return FALSE;
            continue;
        }
        for (WORD i = 0; i < count; ++i) {
            BYTE name[hwp3::kFaceNameSize];
            if (ReadBytes(name, sizeof name) != static_cast<LONGLONG>(sizeof name))
                return FALSE;
            CString face;
            HwpBytesToString(face, name, 0, sizeof name);
            if (group == kLatinGroup)
                latin.push_back(face);
            else if (face.GetLength() >= kShortestKoreanFace)
                korean.push_back(face);
        }
    }
    m_koreanFaces = std::move(korean);
    m_latinFaces = std::move(latin);
    m_koreanFontIndexes.clear();
    m_latinFontIndexes.clear();
    return TRUE;
}

BOOL KVHwp3Reader::ReadStyles()
{
    const WORD count = ReadWord();
    if (m_readFailed)
        return FALSE;
    constexpr LONGLONG kShapes = hwp3::kStyleRecordSize - hwp3::kStyleNameSize;
    for (WORD i = 0; i < count; ++i) {
        BYTE name[hwp3::kStyleNameSize];
        if (ReadBytes(name, sizeof name) != static_cast<LONGLONG>(sizeof name) || Skip(kShapes) != kShapes)
            return FALSE;
        CString style;
        HwpBytesToString(style, name, 0, sizeof name);
        m_styleNames.push_back(style);
    }
    return TRUE;
}

int KVHwp3Reader::ReadExtraBlock()
{
    // After a cut text the bytes are no longer in step with the blocks.
    if (m_readFailed)
        return 0;
    const DWORD id = ReadDWord();
    const DWORD length = ReadDWord();
    if (m_readFailed || id > hwp3::extra_block::kLastKnown)
        return 0;
    if (id == hwp3::extra_block::kEnd && length == 0)
        return 0;
    if (id == hwp3::extra_block::kPicture && length >= 32 && length - 32 <= BytesLeft()) {
        BYTE name[hwp3::extra_block::kPictureNameSize];
        BYTE type[hwp3::extra_block::kPictureTypeSize];
        std::vector<BYTE> data(length - 32);
        if (ReadBytes(name, sizeof name) != static_cast<LONGLONG>(sizeof name) ||
            ReadBytes(type, sizeof type) != static_cast<LONGLONG>(sizeof type) ||
            (!data.empty() && ReadBytes(data.data(), static_cast<LONGLONG>(data.size())) != static_cast<LONGLONG>(data.size())))
            return 0;
        CString pictureName;
        HwpBytesToString(pictureName, name, 0, sizeof name);
        const int kind = PictureKindFromData(data.data(), data.size());
        // Metafiles are not taken into the picture store.
        if (kind != 23 && kind != 24)
            if (KVFrame* frame = FindPictureFrameByName(*m_body->m_bodyFrames, pictureName))
                AttachPictureBytes(frame, m_body->m_imageStack.get(), pictureName, data, kind);
        return 1;
    }
    if (id == hwp3::extra_block::kHyperlinks)
        return ReadHyperlinkTargets(length);
    // OLE objects (block 2) are not kept: nothing would read them again. The others carry
    // nothing the document shows.
    return Skip(length) == LONGLONG{length} ? 1 : 0;
}

int KVHwp3Reader::ReadHyperlinkTargets(DWORD length)
{
    // One entry for each link field, in the order of the fields, as far as the block holds them.
    DWORD left = length;
    KVFieldArray& fields = *m_body->m_fields;
    for (int i = 0; i < fields.GetSize() && left >= hwp3::kHyperlinkEntrySize; ++i) {
        auto* link = dynamic_cast<KVField_Hyper*>(fields.GetAt(i));
        if (!link || link->GetKind() != KVField_Hyper::kRecordTag ||
            link->m_string1.Find(hwp3::extra_block::kHyperlinkFieldName) != 0)
            continue;
        BYTE bytes[hwp3::kHyperlinkEntrySize];
        if (ReadBytes(bytes, sizeof bytes) != static_cast<LONGLONG>(sizeof bytes))
            return 0;
        left -= hwp3::kHyperlinkEntrySize;
        ByteReader r(bytes, sizeof bytes);
        const hwp3::HyperlinkEntry entry = hwp3::HyperlinkEntry::Load(r);
        CString target;
        HwpBytesToString(target, entry.target, entry.TargetStart(), entry.TargetLength());
        const bool web = target.Find(u"http://") == 0 || target.Find(u"mailto:") == 0;
        if (web) {
            // A web or mail address is a link only where the entry says so.
            if (entry.linkKind != hwp3::HyperlinkEntry::kWebOrMailLink)
                continue;
            if (target.Find(u"http://") == 0 || target.Find(u"mailto://") == 0)
                link->m_linkOption = kWebLink;
            target.TrimLeft(u'"');
            target.TrimRight(u'"');
        } else {
            link->m_linkOption = kOtherLink;
        }
        link->m_link[0] = target;
    }
    return Skip(left) == LONGLONG{left} ? 1 : 0;
}
