// Laying out a generated 200-page document of mixed Korean and Latin paragraphs, against Qt's
// QTextDocument laying out the same text at the same width and font size; and the relayout after
// one character is typed in the middle of page 100 (the lines composed are reported); the heap
// each laid-out document holds is reported beside its time.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QTextDocument>

#include <malloc.h>

#include <string>

#include "bench/MixedText.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/TextFlow.h"
#include "layout/KVLineComposer.h"

namespace {

// Bytes the heap holds now, large blocks the allocator maps on their own included (a text
// buffer of a megabyte is one); the difference over a build is what that build keeps.
double HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

std::u16string Paragraph(int n) { return MixedParagraph(n, 400); }

constexpr int kParagraphs = 1300;  // about 200 pages at A4 with 10-point text

struct Generated {
    CKivDoc doc;
    KVAppEnv settings;
    Generated()
    {
        if (!GetAppEnv())
            SetAppEnv(&settings);
        doc.OnNewDocument();
        doc.m_kivOp->m_caret = doc.GetCaret();
        doc.m_kivOp->m_document = &doc;
        KVFrame* body = doc.m_bodyPages->GetAt(0)->GetFirstFrame();
        KVLineList* lines = body->GetLineList();
        lines->DeleteAll();
        for (int p = 0; p < kParagraphs; ++p) {
            auto* line = new KVLine;
            for (char16_t c : Paragraph(p))
                line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, c});
            line->EnsureNodes().Add(KVCharNode{node_kind::kText, 0, 0, 10});
            line->m_position = KVLine::kUnplaced;
            lines->AddTail(line);
        }
        doc.GetCaret()->SetPos(lines->GetHead(), 0, caret_mode::kCaret);
    }
    void LayOut()
    {
        KVBulkReflowScope bulk;
        doc.ReflowFrame(doc.m_bodyPages->GetAt(0)->GetFirstFrame());
    }
};

void BM_LayOut200Pages(benchmark::State& state)
{
    BenchGuiApp();
    int pages = 0;
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = HeapInUse();
        auto g = std::make_unique<Generated>();
        state.ResumeTiming();
        g->LayOut();
        pages = g->doc.GetPageCount();
        state.PauseTiming();
        held = HeapInUse() - before;
        g.reset();
        state.ResumeTiming();
    }
    state.counters["pages"] = pages;
    state.counters["heap_MB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_LayOut200Pages)->Unit(benchmark::kMillisecond);

void BM_QtLayOut200Pages(benchmark::State& state)
{
    BenchGuiApp();
    Generated g;
    const KVFrame* body = g.doc.m_bodyPages->GetAt(0)->GetFirstFrame();
    const double widthPoints = (body->m_rect.right - body->m_rect.left - body->m_textMargins.left -
                                body->m_textMargins.right) / 20.0;
    QString text;
    for (int p = 0; p < kParagraphs; ++p) {
        const std::u16string s = Paragraph(p);
        text += QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())) + u'\n';
    }
    int pages = 0;
    double held = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        QTextDocument qt;
        QFont font;
        font.setPointSizeF(10);
        qt.setDefaultFont(font);
        qt.setTextWidth(widthPoints);
        qt.setPlainText(text);
        pages = static_cast<int>(qt.documentLayout()->documentSize().height() / (widthPoints * 1.41));
        benchmark::DoNotOptimize(pages);
        held = HeapInUse() - before;
    }
    state.counters["pages"] = pages;
    state.counters["heap_MB"] = held / (1024.0 * 1024.0);
}
BENCHMARK(BM_QtLayOut200Pages)->Unit(benchmark::kMillisecond);

void BM_RelayoutAfterOneKeystroke(benchmark::State& state)
{
    BenchGuiApp();
    Generated g;
    g.LayOut();
    KVPage* page = g.doc.m_bodyPages->GetAt(std::min(99, g.doc.GetPageCount() - 1));
    KVLine* line = GetPageFirstLine(page);
    for (int i = 0; line && i < 10; ++i)
        line = GetNextLineInFlow(line);
    long long composed = 0;
    for (auto _ : state) {
        g.doc.InsertNode(line, 2, KVCharNode{node_kind::kText, 0, 0, u'x'}, 2);
        KVLineComposer::s_composedLines = 0;
        g.doc.ReflowParagraphsFrom(line);
        composed = KVLineComposer::s_composedLines;
        state.PauseTiming();
        g.doc.DeleteNodes(line, 2, 1, 0, 2);
        g.doc.ReflowParagraphsFrom(line);
        state.ResumeTiming();
    }
    state.counters["lines_composed"] = static_cast<double>(composed);
}
BENCHMARK(BM_RelayoutAfterOneKeystroke)->Unit(benchmark::kMicrosecond);

MELVAR_PEER(BM_LayOut200Pages, BM_QtLayOut200Pages, "heap_MB");

}  // namespace
