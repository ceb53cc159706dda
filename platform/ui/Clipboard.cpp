#include "platform/ui/Clipboard.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/base/CodePage.h"
#include "platform/gdi/DibTypes.h"
#include "platform/gdi/GdiQt.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WindowInternal.h"

namespace {
constexpr const char* kCp949Text = "text/plain;charset=cp949";
constexpr const char* kPlainText = "text/plain";
constexpr const char* kDib = "image/bmp";

struct Registered {
    std::u16string name;
    std::string mime;
};
std::vector<Registered>& RegisteredFormats()
{
    static std::vector<Registered> formats;
    return formats;
}

std::string MimeOf(UINT format)
{
    switch (format) {
    case CF_TEXT: return kCp949Text;
    case CF_UNICODETEXT: return kPlainText;
    case CF_DIB:
    case CF_BITMAP: return kDib;
    default:
        if (format >= 0xC000 && format - 0xC000 < RegisteredFormats().size())
            return RegisteredFormats()[format - 0xC000].mime;
        return std::string();
    }
}

// A packed DIB of the image: a 24-bit bottom-up bitmap.
std::vector<BYTE> PackedDibOf(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width(), h = image.height();
    const int64_t rowBytes = DibRowBytes(w, 24);
    std::vector<BYTE> bytes(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(rowBytes * h), 0);
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = h;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(rowBytes * h);
    std::memcpy(bytes.data(), &header, sizeof header);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - y));
        BYTE* dst = bytes.data() + sizeof header + static_cast<size_t>(rowBytes * y);
        for (int x = 0; x < w; ++x) {
            dst[3 * x] = static_cast<BYTE>(qBlue(src[x]));
            dst[3 * x + 1] = static_cast<BYTE>(qGreen(src[x]));
            dst[3 * x + 2] = static_cast<BYTE>(qRed(src[x]));
        }
    }
    return bytes;
}

// A BMP file from a packed DIB (file header in front), checked against its own sizes.
QByteArray BmpFileOf(const std::vector<BYTE>& dib)
{
    if (dib.size() < sizeof(BITMAPINFOHEADER))
        return QByteArray();
    BITMAPINFOHEADER header;
    std::memcpy(&header, dib.data(), sizeof header);
    if (header.biSize < sizeof header || header.biSize > dib.size())
        return QByteArray();
    uint64_t colours = header.biClrUsed;
    if (colours == 0 && header.biBitCount <= 8)
        colours = 1ull << header.biBitCount;
    const uint64_t masks = header.biCompression == BI_BITFIELDS ? 12 : 0;
    const uint64_t offset = 14 + header.biSize + masks + colours * 4;
    if (offset > 14 + dib.size())
        return QByteArray();
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    const uint32_t total = static_cast<uint32_t>(14 + dib.size());
    const uint32_t bits = static_cast<uint32_t>(offset);
    std::memcpy(file.data() + 2, &total, 4);
    std::memcpy(file.data() + 10, &bits, 4);
    file.append(reinterpret_cast<const char*>(dib.data()), static_cast<qsizetype>(dib.size()));
    return file;
}

// What the program put on the clipboard: rendered bytes by format, and the formats still to be
// rendered by the owner.
class OwnedMimeData : public QMimeData {
public:
    ~OwnedMimeData() override;

    std::map<UINT, std::vector<BYTE>> rendered;
    std::vector<UINT> announced;
    HWND owner = nullptr;

    bool Holds(UINT format) const
    {
        return rendered.count(format) || std::find(announced.begin(), announced.end(), format) != announced.end();
    }
    // Asks the owner for a format it announced.
    const std::vector<BYTE>* Render(UINT format);

    QStringList formats() const override
    {
        QStringList list;
        std::vector<UINT> all = announced;
        for (auto& [f, b] : rendered)
            all.push_back(f);
        for (UINT f : all) {
            const QString mime = QString::fromStdString(MimeOf(f));
            if (!mime.isEmpty() && !list.contains(mime))
                list << mime;
            if ((f == CF_DIB || f == CF_BITMAP) && !list.contains("application/x-qt-image"))
                list << "application/x-qt-image";
        }
        return list;
    }
    bool hasFormat(const QString& mime) const override { return formats().contains(mime); }

protected:
    QVariant retrieveData(const QString& mime, QMetaType type) const override;
};

struct ClipboardState {
    HWND openedBy = nullptr;
    bool open = false;
    OwnedMimeData* building = nullptr;  // between EmptyClipboard and CloseClipboard
    OwnedMimeData* published = nullptr; // what Qt's clipboard holds from us
    OwnedMimeData* rendering = nullptr; // the data a WM_RENDERFORMAT answers into
    std::vector<HANDLE> handedOut;      // GetClipboardData's blocks
    ~ClipboardState()
    {
        for (HANDLE h : handedOut)
            LocalFree(h);
        delete building;
    }
};
ClipboardState& State()
{
    static ClipboardState state;
    return state;
}

OwnedMimeData::~OwnedMimeData()
{
    ClipboardState& s = State();
    if (s.published == this) {
        s.published = nullptr;
        // The clipboard has changed hands: its owner lets go of what it offered.
        if (ui_internal::IsLive(owner))
            ui_internal::Dispatch(owner, WM_DESTROYCLIPBOARD, 0, 0);
    }
}

const std::vector<BYTE>* OwnedMimeData::Render(UINT format)
{
    // A bitmap is kept as the DIB it was turned into.
    const UINT kept = format == CF_BITMAP ? CF_DIB : format;
    auto it = rendered.find(kept);
    if (it != rendered.end())
        return &it->second;
    if (!Holds(format) || !ui_internal::IsLive(owner))
        return nullptr;
    ClipboardState& s = State();
    OwnedMimeData* outer = s.rendering;
    s.rendering = this;
    ui_internal::Dispatch(owner, WM_RENDERFORMAT, format, 0);
    s.rendering = outer;
    it = rendered.find(kept);
    return it == rendered.end() ? nullptr : &it->second;
}

QVariant OwnedMimeData::retrieveData(const QString& mime, QMetaType) const
{
    auto* self = const_cast<OwnedMimeData*>(this);
    const std::string m = mime.toStdString();
    if (m == kPlainText) {
        if (const auto* b = self->Render(CF_UNICODETEXT)) {
            std::u16string text(reinterpret_cast<const char16_t*>(b->data()), b->size() / 2);
            text = text.substr(0, text.find(u'\0'));
            return QString::fromStdU16String(text);
        }
        if (const auto* b = self->Render(CF_TEXT)) {
            std::string bytes(b->begin(), b->end());
            bytes = bytes.substr(0, bytes.find('\0'));
            return QString::fromStdU16String(Cp949ToUtf16(bytes));
        }
        return QVariant();
    }
    if (m == "application/x-qt-image" || m == kDib) {
        // A DIB, or else a bitmap, both travel as the same image.
        const auto* b = self->Render(CF_DIB);
        if (!b)
            b = self->Render(CF_BITMAP);
        if (!b)
            return QVariant();
        const QByteArray file = BmpFileOf(*b);
        if (m == kDib)
            return file;
        QImage image;
        image.loadFromData(file, "BMP");
        return image;
    }
    for (UINT f = 0xC000; f - 0xC000 < RegisteredFormats().size(); ++f)
        if (MimeOf(f) == m) {
            const auto* b = self->Render(f);
            return b ? QByteArray(reinterpret_cast<const char*>(b->data()), static_cast<qsizetype>(b->size())) : QVariant();
        }
    if (m == kCp949Text) {
        const auto* b = self->Render(CF_TEXT);
        return b ? QByteArray(reinterpret_cast<const char*>(b->data()), static_cast<qsizetype>(b->size())) : QVariant();
    }
    return QVariant();
}

QClipboard* SystemClipboard() { return QGuiApplication::clipboard(); }

HANDLE BlockOf(const void* data, size_t size)
{
    HANDLE h = LocalAlloc(LMEM_FIXED, size);
    if (h && size)
        std::memcpy(h, data, size);
    return h;
}

// The clipboard's data in a format, from what another program put there; empty when it has
// none that converts without loss.
std::vector<BYTE> ForeignData(const QMimeData* data, UINT format)
{
    std::vector<BYTE> out;
    if (!data)
        return out;
    auto bytesOf = [&out](const QByteArray& a) { out.assign(a.begin(), a.end()); };
    switch (format) {
    case CF_UNICODETEXT:
        if (data->hasText()) {
            const std::u16string text = data->text().toStdU16String();
            out.resize((text.size() + 1) * 2);
            std::memcpy(out.data(), text.c_str(), out.size());
        }
        break;
    case CF_TEXT:
        if (data->hasFormat(kCp949Text)) {
            bytesOf(data->data(kCp949Text));
            out.push_back(0);
        } else if (data->hasText()) {
            const std::u16string text = data->text().toStdU16String();
            const std::string bytes = Utf16ToCp949(text);
            if (Cp949ToUtf16(bytes) == text)  // only text the code page holds whole
                out.assign(bytes.c_str(), bytes.c_str() + bytes.size() + 1);
        }
        break;
    case CF_DIB:
        if (data->hasImage())
            out = PackedDibOf(qvariant_cast<QImage>(data->imageData()));
        break;
    default: {
        const std::string mime = MimeOf(format);
        if (!mime.empty() && data->hasFormat(QString::fromStdString(mime)))
            bytesOf(data->data(QString::fromStdString(mime)));
        break;
    }
    }
    return out;
}

OwnedMimeData* OursOnClipboard()
{
    ClipboardState& s = State();
    if (!s.published || !QGuiApplication::instance())
        return nullptr;
    return SystemClipboard()->mimeData() == s.published ? s.published : nullptr;
}
}  // namespace

UINT RegisterClipboardFormatW(LPCTSTR name)
{
    if (!name || !*name)
        return 0;
    auto& formats = RegisteredFormats();
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i].name == name)
            return static_cast<UINT>(0xC000 + i);
    std::string mime = "application/x-melvar-";
    for (const char16_t* p = name; *p; ++p) {
        const char16_t c = *p;
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            mime.push_back(static_cast<char>(c));
        else if (c >= u'A' && c <= u'Z')
            mime.push_back(static_cast<char>(c - u'A' + u'a'));
        else
            mime.push_back('-');
    }
    formats.push_back(Registered{name, mime});
    return static_cast<UINT>(0xC000 + formats.size() - 1);
}

const char* ClipboardFormatMimeType(UINT format)
{
    static std::map<UINT, std::string> names;
    return (names[format] = MimeOf(format)).c_str();
}

BOOL OpenClipboard(HWND owner)
{
    ui_internal::EnsureApplication();
    ClipboardState& s = State();
    if (s.open && s.openedBy != owner)
        return FALSE;
    s.open = true;
    s.openedBy = owner;
    for (HANDLE h : s.handedOut)
        LocalFree(h);
    s.handedOut.clear();
    return TRUE;
}

BOOL CloseClipboard()
{
    ClipboardState& s = State();
    if (!s.open)
        return FALSE;
    s.open = false;
    if (s.building) {
        OwnedMimeData* data = s.building;
        s.building = nullptr;
        s.published = data;
        SystemClipboard()->setMimeData(data);  // Qt owns it now and deletes the previous one
    }
    return TRUE;
}

BOOL EmptyClipboard()
{
    ClipboardState& s = State();
    if (!s.open)
        return FALSE;
    // The current owner lets go of its data first.
    if (OwnedMimeData* ours = OursOnClipboard())
        if (ui_internal::IsLive(ours->owner)) {
            HWND old = ours->owner;
            ours->owner = nullptr;
            ui_internal::Dispatch(old, WM_DESTROYCLIPBOARD, 0, 0);
        }
    delete s.building;
    s.building = new OwnedMimeData;
    s.building->owner = s.openedBy;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    ClipboardState& s = State();
    OwnedMimeData* target = s.rendering ? s.rendering : s.building;
    if (!target || format == 0) {
        return nullptr;
    }
    if (!data) {
        if (!target->Holds(format))
            target->announced.push_back(format);
        return nullptr;
    }
    std::vector<BYTE> bytes;
    if (format == CF_BITMAP) {
        QImage* image = GdiBitmapImage(static_cast<HBITMAP>(data));
        if (!image)
            return nullptr;
        bytes = PackedDibOf(*image);
        DeleteObject(static_cast<HBITMAP>(data));
        // Kept as a DIB, which answers for the bitmap too.
        std::erase(target->announced, CF_BITMAP);
        format = CF_DIB;
    } else {
        const auto* p = static_cast<const BYTE*>(data);
        bytes.assign(p, p + LocalSize(data));
        LocalFree(data);
    }
    target->rendered[format] = std::move(bytes);
    std::erase(target->announced, format);
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    ClipboardState& s = State();
    if (!s.open)
        return nullptr;
    std::vector<BYTE> bytes;
    if (format == CF_BITMAP) {
        // Bitmaps are given only; asking for one still has it rendered now.
        if (OwnedMimeData* ours = OursOnClipboard())
            ours->Render(CF_BITMAP);
        return nullptr;
    }
    if (OwnedMimeData* ours = OursOnClipboard()) {
        if (const auto* b = ours->Render(format))
            bytes = *b;
        else if (format == CF_TEXT || format == CF_UNICODETEXT) {
            // The one text format the owner gave serves as the other, as the system converts.
            const UINT other = format == CF_TEXT ? CF_UNICODETEXT : CF_TEXT;
            if (ours->Holds(other)) {
                QMimeData plain;
                plain.setText(ours->text());
                bytes = ForeignData(&plain, format);
            }
        }
    } else {
        bytes = ForeignData(SystemClipboard()->mimeData(), format);
    }
    if (bytes.empty())
        return nullptr;
    HANDLE h = BlockOf(bytes.data(), bytes.size());
    if (h)
        s.handedOut.push_back(h);
    return h;
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    ui_internal::EnsureApplication();
    if (OwnedMimeData* ours = OursOnClipboard()) {
        if (ours->Holds(format))
            return TRUE;
        return (format == CF_TEXT || format == CF_UNICODETEXT) &&
               (ours->Holds(CF_TEXT) || ours->Holds(CF_UNICODETEXT));
    }
    const QMimeData* data = SystemClipboard()->mimeData();
    if (!data)
        return FALSE;
    switch (format) {
    case CF_UNICODETEXT: return data->hasText();
    case CF_DIB: return data->hasImage();
    case CF_TEXT: return !ForeignData(data, CF_TEXT).empty();
    default: {
        const std::string mime = MimeOf(format);
        return !mime.empty() && data->hasFormat(QString::fromStdString(mime));
    }
    }
}

HWND GetClipboardOwner()
{
    OwnedMimeData* ours = OursOnClipboard();
    return ours && ui_internal::IsLive(ours->owner) ? ours->owner : nullptr;
}
