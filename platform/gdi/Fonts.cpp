// Fonts: a LOGFONTW becomes a Qt font through fontconfig. The handset's Korean face names are
// kept in the LOGFONTW and drawn with the installed Korean families that stand in for them.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>

#include <QFontDatabase>
#include <QHash>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QRawFont>

#include "platform/base/SymbolFaceChars.h"
#include "platform/gdi/FaceTraits.h"
#include "platform/gdi/FontEnumeration.h"
#include "platform/gdi/InstalledFamilies.h"
#include "platform/gdi/SpreadWork.h"
#include "platform/gdi/GdiInternal.h"

using namespace gdi;

// fontconfig keeps a few blocks of its configuration for the life of the process; the leak
// checker of the sanitizer builds is told so here, where fonts bring fontconfig in. The
// sanitizer runtime calls this hook when it starts; other builds never do.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

const QString kSerif = QStringLiteral("NanumMyeongjo");
const QString kSans = QStringLiteral("NanumGothic");
const QString kFixed = QStringLiteral("NanumGothicCoding");

struct FaceAlias {
    const char16_t* name;
    const QString* family;
};

// The handset faces and the families drawn for them. The fixed-pitch "체" forms all take the
// coding face, the only fixed-pitch Korean family installed.
const FaceAlias kAliases[] = {
    {u"바탕", &kSerif},      {u"Batang", &kSerif},      {u"궁서", &kSerif},
    {u"Gungsuh", &kSerif},   {u"명조", &kSerif},        {u"신명조", &kSerif},
    {u"굴림", &kSans},       {u"Gulim", &kSans},        {u"돋움", &kSans},
    {u"Dotum", &kSans},      {u"고딕", &kSans},         {u"System", &kSans},
    {u"바탕체", &kFixed},    {u"BatangChe", &kFixed},   {u"궁서체", &kFixed},
    {u"GungsuhChe", &kFixed}, {u"굴림체", &kFixed},     {u"GulimChe", &kFixed},
    {u"돋움체", &kFixed},    {u"DotumChe", &kFixed},
};

// The handset names reported by font enumeration, in their Korean form.
const char16_t* const kEnumeratedAliases[] = {u"바탕", u"바탕체", u"굴림", u"굴림체",
                                              u"돋움", u"돋움체", u"궁서", u"궁서체"};

QString FaceOf(const LOGFONTW& lf)
{
    int n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n])
        ++n;
    return QString::fromUtf16(lf.lfFaceName, n);
}

bool Installed(const QString& family)
{
    return HasFamily(family);
}

// The advances measured by the fonts deleted last, with the Qt font and symbol face they were
// measured with. The installed-font tables make and delete a font per face, and the handset
// faces share three families, so most of those fonts measure what another has measured.
struct KeptAdvances {
    QFont font;
    std::u16string symbolFace;
    std::unordered_map<char32_t, int> advances;
};
constexpr size_t kKeptAdvanceTables = 8;

std::deque<KeptAdvances>& KeptAdvanceTables()
{
    static auto* kept = new std::deque<KeptAdvances>;  // outlives the fonts deleted at exit
    return *kept;
}

void TakeKeptAdvances(FontObj* f)
{
    std::deque<KeptAdvances>& kept = KeptAdvanceTables();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->symbolFace == f->symbolFace && it->font == f->qfont) {
            f->advances = std::move(it->advances);
            kept.erase(it);
            return;
        }
}

}  // namespace

FontObj::~FontObj()
{
    if (advances.empty())
        return;
    std::deque<KeptAdvances>& kept = KeptAdvanceTables();
    kept.push_back(KeptAdvances{qfont, symbolFace, std::move(advances)});
    if (kept.size() > kKeptAdvanceTables)
        kept.pop_front();
}

QString gdi::MappedFamily(const QString& face, BYTE pitchAndFamily)
{
    for (const FaceAlias& a : kAliases)
        if (face.compare(QString::fromUtf16(a.name), Qt::CaseInsensitive) == 0)
            return *a.family;
    if (!face.isEmpty() && Installed(face))
        return face;
    if ((pitchAndFamily & 0x3) == FIXED_PITCH || (pitchAndFamily & 0xF0) == FF_MODERN)
        return kFixed;
    if ((pitchAndFamily & 0xF0) == FF_ROMAN)
        return kSerif;
    return kSans;
}

FontObj* gdi::MakeFont(const LOGFONTW& lf)
{
    FontObj* f = MakeFontMeasuredLater(lf);
    MeasureFont(f);
    return f;
}

FontObj* gdi::MakeFontMeasuredLater(const LOGFONTW& lf)
{
    auto* f = new FontObj;
    f->lf = lf;
    f->measured = false;
    Register(f);
    return f;
}

void gdi::MeasureFont(FontObj* f)
{
    if (!f || f->measured)
        return;
    f->measured = true;
    const LOGFONTW& lf = f->lf;
    EnsureGdiGuiApplication();
    const QString face = FaceOf(lf);
    f->family = MappedFamily(face, lf.lfPitchAndFamily);
    if (DrawsSymbolStandIns(face))
        f->symbolFace = face.toStdU16String();
    QFont q;
    // The Korean families follow so that a character the face lacks is never a box.
    q.setFamilies({f->family, kSans, kSerif});
    q.setStyleStrategy(lf.lfQuality == NONANTIALIASED_QUALITY ? QFont::NoAntialias
                                                              : QFont::PreferAntialias);
    q.setWeight(static_cast<QFont::Weight>(std::clamp<LONG>(lf.lfWeight ? lf.lfWeight : FW_NORMAL, 1, 1000)));
    q.setItalic(lf.lfItalic != 0);
    q.setUnderline(lf.lfUnderline != 0);
    q.setStrikeOut(lf.lfStrikeOut != 0);
    q.setKerning(false);
    // Negative heights give the character (em) height, positive ones the cell height.
    int em = 12;
    if (lf.lfHeight < 0) {
        em = static_cast<int>(std::min<int64_t>(-int64_t(lf.lfHeight), 4096));
    } else if (lf.lfHeight > 0) {
        QFont ref = q;
        ref.setPixelSize(100);
        QFontMetricsF fm(ref);
        double cell = fm.ascent() + fm.descent();
        em = static_cast<int>(std::lround(std::min<LONG>(lf.lfHeight, 4096) * 100.0 / std::max(cell, 1.0)));
    }
    f->em = std::max(1, em);
    q.setPixelSize(f->em);
    QFontMetricsF natural(q);
    f->korean = natural.inFont(QChar(0xAC00));
    f->fixedPitch = f->family == kFixed || QFontInfo(q).fixedPitch();
    int naturalAve = f->korean ? (f->em + 1) / 2 : std::max(1, static_cast<int>(std::lround(natural.averageCharWidth())));
    if (lf.lfWidth > 0 && lf.lfWidth != naturalAve) {
        int stretch = static_cast<int>(std::lround(lf.lfWidth * 100.0 / naturalAve));
        q.setStretch(std::clamp(stretch, 1, 4000));
    }
    f->qfont = q;
    QFontMetricsF fm(q);
    f->ascent = static_cast<int>(std::ceil(fm.ascent()));
    f->descent = static_cast<int>(std::ceil(fm.descent()));
    f->aveWidth = lf.lfWidth > 0 ? lf.lfWidth : naturalAve;
    f->maxWidth = static_cast<int>(std::ceil(fm.maxWidth()));
    TakeKeptAdvances(f);
}

int gdi::CharAdvance(FontObj* font, char32_t c)
{
    auto it = font->advances.find(c);
    if (it != font->advances.end())
        return it->second;
    QFontMetricsF fm(font->qfont);
    char32_t one[1] = {DrawnCode(font, c)};
    int w = static_cast<int>(std::lround(fm.horizontalAdvance(QString::fromUcs4(one, 1))));
    font->advances.emplace(c, w);
    return w;
}

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return nullptr;
    return MakeFont(*font);
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                  DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR face)
{
    LOGFONTW lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    for (int i = 0; face && i < LF_FACESIZE - 1 && face[i]; ++i)
        lf.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&lf);
}

namespace {
BYTE FamilyBitsOf(bool fixedPitch, const QString& family)
{
    if (fixedPitch)
        return FF_MODERN;
    return family == kSerif ? FF_ROMAN : FF_SWISS;
}
BYTE FamilyBits(const FontObj* f) { return FamilyBitsOf(f->fixedPitch, f->family); }

void FillMetrics(const FontObj* f, TEXTMETRICW& tm)
{
    tm = TEXTMETRICW{};
    tm.tmAscent = f->ascent;
    tm.tmDescent = f->descent;
    tm.tmHeight = f->ascent + f->descent;
    tm.tmInternalLeading = std::max(0, tm.tmHeight - f->em);
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = f->aveWidth;
    tm.tmMaxCharWidth = std::max(f->maxWidth, f->aveWidth);
    tm.tmWeight = f->lf.lfWeight ? f->lf.lfWeight : FW_NORMAL;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = f->lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = f->lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = f->lf.lfStrikeOut ? 1 : 0;
    // The pitch bit is set for variable-pitch fonts, as the handset reports it.
    tm.tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR |
                                            (f->fixedPitch ? 0 : TMPF_FIXED_PITCH) | FamilyBits(f));
    tm.tmCharSet = f->korean ? HANGUL_CHARSET : ANSI_CHARSET;
}
}  // namespace

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !metrics)
        return FALSE;
    FillMetrics(CurrentFont(dc), *metrics);
    return TRUE;
}

UINT GetOutlineTextMetricsW(HDC hdc, UINT size, LPOUTLINETEXTMETRICW metrics)
{
    DCObj* dc = ToDC(hdc);
    if (!dc)
        return 0;
    const FontObj* f = CurrentFont(dc);
    // The PANOSE number sits at offset 32 of the OS/2 table; a face without that table (a
    // bitmap face) has no outline metrics.
    constexpr qsizetype kPanoseOffset = 32;
    const QRawFont raw = QRawFont::fromFont(f->qfont);
    const QByteArray os2 = raw.isValid() ? raw.fontTable("OS/2") : QByteArray();
    if (os2.size() < kPanoseOffset + qsizetype{sizeof(PANOSE)})
        return 0;
    const UINT needed = sizeof(OUTLINETEXTMETRICW);
    if (!metrics || size == 0)
        return needed;
    if (size < needed)
        return 0;
    *metrics = OUTLINETEXTMETRICW{};
    metrics->otmSize = needed;
    FillMetrics(f, metrics->otmTextMetrics);
    std::memcpy(&metrics->otmPanoseNumber, os2.constData() + kPanoseOffset, sizeof(PANOSE));
    metrics->otmEMSquare = static_cast<UINT>(raw.unitsPerEm());
    return needed;
}

int GetTextFaceW(HDC hdc, int count, LPWSTR face)
{
    DCObj* dc = ToDC(hdc);
    if (!dc)
        return 0;
    const LOGFONTW& lf = CurrentFont(dc)->lf;
    int n = 0;
    while (n < LF_FACESIZE && lf.lfFaceName[n])
        ++n;
    if (!face)
        return n + 1;
    if (count <= 0)
        return 0;
    int k = std::min(n, count - 1);
    std::copy(lf.lfFaceName, lf.lfFaceName + k, face);
    face[k] = 0;
    return k;
}

BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT widths)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !widths || last < first || last > 0x10FFFF)
        return FALSE;
    FontObj* f = CurrentFont(dc);
    for (UINT c = first; c <= last; ++c)
        widths[c - first] = CharAdvance(f, c);
    return TRUE;
}

namespace {
// The names enumeration reports: the handset faces whose families are installed, the installed
// families, then the symbol faces drawn through stand-ins; only `family` when one is given.
std::vector<QString> EnumeratedNames(LPCWSTR family)
{
    std::vector<QString> names;
    QHash<QString, bool> installed;  // the handset faces share three families
    for (const char16_t* a : kEnumeratedAliases) {
        const QString family = MappedFamily(QString::fromUtf16(a), 0);
        auto it = installed.find(family);
        if (it == installed.end())
            it = installed.insert(family, Installed(family));
        if (*it)
            names.push_back(QString::fromUtf16(a));
    }
    for (const QString& f : QFontDatabase::families())
        if (!QFontDatabase::isPrivateFamily(f))
            names.push_back(f);
    for (const QString& f : StandInSymbolFaces())
        names.push_back(f);
    if (family) {
        QString wanted = QString::fromUtf16(family);
        std::vector<QString> match;
        for (const QString& n : names)
            if (n.compare(wanted, Qt::CaseInsensitive) == 0) {
                match.push_back(n);
                break;
            }
        names = match;
    }
    return names;
}

// The text metrics of a face not loaded: what the logical font says, no sizes.
void FillUnmeasuredMetrics(const LOGFONTW& lf, bool korean, bool fixedPitch, const QString& family,
                           NEWTEXTMETRICW& ntm)
{
    ntm = NEWTEXTMETRICW{};
    ntm.tmWeight = lf.lfWeight;
    ntm.tmDigitizedAspectX = 96;
    ntm.tmDigitizedAspectY = 96;
    ntm.tmFirstChar = 0x20;
    ntm.tmLastChar = 0xFFFC;
    ntm.tmDefaultChar = 0x1F;
    ntm.tmBreakChar = 0x20;
    ntm.tmPitchAndFamily = static_cast<BYTE>(TMPF_TRUETYPE | TMPF_VECTOR | (fixedPitch ? 0 : TMPF_FIXED_PITCH) |
                                             FamilyBitsOf(fixedPitch, family));
    ntm.tmCharSet = korean ? HANGUL_CHARSET : ANSI_CHARSET;
    ntm.ntmSizeEM = 2048;
}

int EnumerateFamilies(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param, bool measured)
{
    if (!ToDC(hdc) || !proc)
        return 0;
    EnsureGdiGuiApplication();
    // Asking the font database for a family resolves its name through fontconfig each time, so
    // what is asked of every face is asked once, and the names enumeration will ask about are
    // asked together.
    std::vector<QString> asked = {kSans, kSerif, kFixed};
    for (const QString& f : QFontDatabase::families())
        asked.push_back(f);
    for (std::u16string_view name : SymbolFaceNames())
        asked.push_back(QString::fromUtf16(name.data(), static_cast<qsizetype>(name.size())));
    LearnFamilies(asked);
    const bool fallbacksCoverHangul = CoversHangul(kSans) || CoversHangul(kSerif);
    // What each face is drawn with and what the installed fonts' descriptions say of it, asked
    // of several faces at a time; a face they cannot describe is loaded below, here.
    struct Reported {
        ENUMLOGFONTW elf;
        QString face, mapped;
        bool standIn = false;
        std::optional<FaceTraits> traits;
    };
    const std::vector<QString> names = EnumeratedNames(family);
    std::vector<Reported> reports(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        LOGFONTW& lf = reports[i].elf.elfLogFont;
        std::u16string u = names[i].toStdU16String();
        size_t n = std::min<size_t>(u.size(), LF_FACESIZE - 1);
        std::copy(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(n), lf.lfFaceName);
        lf.lfHeight = 16;
        lf.lfWeight = FW_NORMAL;
        reports[i].face = FaceOf(lf);
    }
    SpreadWork(reports.size(), [&](size_t i) {
        Reported& r = reports[i];
        r.mapped = MappedFamily(r.face, r.elf.elfLogFont.lfPitchAndFamily);
        r.standIn = DrawsSymbolStandIns(r.face);
        // A face mapped to itself was found installed by the mapping.
        if (!measured && (r.mapped == r.face || HasFamily(r.mapped)))
            r.traits = DescribedFaceTraits(r.mapped, fallbacksCoverHangul);
    });
    int result = 1;
    for (Reported& r : reports) {
        ENUMLOGFONTW& elf = r.elf;
        LOGFONTW& lf = elf.elfLogFont;
        const QString& mapped = r.mapped;
        const bool standIn = r.standIn;
        std::optional<FaceTraits>& traits = r.traits;
        std::unique_ptr<FontObj> probe;
        if (!traits) {
            probe.reset(MakeFont(lf));
            Unregister(probe.get());
            traits = FaceTraits{probe->korean, probe->fixedPitch};
        }
        traits->fixedPitch = traits->fixedPitch || mapped == kFixed;
        lf.lfCharSet = standIn ? SYMBOL_CHARSET : traits->korean ? HANGUL_CHARSET : ANSI_CHARSET;
        lf.lfOutPrecision = 3;
        lf.lfClipPrecision = 2;
        lf.lfQuality = 1;
        lf.lfPitchAndFamily = static_cast<BYTE>((traits->fixedPitch ? FIXED_PITCH : VARIABLE_PITCH) |
                                                FamilyBitsOf(traits->fixedPitch, mapped));
        std::copy(lf.lfFaceName, lf.lfFaceName + LF_FACESIZE, elf.elfFullName);
        NEWTEXTMETRICW ntm;
        if (measured) {
            FillMetrics(probe.get(), ntm);
            ntm.ntmSizeEM = 2048;
            ntm.ntmCellHeight = static_cast<UINT>(ntm.tmHeight);
            ntm.ntmAvgWidth = static_cast<UINT>(ntm.tmAveCharWidth);
        } else {
            FillUnmeasuredMetrics(lf, traits->korean, traits->fixedPitch, mapped, ntm);
        }
        result = proc(&elf.elfLogFont, &ntm, TRUETYPE_FONTTYPE, param);
        if (result == 0)
            break;
    }
    return result;
}
}  // namespace

int EnumFontFamiliesW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param)
{
    return EnumerateFamilies(hdc, family, proc, param, true);
}

int EnumFontFamiliesUnmeasuredW(HDC hdc, LPCWSTR family, FONTENUMPROCW proc, LPARAM param)
{
    return EnumerateFamilies(hdc, family, proc, param, false);
}
