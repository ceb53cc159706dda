// Text output and measurement. Characters (the jamo of one Hangul syllable count as one)
// advance by whole pixels, each by its own width, so that what the measuring calls report is
// exactly where the drawing calls put the characters.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include <QFontMetricsF>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include "platform/base/Geometry.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/KeptTextPainter.h"

using namespace gdi;

namespace {

struct Glyph {
    char32_t code;  // the first code point
    int units;      // UTF-16 units it takes
    int first = 0;  // its first unit in the text
    bool syllable = false;  // several jamo that make one Hangul syllable
};

// The Hangul jamo classes of the Unicode syllable-boundary rules.
enum class Jamo { kNone, kInitial, kMedial, kFinal, kSyllableOpen, kSyllableClosed };

Jamo JamoOf(char32_t c)
{
    if ((c >= 0x1100 && c <= 0x115F) || (c >= 0xA960 && c <= 0xA97C))
        return Jamo::kInitial;
    if ((c >= 0x1160 && c <= 0x11A7) || (c >= 0xD7B0 && c <= 0xD7C6))
        return Jamo::kMedial;
    if ((c >= 0x11A8 && c <= 0x11FF) || (c >= 0xD7CB && c <= 0xD7FB))
        return Jamo::kFinal;
    if (c >= 0xAC00 && c <= 0xD7A3)
        return (c - 0xAC00) % 28 == 0 ? Jamo::kSyllableOpen : Jamo::kSyllableClosed;
    return Jamo::kNone;
}

// Whether c continues the syllable that a character of class before ends: medials follow
// initials and medials (or an open syllable), finals follow medials and finals (or any
// syllable), initials follow initials.
bool ContinuesSyllable(Jamo before, Jamo c)
{
    switch (before) {
    case Jamo::kInitial:
        return c != Jamo::kNone && c != Jamo::kFinal;
    case Jamo::kMedial:
    case Jamo::kSyllableOpen:
        return c == Jamo::kMedial || c == Jamo::kFinal;
    case Jamo::kFinal:
    case Jamo::kSyllableClosed:
        return c == Jamo::kFinal;
    default:
        return false;
    }
}

int Clamp32(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The characters of a text; the jamo of one Hangul syllable are one glyph, drawn and measured
// together so that a face that composes them shows the syllable.
void SplitText(LPCWSTR text, int count, std::vector<Glyph>& out)
{
    out.clear();
    if (!text)
        return;
    Jamo last = Jamo::kNone;
    for (int i = 0; i < count; ++i) {
        char16_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            const char32_t code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            out.push_back({code, 2, i});
            last = Jamo::kNone;
            ++i;
            continue;
        }
        const Jamo jamo = JamoOf(c);
        if (!out.empty() && ContinuesSyllable(last, jamo)) {
            ++out.back().units;
            out.back().syllable = true;
        } else {
            out.push_back({c, 1, i});
        }
        last = jamo;
    }
}

std::vector<Glyph> SplitText(LPCWSTR text, int count)
{
    std::vector<Glyph> out;
    SplitText(text, count, out);
    return out;
}

// The advance of a glyph of the text: a syllable's as its jamo are drawn together.
int GlyphAdvance(FontObj* font, LPCWSTR text, const Glyph& g)
{
    if (!g.syllable)
        return CharAdvance(font, g.code);
    QFontMetricsF fm(font->qfont);
    const QString syllable = QString::fromUtf16(text + g.first, g.units);
    return static_cast<int>(std::lround(fm.horizontalAdvance(syllable)));
}

// Leaves a DC's recorder aside while one call is carried out by others, so that it is
// recorded once.
class QuietRecorder {
public:
    explicit QuietRecorder(DCObj* dc) : m_dc(dc), m_rec(std::move(dc->recorder)) {}
    ~QuietRecorder() { m_dc->recorder = std::move(m_rec); }

private:
    DCObj* m_dc;
    std::shared_ptr<GdiRecorder> m_rec;
};

// The glyphs of text drawn alone in the painter's font, placed from the text's origin on the
// baseline.
ShapedText ShapeAlone(const QPainter& p, const std::u16string& text)
{
    QTextLayout layout(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())), p.font(), p.device());
    QTextOption option;
    option.setTextDirection(p.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    ShapedText pieces;
    if (line.isValid()) {
        line.setPosition(QPointF(0, 0));
        const double ascent = line.ascent();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            ShapedPiece piece;
            piece.font = run.rawFont();
            piece.flags = run.flags();
            const QList<quint32> glyphs = run.glyphIndexes();
            piece.glyphs.assign(glyphs.begin(), glyphs.end());
            for (QPointF at : run.positions()) {
                at.ry() -= ascent;
                piece.positions.push_back(at);
            }
            pieces.push_back(std::move(piece));
        }
    }
    return pieces;
}

// The font's cache of shaped glyphs for devices of dpi: shaping a character once per face
// instead of at every drawing.
FontObj::ShapedCache& ShapedCacheFor(FontObj* font, int dpi, bool mono)
{
    if (font->shapedDpi != dpi) {
        for (FontObj::ShapedCache& cache : font->shaped) {
            cache.characters.clear();
            cache.syllables.clear();
        }
        font->shapedDpi = dpi;
    }
    return font->shaped[mono ? 1 : 0];
}

// The text drawn for one code point: its UTF-16 units, U+FFFD for what is no code point.
std::u16string DrawnUnits(char32_t c)
{
    std::u16string drawn;
    if (c > 0x10FFFF) {
        drawn += u'\uFFFD';
    } else if (c >= 0x10000) {
        drawn += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        drawn += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        drawn += static_cast<char16_t>(c);
    }
    return drawn;
}

// Glyphs of one face placed one after another, drawn in one call: the same glyphs at the same
// places, in the same order, as one call for each.
class GlyphBatch {
public:
    bool Empty() const { return m_glyphs.empty(); }

    // The piece's glyphs at at, moved by offset (the device origin when the painter is not
    // translated to it); glyphs of another face or kind draw those before them first.
    void Add(QPainter& p, QPointF at, QPointF offset, const ShapedPiece& piece)
    {
        if (!m_glyphs.empty() && (piece.font != m_font || piece.flags != m_flags))
            Flush(p);
        if (m_glyphs.empty()) {
            m_font = piece.font;
            m_flags = piece.flags;
        }
        m_glyphs.insert(m_glyphs.end(), piece.glyphs.begin(), piece.glyphs.end());
        for (const QPointF& pos : piece.positions)
            m_positions.push_back((at + pos) + offset);
    }

    void Flush(QPainter& p)
    {
        if (m_glyphs.empty())
            return;
        QGlyphRun run;
        run.setRawFont(m_font);
        run.setFlags(m_flags);
        run.setRawData(m_glyphs.data(), m_positions.data(), static_cast<int>(std::min(m_glyphs.size(), m_positions.size())));
        p.drawGlyphRun(QPointF(0, 0), run);
        m_glyphs.clear();
        m_positions.clear();
    }

private:
    QRawFont m_font;
    QGlyphRun::GlyphRunFlags m_flags;
    std::vector<quint32> m_glyphs;
    std::vector<QPointF> m_positions;
};

// The painter text output keeps within a KeptTextPainterScope: one at most, on the image of the
// scope's device context, with the clip it was last given. It is never left translated or
// rotated: text on it is placed in device pixels. The glyphs of consecutive calls gather in one
// batch, drawn in the pen's colour and within the clip they were placed under: before the
// colour or the clip changes, before anything else is drawn through the painter and before it
// ends (which anything else that draws on, reads or changes its image makes happen first).
struct KeptPainter {
    const DCObj* dc = nullptr;  // the scope's device context
    QImage* image = nullptr;
    std::optional<QPainter> painter;
    QRegion clip;
    std::optional<QRgb> penColour;  // the colour text output last gave the pen
    GlyphBatch pending;
};
KeptPainter g_kept;

// Draws the glyphs the kept painter gathered.
void FlushKeptGlyphs()
{
    if (g_kept.painter)
        g_kept.pending.Flush(*g_kept.painter);
}

// The kept painter on img with its clip set; null when the DC has no scope.
QPainter* KeptPainterFor(DCObj* dc, QImage* img, const QRegion& clip)
{
    if (g_kept.dc != dc)
        return nullptr;
    if (g_kept.painter && g_kept.image != img)
        EndKeptTextPainter();
    if (!g_kept.painter) {
        g_kept.painter.emplace(img);
        if (!g_kept.painter->isActive()) {
            g_kept.painter.reset();
            return nullptr;
        }
        g_kept.image = img;
        g_keptTextTarget = img;
        g_kept.painter->setClipRegion(clip);
        g_kept.clip = clip;
        g_kept.penColour.reset();
        return &*g_kept.painter;
    }
    QPainter& p = *g_kept.painter;
    if (clip != g_kept.clip) {
        FlushKeptGlyphs();
        p.setClipRegion(clip);
        g_kept.clip = clip;
    }
    return &p;
}

// The region text output draws in: the image within the DC's clip and, when given, the box. The
// last one made is kept, since consecutive calls mostly share it.
const QRegion& TextClip(DCObj* dc, const QImage* img, const std::optional<QRect>& box)
{
    struct Last {
        bool valid = false;
        std::optional<QRegion> dcClip;
        QRect imageRect;
        std::optional<QRect> box;
        QRegion region;
    };
    thread_local Last last;
    const QRect imageRect = img->rect();
    if (last.valid && last.imageRect == imageRect && last.box == box && last.dcClip.has_value() == dc->st.clip.has_value() &&
        (!dc->st.clip || *last.dcClip == *dc->st.clip))
        return last.region;
    QRegion r(imageRect);
    if (dc->st.clip)
        r &= *dc->st.clip;
    if (box)
        r &= QRegion(*box);
    last.valid = true;
    last.dcClip = dc->st.clip;
    last.imageRect = imageRect;
    last.box = box;
    last.region = r;
    return last.region;
}

int StrLen16(LPCWSTR s)
{
    int n = 0;
    while (s && s[n])
        ++n;
    return n;
}

}  // namespace

namespace gdi {
const QImage* g_keptTextTarget = nullptr;

void EndKeptTextPainter()
{
    if (!g_kept.painter)
        return;
    FlushKeptGlyphs();
    g_kept.painter->end();
    g_kept.painter.reset();
    g_kept.image = nullptr;
    g_kept.clip = QRegion();
    g_kept.penColour.reset();
    g_keptTextTarget = nullptr;
}
}  // namespace gdi

KeptTextPainterScope::KeptTextPainterScope(HDC hdc)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || g_kept.dc)
        return;
    g_kept.dc = dc;
    m_owner = true;
}

KeptTextPainterScope::~KeptTextPainterScope()
{
    if (!m_owner)
        return;
    EndKeptTextPainter();
    g_kept.dc = nullptr;
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCWSTR text, UINT count,
                 const INT* dx)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || (count > 0 && !text) || count > (1u << 24))
        return FALSE;
    RECT r = rc ? *rc : RECT{};
    if (dc->recorder)
        Record(dc, "ExtTextOut", {x, y, options, r.left, r.top, r.right, r.bottom, count},
               std::u16string(text ? text : u"", count));
    FontObj* font = CurrentFont(dc);
    QImage* img = TextTargetImage(dc);
    const bool mono = TargetIsMono(dc);
    const bool upright = font->lf.lfEscapement % 3600 == 0;
    // Rotated text and monochrome targets take a painter of their own, ended with the call.
    const bool mayKeep = !mono && upright;
    if (!mayKeep && img == g_keptTextTarget)
        EndKeptTextPainter();
    const QRect box = rc ? ToDeviceRect(dc, *rc) : QRect();
    const QRegion& clip = TextClip(dc, img, rc && (options & ETO_CLIPPED) ? std::optional<QRect>(box) : std::nullopt);
    // The painter is made only when something is drawn. The kept one stays untranslated.
    std::optional<QPainter> painter;
    QPainter* kept = nullptr;
    auto paint = [&]() -> QPainter& {
        if (kept)
            return *kept;
        if (mayKeep && (kept = KeptPainterFor(dc, img, clip)))
            return *kept;
        if (!painter) {
            if (img == g_keptTextTarget)
                EndKeptTextPainter();
            painter.emplace(img);
            painter->setClipRegion(clip);
        }
        return *painter;
    };
    if (rc && (options & ETO_OPAQUE)) {
        QRgb bk = ColorRefToRgb(dc->st.bkColor);
        QPainter& p = paint();
        if (kept)
            FlushKeptGlyphs();
        p.fillRect(box, QColor(mono ? SnapMono(bk) : bk));
    }
    if (count == 0)
        return TRUE;

    thread_local std::vector<Glyph> glyphs;
    thread_local std::vector<int> advances;
    SplitText(text, static_cast<int>(count), glyphs);
    advances.clear();
    int64_t total64 = 0;
    UINT unit = 0;
    for (const Glyph& g : glyphs) {
        int a = 0;
        if (dx) {
            for (int k = 0; k < g.units; ++k)
                a = ClampDevice(int64_t(a) + dx[unit + k]);
        } else {
            a = GlyphAdvance(font, text, g);
        }
        unit += g.units;
        advances.push_back(a);
        total64 += a;
    }
    const int total = ClampDevice(total64);

    const UINT align = dc->st.textAlign;
    POINT ref = (align & TA_UPDATECP) ? dc->st.pos : POINT{x, y};
    QPoint origin = ToDevice(dc, ref.x, ref.y);
    int hx = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        hx = -total / 2;
    else if (align & TA_RIGHT)
        hx = -total;
    int baseline = font->ascent;
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = 0;
    else if (align & TA_BOTTOM)
        baseline = -font->descent;

    // Upright text whose cells, widened far beyond what any glyph reaches out of its cell, lie
    // wholly outside the clip changes no pixel: it is not drawn at all.
    const int64_t reach = 2 * int64_t(font->em) + font->maxWidth;
    const QRect cells(QPoint(ClampDevice(origin.x() + int64_t(hx) - reach),
                             ClampDevice(origin.y() + int64_t(baseline) - font->ascent - reach)),
                      QPoint(ClampDevice(origin.x() + int64_t(hx) + total + reach),
                             ClampDevice(origin.y() + int64_t(baseline) + font->descent + reach)));
    if (!upright || mono || cells.intersects(clip.boundingRect())) {
        QPainter& p = paint();
        // A painter of the call's own is moved to the text's origin (and turned); on the kept
        // one the glyphs are placed at the origin instead, and what else is drawn is moved there
        // for the drawing alone.
        const QPointF offset = kept ? QPointF(origin) : QPointF(0, 0);
        if (!kept) {
            p.translate(origin);
            if (!upright)
                p.rotate(-font->lf.lfEscapement / 10.0);
        }
        if (dc->st.bkMode == OPAQUE && !(rc && (options & ETO_OPAQUE))) {
            QRgb bk = ColorRefToRgb(dc->st.bkColor);
            if (kept) {
                FlushKeptGlyphs();
                p.translate(origin);
            }
            p.fillRect(QRect(hx, baseline - font->ascent, total, font->ascent + font->descent),
                       QColor(mono ? SnapMono(bk) : bk));
            if (kept)
                p.resetTransform();
        }
        const bool lined = font->qfont.underline() || font->qfont.strikeOut() || font->qfont.overline();
        // The painter's font serves the drawing of a string and the shaping of a character not
        // shaped before; glyphs already shaped need none. A kept painter often holds it already.
        bool fontSet = false;
        auto useFont = [&] {
            if (fontSet)
                return;
            fontSet = true;
            QFont qf = font->qfont;
            if (mono)
                qf.setStyleStrategy(QFont::NoAntialias);
            if (!kept || p.font() != qf)
                p.setFont(qf);
        };
        if (!kept)
            useFont();
        QRgb fg = ColorRefToRgb(dc->st.textColor);
        if (mono)
            fg = SnapMono(fg);
        if (!kept || g_kept.penColour != fg) {
            if (kept) {
                FlushKeptGlyphs();
                g_kept.penColour = fg;
            }
            p.setPen(QColor(fg));
        }
        // Upright text without lines drawn through or under it places the glyphs shaped once per
        // face; anything else is drawn as Qt draws a string.
        const bool placeShaped = upright && !lined;
        FontObj::ShapedCache* cache = placeShaped ? &ShapedCacheFor(font, img->logicalDpiY(), mono) : nullptr;
        int64_t pen = hx;
        GlyphBatch own;
        GlyphBatch& batch = kept ? g_kept.pending : own;
        for (size_t i = 0; i < glyphs.size(); ++i) {
            const Glyph& g = glyphs[i];
            const char32_t c = DrawnCode(font, g.code);
            if (g.syllable || (c != u' ' && c != u'\t')) {
                const QPointF at(static_cast<double>(pen), baseline);
                if (placeShaped) {
                    const ShapedText* shaped = nullptr;
                    if (g.syllable) {
                        std::u16string units(text + g.first, static_cast<size_t>(g.units));
                        auto it = cache->syllables.find(units);
                        if (it == cache->syllables.end()) {
                            useFont();
                            it = cache->syllables.emplace(units, ShapeAlone(p, units)).first;
                        }
                        shaped = &it->second;
                    } else {
                        const char32_t key = c > 0x10FFFF ? U'\uFFFD' : c;
                        auto it = cache->characters.find(key);
                        if (it == cache->characters.end()) {
                            useFont();
                            it = cache->characters.emplace(key, ShapeAlone(p, DrawnUnits(key))).first;
                        }
                        shaped = &it->second;
                    }
                    for (const ShapedPiece& piece : *shaped)
                        batch.Add(p, at, offset, piece);
                } else {
                    const std::u16string drawn =
                        g.syllable ? std::u16string(text + g.first, static_cast<size_t>(g.units)) : DrawnUnits(c);
                    useFont();
                    if (kept) {
                        FlushKeptGlyphs();
                        p.translate(origin);
                    }
                    p.drawText(at, QString::fromUtf16(drawn.data(), static_cast<qsizetype>(drawn.size())));
                    if (kept)
                        p.resetTransform();
                }
            }
            pen += advances[i];
        }
        if (!kept) {
            batch.Flush(p);
            p.end();
        }
        if (mono) {
            QRect touched = clip.boundingRect();
            for (int yy = touched.top(); yy <= touched.bottom(); ++yy)
                for (int xx = touched.left(); xx <= touched.right(); ++xx)
                    img->setPixel(xx, yy, SnapMono(img->pixel(xx, yy)));
        }
    }
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_CENTER) {
        } else if (align & TA_RIGHT) {
            dc->st.pos.x = Clamp32(int64_t(dc->st.pos.x) - total);
        } else {
            dc->st.pos.x = Clamp32(int64_t(dc->st.pos.x) + total);
        }
    }
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || count < 0)
        return FALSE;
    if (dc->recorder)
        Record(dc, "TextOut", {x, y, count}, std::u16string(text ? text : u"", static_cast<size_t>(count)));
    QuietRecorder quiet(dc);
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx,
                           LPSIZE size)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || count < 0 || (count > 0 && !text))
        return FALSE;
    FontObj* font = CurrentFont(dc);
    int64_t extent = 0;
    int fits = 0, unit = 0;
    bool stillFits = true;
    for (const Glyph& g : SplitText(text, count)) {
        extent += GlyphAdvance(font, text, g);
        for (int k = 0; k < g.units; ++k) {
            if (dx)
                dx[unit] = Clamp32(extent);
            ++unit;
        }
        if (stillFits && extent <= maxExtent)
            fits += g.units;
        else
            stillFits = false;
    }
    if (fit)
        *fit = fits;
    if (size)
        *size = SIZE{Clamp32(extent), font->ascent + font->descent};
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size)
{
    if (!size)
        return FALSE;
    return GetTextExtentExPointW(hdc, text, count, 0, nullptr, nullptr, size);
}

// ---- DrawText ----

namespace {

int Extent(FontObj* f, const std::u16string& s)
{
    int64_t w = 0;
    for (const Glyph& g : SplitText(s.data(), static_cast<int>(s.size())))
        w += GlyphAdvance(f, s.data(), g);
    return Clamp32(w);
}

// Greedy word wrap: lines break after spaces; a word longer than the line is cut between
// characters.
std::vector<std::u16string> WrapParagraph(FontObj* f, const std::u16string& para, int width)
{
    std::vector<std::u16string> lines;
    std::u16string line;
    size_t i = 0;
    while (i < para.size()) {
        size_t j = i;
        while (j < para.size() && para[j] != u' ')
            ++j;
        while (j < para.size() && para[j] == u' ')
            ++j;
        std::u16string word = para.substr(i, j - i);
        std::u16string trimmed = word;
        while (!trimmed.empty() && trimmed.back() == u' ')
            trimmed.pop_back();
        if (!line.empty() && Extent(f, line + trimmed) > width) {
            while (!line.empty() && line.back() == u' ')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        }
        if (line.empty() && Extent(f, trimmed) > width) {
            // Cut the word where it stops fitting, keeping at least one character a line.
            std::u16string piece;
            for (char16_t c : trimmed) {
                if (!piece.empty() && Extent(f, piece + c) > width) {
                    lines.push_back(piece);
                    piece.clear();
                }
                piece += c;
            }
            line = piece + word.substr(trimmed.size());
        } else {
            line += word;
        }
        i = j;
    }
    while (!line.empty() && line.back() == u' ')
        line.pop_back();
    lines.push_back(line);
    return lines;
}

}  // namespace

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rc, UINT format)
{
    DCObj* dc = ToDC(hdc);
    if (!dc || !rc || !text)
        return 0;
    if (count < 0)
        count = StrLen16(text);
    std::u16string raw(text, static_cast<size_t>(count));
    Record(dc, "DrawText", {rc->left, rc->top, rc->right, rc->bottom, format}, raw);
    QuietRecorder quiet(dc);
    FontObj* font = CurrentFont(dc);

    // Prefix characters: "&&" shows one ampersand, a lone "&" is dropped and the character
    // after it underlined (on a single line).
    std::u16string s;
    size_t mnemonic = std::u16string::npos;
    for (size_t i = 0; i < raw.size(); ++i) {
        char16_t c = raw[i];
        if (!(format & DT_NOPREFIX) && c == u'&') {
            if (i + 1 < raw.size() && raw[i + 1] == u'&') {
                ++i;
            } else {
                if (i + 1 < raw.size())
                    mnemonic = s.size();
                continue;
            }
        }
        if (c == u'\t')
            s += (format & DT_EXPANDTABS) ? std::u16string(8, u' ') : std::u16string(1, u' ');
        else
            s += raw[i];
    }

    const int width = melvar::geom::Sub(rc->right, rc->left);
    std::vector<std::u16string> lines;
    if (format & DT_SINGLELINE) {
        std::u16string one;
        for (char16_t c : s)
            if (c != u'\r' && c != u'\n')
                one += c;
        lines.push_back(one);
    } else {
        size_t start = 0;
        while (start <= s.size()) {
            size_t nl = s.find(u'\n', start);
            std::u16string para = s.substr(start, nl == std::u16string::npos ? std::u16string::npos : nl - start);
            if (!para.empty() && para.back() == u'\r')
                para.pop_back();
            if (format & DT_WORDBREAK)
                for (auto& l : WrapParagraph(font, para, width))
                    lines.push_back(std::move(l));
            else
                lines.push_back(para);
            if (nl == std::u16string::npos)
                break;
            start = nl + 1;
        }
    }
    if ((format & DT_END_ELLIPSIS) && (format & DT_SINGLELINE) && Extent(font, lines[0]) > width) {
        std::u16string& l = lines[0];
        while (!l.empty() && Extent(font, l + u"...") > width)
            l.pop_back();
        l += u"...";
    }

    const int lineHeight = font->ascent + font->descent;
    const int height = Clamp32(int64_t(lineHeight) * static_cast<int64_t>(lines.size()));
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& l : lines)
            widest = std::max(widest, Extent(font, l));
        if (!(format & DT_WORDBREAK) || widest > width)
            rc->right = Clamp32(int64_t(rc->left) + widest);
        rc->bottom = Clamp32(int64_t(rc->top) + height);
        return height;
    }

    int y = rc->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = Clamp32(rc->top + (int64_t(rc->bottom) - rc->top - lineHeight) / 2);
        else if (format & DT_BOTTOM)
            y = Clamp32(int64_t(rc->bottom) - lineHeight);
    }
    const UINT savedAlign = dc->st.textAlign;
    dc->st.textAlign = TA_LEFT | TA_TOP;
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    for (const auto& l : lines) {
        int lw = Extent(font, l);
        int x = rc->left;
        if (format & DT_CENTER)
            x = Clamp32(rc->left + (int64_t(width) - lw) / 2);
        else if (format & DT_RIGHT)
            x = Clamp32(int64_t(rc->right) - lw);
        ExtTextOutW(hdc, x, y, options, rc, l.data(), static_cast<UINT>(l.size()), nullptr);
        if ((format & DT_SINGLELINE) && mnemonic < l.size()) {
            QPoint d = ToDevice(dc, x, y);
            int64_t from = int64_t(d.x()) + Extent(font, l.substr(0, mnemonic));
            BrushObj pen;
            pen.color = dc->st.textColor;
            QRect line(ClampDevice(from), ClampDevice(int64_t(d.y()) + font->ascent + 1),
                       CharAdvance(font, l[mnemonic]), 1);
            if (!(format & DT_NOCLIP)) {
                QRect clip = ToDeviceRect(dc, *rc);
                line &= clip;
            }
            FillDeviceRect(dc, line, &pen, PATCOPY);
        }
        y = Clamp32(int64_t(y) + lineHeight);
    }
    dc->st.textAlign = savedAlign;
    return Clamp32(int64_t(y) - rc->top);
}
