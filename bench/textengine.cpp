// Measuring text for layout: the document's MeasureString (font cache, fixed Hangul cells,
// cached Latin widths) against Qt's own QFontMetrics::horizontalAdvance over the same text in
// the same face and size.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QString>

#include <string>

#include "bench/MixedText.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVFontArray.h"

namespace {

// 10 000 characters: Korean words and Latin words with spaces between them.
std::u16string MixedText()
{
    const std::u16string words[] = {u"한글", u"layout", u"문서를", u"editor", u"편집합니다", u"text"};
    std::u16string text;
    for (size_t i = 0; text.size() < 10000; ++i) {
        text += words[i % 6];
        text += u' ';
    }
    text.resize(10000);
    return text;
}

void BM_MeasureString(benchmark::State& state)
{
    BenchGuiApp();
    CKivDoc doc;
    doc.OnNewDocument();
    const std::u16string text = MixedText();
    int width = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(width = doc.MeasureString(text.c_str(), 0, 200, 0, 0));
    state.counters["width"] = width;
}
BENCHMARK(BM_MeasureString);

void BM_QtHorizontalAdvance(benchmark::State& state)
{
    BenchGuiApp();
    CKivDoc doc;
    doc.OnNewDocument();
    QFont font(QString::fromUtf16(doc.m_fonts->GetAt(0).logFont.lfFaceName));
    font.setPixelSize(200);
    const QFontMetrics metrics(font);
    const std::u16string text = MixedText();
    const QString qtext = QString::fromUtf16(text.c_str(), static_cast<qsizetype>(text.size()));
    int width = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(width = metrics.horizontalAdvance(qtext));
    state.counters["width"] = width;
}
BENCHMARK(BM_QtHorizontalAdvance);

MELVAR_PEER(BM_MeasureString, BM_QtHorizontalAdvance);

}  // namespace
