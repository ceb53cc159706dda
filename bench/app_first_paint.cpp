// Opening a 200-page document in the running program until its first page is painted in the
// view (the template's open, the view's initial update and one paint), against Qt's
// QTextDocument taking the same text and painting its first page.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CKivApp.h"
#include "app/CKivView.h"
#include "bench/BenchProgram.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/KVSystemEnv.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "tests/app/AppDocument.h"

namespace {

using bench_program::kParagraphs;
using bench_program::Program;

Program& TheProgram()
{
    static Program* program = new Program;  // lives until the process ends
    return *program;
}

void BM_OpenAndPaintFirstPage200Pages(benchmark::State& state)
{
    Program& p = TheProgram();
    for (auto _ : state) {
        p.app.OpenFromCommandLine(CString(p.path));
        CKivView* view = CKivView::FromDocument(GetActiveKivDoc());
        if (!view) {
            state.SkipWithError("no view");
            break;
        }
        view->Invalidate(FALSE);
        view->UpdateWindow();
    }
    state.counters["pages"] = p.pages;
}
BENCHMARK(BM_OpenAndPaintFirstPage200Pages)->Unit(benchmark::kMillisecond);

void BM_QtTextDocumentFirstPage200Pages(benchmark::State& state)
{
    TheProgram();
    QString text;
    for (int n = 0; n < kParagraphs; ++n) {
        const std::u16string s = app_test::Paragraph(n, u"layout");
        text += QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())) + u'\n';
    }
    QImage image(480, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        QTextDocument qt;
        QFont font;
        font.setPointSizeF(10);
        qt.setDefaultFont(font);
        qt.setTextWidth(450);
        qt.setPlainText(text);
        image.fill(Qt::white);
        QPainter painter(&image);
        qt.drawContents(&painter, QRectF(0, 0, 480, 800));
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_QtTextDocumentFirstPage200Pages)->Unit(benchmark::kMillisecond);

MELVAR_PEER(BM_OpenAndPaintFirstPage200Pages, BM_QtTextDocumentFirstPage200Pages);

}  // namespace
