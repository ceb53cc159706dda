/*
 * Turns a picture name into a type code, the code into a codec table, and runs that table's
 * reader. LoadPictureFile and LoadPictureFromMemory only work out the type; both end in
 * LoadPictureByType, which calls the file or memory slot, releases the table and reduces 16- and
 * 32-bit results to 24 bits. Exceptions from a reader stop there and become a null result with the
 * error flag set.
 */
#include "imaging/codecs/KVDibPalette.h"

#include <new>
#include <string>

#include "imaging/codecs/KVPictureCodec.h"
#include "imaging/codecs/PictureKinds.h"
#include "platform/base/Exceptions.h"
#include "imaging/pixels/PictureServices.h"

KVDibPalette theDibPalette;

namespace {
// Only the start of the text is compared, so "bmpx" also matches "bmp". The prefix must be plain
// ASCII, as each char is widened to one UTF-16 unit.
bool StartsWith(const std::u16string& text, const char* prefix)
{
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || text[i] != char16_t(prefix[i]))
            return false;
    return true;
}

// Three type codes share the BMP codec. MSP, WMF and EMF have codes but no codec here, so they end
// as null just like an unknown type.
KVPictureCodec* CodecForType(int type)
{
    switch (type) {
    case kPictureBmp:
    case kPictureClp:
    case kPictureIcoCut: return CreateBmpCodec();
    case kPictureGif: return CreateGifCodec();
    case kPictureJpeg: return CreateJpegCodec();
    case kPicturePng: return CreatePngCodec();
    default: return nullptr;
    }
}
}  // namespace

int PictureTypeFromExtension(LPCTSTR name)
{
    if (!name)
        return kPictureUnknown;
    std::u16string text(name);
    size_t dot = text.rfind(u'.');
    std::u16string ext = dot == std::u16string::npos ? text : text.substr(dot + 1);
    // Only A to Z are folded, so the result does not depend on the locale: "Photo.JPG" gives "jpg"
    // and kPictureJpeg.
    for (auto& c : ext)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    if (StartsWith(ext, "bmp"))
        return kPictureBmp;
    if (StartsWith(ext, "clp"))
        return kPictureClp;
    if (StartsWith(ext, "ico") || StartsWith(ext, "cut"))
        return kPictureIcoCut;
    if (StartsWith(ext, "msp"))
        return kPictureMsp;
    if (StartsWith(ext, "gif"))
        return kPictureGif;
    if (StartsWith(ext, "jpg") || StartsWith(ext, "jpeg"))
        return kPictureJpeg;
    if (StartsWith(ext, "png"))
        return kPicturePng;
    if (StartsWith(ext, "wmf"))
        return kPictureWmf;
    if (StartsWith(ext, "emf"))
        return kPictureEmf;
    return kPictureUnknown;
}

CString LowerPictureExtension(LPCTSTR name)
{
    if (!name)
        return CString();
    std::u16string text(name);
    const size_t dot = text.rfind(u'.');
    const size_t slash = text.find_last_of(u"\\/");
    // A dot before the last slash belongs to a folder: "a.b/photo" has no extension, while
    // "a.b/photo.PNG" gives "png".
    if (dot == std::u16string::npos || (slash != std::u16string::npos && slash > dot))
        return CString();
    std::u16string ext = text.substr(dot + 1);
    for (auto& c : ext)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return CString(std::move(ext));
}

bool IsReadablePictureName(LPCTSTR name)
{
    static constexpr const char16_t* kReadable[] = {u"bmp", u"clp", u"ico", u"cut", u"gif", u"jpg", u"jpeg", u"png"};
    const CString ext = LowerPictureExtension(name);
    // The whole extension must match here, which is stricter than the prefix test in
    // PictureTypeFromExtension. The codec lookup then refuses a listed name whose type has no
    // reader.
    for (const char16_t* readable : kReadable)
        if (ext == CString(readable))
            return CodecForType(PictureTypeFromExtension(name)) != nullptr;
    return false;
}

PackedDib KVDibPalette::LoadPictureByType(LPCTSTR path, int type, KVPictureLoadInfo* info, HLOCAL memory)
{
    // kPictureUnknown is -1, so names with an unrecognised extension stop here.
    if ((!path && !memory) || type < 0)
        return nullptr;
    KVPictureCodec* codec = CodecForType(type);
    if (!codec)
        return nullptr;
    m_loadError = 0;
    PackedDib dib = nullptr;
    try {
        // Memory takes precedence over the path, and an empty slot counts as a failed load.
        if (memory)
            dib = codec->LoadFromMemory ? codec->LoadFromMemory(memory, info) : nullptr;
        else
            dib = codec->LoadFile ? codec->LoadFile(path, info) : nullptr;
    } catch (CException&) {
        m_loadError = 1;
        // Each way out after the lookup releases the table exactly once.
        codec->Release(codec);
        return nullptr;
    } catch (const std::bad_alloc&) {
        // The readers' own scratch memory ran out: the same as the library's memory exception.
        m_loadError = 1;
        codec->Release(codec);
        return nullptr;
    }
    codec->Release(codec);
    if (dib) {
        WORD bits = DibHeader(dib).biBitCount;
        if (bits == 16 || bits == 32) {
            // The converted copy replaces the original, which is freed here. If the conversion
            // yields nothing, the original goes to the caller in its own depth.
            if (PackedDib copy = ConvertDirectColorDibTo24Bit(dib)) {
                LocalFree(dib);
                return copy;
            }
        }
    }
    return dib;
}

PackedDib KVDibPalette::LoadPictureFile(LPCTSTR path, LPCTSTR typeName, KVPictureLoadInfo* info)
{
    // An empty typeName counts as none. A path "scan.tmp" with typeName "x.png" is read as PNG.
    int type = PictureTypeFromExtension(typeName && *typeName ? typeName : path);
    return LoadPictureByType(path, type, info, nullptr);
}

PackedDib KVDibPalette::LoadPictureFromMemory(HLOCAL memory, LPCTSTR name, KVPictureLoadInfo* info)
{
    if (!name)
        return nullptr;
    return LoadPictureByType(nullptr, PictureTypeFromExtension(name), info, memory);
}

int KVDibPalette::GetSavePictureFilter(TCHAR* buffer)
{
    if (buffer)
        buffer[0] = 0;
    return 0;
}

// Nothing is freed, so a static table such as the PNG one can be released after each load and
// handed out again.
BOOL ReleasePictureCodec(KVPictureCodec* codec) { return codec ? TRUE : FALSE; }

KVDibPalette::~KVDibPalette() { ReleasePalette(this); }
