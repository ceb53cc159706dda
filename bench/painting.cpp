// Painting one full A4 page of mixed Korean and Latin text at 100 % and 96 dpi into an image
// through the document's repaint, against Qt's QTextDocument drawing the same text at the same
// width and font size into an image of the same size.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <memory>
#include <string>

#include "bench/MixedText.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/TextFlow.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/GdiQt.h"

namespace {

// Lays out one page of mixed text with the document model and times painting it, then times
// QTextDocument painting the same characters. Each benchmark builds its own OnePage, whose
// constructor fills the body, reflows it and copies out the text that landed on the first page.
// The Qt side uses only that text, the body rectangle and the image size, so both wrap to the same
// width and fill images of the same size. The model's layout is finished before its timed loop
// begins.
std::u16string Paragraph(int n) { return MixedParagraph(n, 160); }

// One page of text: the paragraphs whose lines the first page holds.
struct OnePage {
    CKivDoc doc;
    KVAppEnv settings;
    std::u16string text;
    int paragraphs = 0;
    OnePage()
    {
        if (!GetAppEnv())
            SetAppEnv(&settings);
        doc.OnNewDocument();
        KVKivOp& op = *doc.m_kivOp;
        op.m_caret = doc.GetCaret();
        op.m_document = &doc;
        // At 96 dpi and 100 %, 1440 layout units to the inch make 15 units a pixel, the scale that
        // ImageSize and the Qt benchmark also use.
        op.m_dpiX = op.m_dpiY = 96;
        op.m_zoom = 100;
        KVLineList* lines = Body()->GetLineList();
        lines->DeleteAll();
        for (int p = 0; p < 40; ++p) {
            auto* line = new KVLine;
            const std::u16string s = Paragraph(p);
            for (char16_t c : s)
                line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
            // Code 10 closes each paragraph; the loop that collects the text turns it into a
            // newline.
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
            line->m_position = KVLine::kUnplaced;
            lines->AddTail(line);
        }
        // DeleteAll has removed the lines the caret could have stood on, so it is put on the new
        // first line before the reflow.
        doc.GetCaret()->SetPos(lines->GetHead(), 0, caret_mode::kCaret);
        {
            // The inner braces end the bulk scope straight after the reflow, before any line is
            // read.
            KVBulkReflowScope bulk;
            doc.ReflowFrame(Body());
        }
        // The text of the first page, paragraph by paragraph, for the peer.
        int count = 0;
        // Which page a line is on is known only after the reflow. The walk stops at the first line
        // of another page, so paragraphs beyond the first page never reach the peer.
        for (KVLine* l = GetPageFirstLine(Page()); l && l->GetPage() == Page(); l = GetNextLineInFlow(l)) {
            for (int i = 0; i < l->GetNodeCount(); ++i) {
                const WORD c = l->GetNode(i)->Code();
                text.push_back(c == 10 ? u'\n' : static_cast<char16_t>(c));
            }
            ++count;
        }
        paragraphs = count;
        op.ComputePagePositions(doc.m_bodyPages.get(), 1);
        // The first page is number 1 here but index 0 in GetAt.
        op.m_firstVisiblePage = op.m_lastVisiblePage = 1;
    }
    KVPage* Page() const { return doc.m_bodyPages->GetAt(0); }
    KVFrame* Body() const { return Page()->GetFirstFrame(); }
    QSize ImageSize() const
    {
        // Multiplying first matters, as 96 / 1440 is 0 in whole numbers. A paper 11906 units wide
        // gives 793 pixels, and the image 813 with the 20 spare.
        const LONG w = Page()->m_paper->m_width * 96 / 1440, h = Page()->m_paper->m_height * 96 / 1440;
        return QSize(w + 20, h + 20);
    }
};

void BM_PaintA4PageOfText(benchmark::State& state)
{
    BenchGuiApp();
    OnePage page;
    QImage image(page.ImageSize(), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        CDC dc;
        // The DC is made and deleted in every iteration, as the peer makes and ends its QPainter.
        dc.Attach(CreateImageDC(&image));
        page.doc.DrawPages(&dc);
        DeleteDC(dc.Detach());
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["lines"] = page.paragraphs;
}
BENCHMARK(BM_PaintA4PageOfText)->Unit(benchmark::kMillisecond);

void BM_QtDrawA4PageOfText(benchmark::State& state)
{
    BenchGuiApp();
    OnePage page;
    const KVFrame* body = page.Body();
    QTextDocument qt;
    QFont font;
    // The exact size is 10 * 96 / 72 = 13.33, but setPixelSize takes whole pixels.
    font.setPixelSize(13);  // 10 points at 96 dpi
    qt.setDefaultFont(font);
    qt.setTextWidth((body->m_rect.right - body->m_rect.left) * 96.0 / 1440);
    qt.setPlainText(QString::fromUtf16(page.text.data(), static_cast<qsizetype>(page.text.size())));
    QImage image(page.ImageSize(), QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        // Moves Qt's origin to the body's corner, so its text starts where the body frame does.
        painter.translate(body->m_rect.left * 96.0 / 1440, body->m_rect.top * 96.0 / 1440);
        qt.drawContents(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["lines"] = page.paragraphs;
}
BENCHMARK(BM_QtDrawA4PageOfText)->Unit(benchmark::kMillisecond);

MELVAR_PEER(BM_PaintA4PageOfText, BM_QtDrawA4PageOfText);

}  // namespace
