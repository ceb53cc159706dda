/*
 * Finds the kind code of a picture in two independent ways: from its name, by a table of extension
 * prefixes, or from its data, by known signatures. Both give -1 when nothing matches, so a caller
 * can try one after the other.
 */
#include "filters/hwp/HwpPictureKinds.h"

#include <cstring>

namespace {

// One row of the extension table. The key must be lower case, because the name's extension is
// lowered before the comparison.
struct ExtensionKind {
    const char16_t* key;
    int kind;
};

// In the order they are tried: a longer key never comes after a shorter one it begins with
// being wrong for it ("tif" and "tiff" give the same kind).
constexpr ExtensionKind kExtensions[] = {
    {u"bmp", 0},   {u"clp", 1},  {u"ico", 2},  {u"cut", 2},  {u"msp", 4},  {u"gif", 7},
    {u"gx2", 8},   {u"iff", 9},  {u"img", 10}, {u"jpg", 11}, {u"jpeg", 11}, {u"mac", 12},
    {u"pcd", 13},  {u"pct", 14}, {u"pict", 14}, {u"pcx", 15}, {u"dcx", 16}, {u"png", 18},
    {u"psd", 19},  {u"ras", 20}, {u"tga", 21}, {u"tif", 22}, {u"tiff", 22}, {u"wmf", 24},
    {u"emf", 23},  {u"wpg", 25}, {u"xbm", 26}, {u"xpm", 27}, {u"xwd", 28}, {u"ai", 29},
    {u"eps", 6},   {u"cdr", 30}, {u"cgm", 31}, {u"ctm", 32}, {u"cmx", 33}, {u"dsf", 34},
    {u"dxf", 5},   {u"gp4", 35}, {u"hgl", 36}, {u"hpg", 36}, {u"pdf", 37}, {u"ppt", 38},
};

}  // namespace

int PictureKindFromExtension(const CString& name)
{
    const int dot = name.ReverseFind(u'.');
    // Without a dot the whole name counts as the extension, so a bare "jpg" gives 11.
    CString extension = dot >= 0 ? name.Mid(dot + 1) : name;
    extension = extension.Left(9);
    extension.MakeLower();
    for (const ExtensionKind& entry : kExtensions) {
        const int length = static_cast<int>(std::char_traits<char16_t>::length(entry.key));
        // The first row whose key begins the extension wins, and extra characters are ignored:
        // "aiff" gives 29 through "ai", not 9 through "iff".
        if (extension.GetLength() >= length && extension.Left(length) == entry.key)
            return entry.kind;
    }
    return -1;
}

int PictureKindFromData(const BYTE* data, size_t size)
{
    if (!data || size == 0)
        return -1;
    // "GIF8" before the first zero byte.
    const void* zero = std::memchr(data, 0, size);
    // Without a zero byte the whole data is searched. The mark may stand anywhere in this stretch,
    // and it is tried before the signatures below.
    const size_t text = zero ? static_cast<size_t>(static_cast<const BYTE*>(zero) - data) : size;
    // Writing the bound as i + 4 <= text avoids an unsigned underflow when fewer than four bytes
    // are there.
    for (size_t i = 0; i + 4 <= text; ++i)
        if (std::memcmp(data + i, "GIF8", 4) == 0)
            return 7;
    // A JPEG file starts with the marker FF D8, and the next marker begins with FF.
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return 11;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return 0;
    // "II" and "MM" are the byte order marks of TIFF; the number after them is not checked.
    if (size >= 2 && data[0] == data[1] && (data[0] == 'I' || data[0] == 'M'))
        return 22;
    if (size >= 4 && data[0] == 0x89 && data[1] == 0x50 && data[2] == 0x4E && data[3] == 0x47)
        return 18;
    // These four bytes are the key of a placeable metafile, so a WMF without that header is not
    // recognised here.
    if (size >= 4 && data[0] == 0xD7 && data[1] == 0xCD && data[2] == 0xC6 && data[3] == 0x9A)
        return 24;
    return -1;
}
