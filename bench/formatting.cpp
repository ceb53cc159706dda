// The whole text of a 200-page document made bold in the running program, from the command to
// the re-laid-out document, against Qt's QTextDocument merging a bold format over its whole text
// and laying it out again. The undo after each step is not measured.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "app/CKivView.h"
#include "bench/BenchProgram.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVUndoManager.h"
#include "platform/ui/Messages.h"

namespace {
using bench_program::kParagraphs;
using bench_program::Program;

// Opens the generated document through the application itself, switches the view to edit mode, and
// then times one command message per round. Selecting the text comes before the command and
// undoing it comes after, both with the clock stopped. The Qt benchmark below goes through the
// same round on a QTextDocument: select, merge bold, lay out, undo.
void BM_BoldTheWholeText(benchmark::State& state)
{
    Program p;
    p.app.OpenFromCommandLine(CString(p.path));
    CKivDoc* doc = GetActiveKivDoc();
    CKivView* view = CKivView::FromDocument(doc);
    // A document that opened short would give a time that looks good and means nothing, so the run
    // is reported as an error instead.
    if (!view || !doc || doc->GetPageCount() < 100) {
        state.SkipWithError("the document did not open with 100 pages");
        return;
    }
    view->SendMessage(WM_COMMAND, view_command::kEditMode, 0);
    KVCaret* caret = doc->GetCaret();
    KVKivOp* op = view->GetKivOp();
    for (auto _ : state) {
        state.PauseTiming();
        caret->SelectAllText();
        state.ResumeTiming();
        // SendMessage returns only when the message has been handled, so the time covers all the
        // work done inside the handler.
        view->SendMessage(WM_COMMAND, view_command::kCharShapeFirst + 1, 0);
        state.PauseTiming();
        // Without the undo, rounds after the first would make bold text bold again.
        doc->GetUndoManager()->Undo(op);
        state.ResumeTiming();
    }
    state.counters["pages"] = doc->GetPageCount();
}
BENCHMARK(BM_BoldTheWholeText)->Unit(benchmark::kMillisecond);

void BM_QtTextDocumentBoldTheWholeText(benchmark::State& state)
{
    EnsureUiApplication();
    QString text;
    for (int n = 0; n < kParagraphs; ++n) {
        const std::u16string s = app_test::Paragraph(n, u"layout");
        text += QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())) + u'\n';
    }
    QTextDocument qt;
    QFont font;
    font.setPointSizeF(10);
    qt.setDefaultFont(font);
    qt.setTextWidth(450);
    qt.setPlainText(text);
    // Asking for the size completes the first layout here, which would otherwise be charged to the
    // first round.
    qt.documentLayout()->documentSize();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    for (auto _ : state) {
        QTextCursor cursor(&qt);
        cursor.select(QTextCursor::Document);
        cursor.mergeCharFormat(bold);
        // The size is known only once the whole text is laid out, so this call brings the layout
        // into the measured time.
        benchmark::DoNotOptimize(qt.documentLayout()->documentSize());
        state.PauseTiming();
        qt.undo();
        // Lays the restored text out while the clock is stopped, so that the next round does not
        // pay for it.
        qt.documentLayout()->documentSize();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QtTextDocumentBoldTheWholeText)->Unit(benchmark::kMillisecond);
MELVAR_PEER(BM_BoldTheWholeText, BM_QtTextDocumentBoldTheWholeText);

}  // namespace
