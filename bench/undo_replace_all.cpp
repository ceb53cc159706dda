// Undoing a replace-all in the running program, from the undo command to the repainted view:
// the run replaces a word that stands in every paragraph several times, so its one undo step
// holds about two records per match. Against Qt's QTextDocument undoing the same replacements,
// made in one edit block, and painting the window's area again.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/CKivApp.h"
#include "app/CKivView.h"
#include "bench/BenchProgram.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVSystemEnv.h"
#include "editing/KVFindReplace.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "tests/app/AppDocument.h"
#include "docmodel/KVUndoManager.h"

namespace {
constexpr UINT kUndoCommand = 57643;
const char16_t kWord[] = u"\uD55C\uAE00";       // stands about four times in every paragraph
const char16_t kReplacement[] = u"\uAE00\uD55C";

// Lets the first paint's new-document command and the other posted messages run, so that none
// of them arrives while a search pumps the queue.
void Settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

bench_program::Program& TheProgram()
{
    static auto* program = [] {
        auto* p = new bench_program::Program;  // lives until the process ends
        Settle();
        return p;
    }();
    return *program;
}

// A document of the given paragraphs, opened in the view.
CKivView* Open(int paragraphs)
{
    bench_program::Program& p = TheProgram();
    const std::u16string path =
        QString::fromStdString((p.folder / ("doc" + std::to_string(paragraphs) + ".mlv")).string()).toStdU16String();
    app_test::WriteDocument(path, paragraphs);
    if (CKivDoc* previous = GetActiveKivDoc())
        previous->SetModifiedFlag(FALSE);
    p.app.OpenFromCommandLine(CString(path));
    Settle();
    return CKivView::FromDocument(GetActiveKivDoc());
}

void BM_UndoReplaceAll(benchmark::State& state)
{
    CKivView* view = Open(static_cast<int>(state.range(0)));
    CKivDoc* doc = GetActiveKivDoc();
    if (!view || !doc) {
        state.SkipWithError("no view");
        return;
    }
    KVFindReplace finder(view->GetKivOp());
    finder.SetSearchText(kWord);
    finder.SetReplaceText(kReplacement);
    int records = 0, matches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        KVUndoManager* undo = doc->GetUndoManager();
        const int before = undo->GetUndoStack().count;
        matches = finder.ReplaceAll();
        records = undo->GetUndoStack().count - before;
        view->UpdateWindow();
        state.ResumeTiming();
        view->SendMessage(WM_COMMAND, kUndoCommand, 0);
        view->UpdateWindow();
    }
    state.counters["matches"] = matches;
    state.counters["records"] = records;
}
BENCHMARK(BM_UndoReplaceAll)->Arg(22)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QtTextDocumentUndoReplaceAll(benchmark::State& state)
{
    TheProgram();
    const int paragraphs = static_cast<int>(state.range(0));
    QString text;
    for (int n = 0; n < paragraphs; ++n)
        text += QString::fromStdU16String(app_test::Paragraph(n, u"layout")) + u'\n';
    QTextDocument qt;
    QFont font;
    font.setPointSizeF(10);
    qt.setDefaultFont(font);
    qt.setTextWidth(450);
    qt.setPlainText(text);
    QImage image(480, 800, QImage::Format_RGB32);
    const QString word = QString::fromUtf16(kWord), replacement = QString::fromUtf16(kReplacement);
    for (auto _ : state) {
        state.PauseTiming();
        QTextCursor edit(&qt);
        edit.beginEditBlock();
        for (QTextCursor found = qt.find(word); !found.isNull(); found = qt.find(word, found))
            found.insertText(replacement);
        edit.endEditBlock();
        state.ResumeTiming();
        qt.undo();
        image.fill(Qt::white);
        QPainter painter(&image);
        qt.drawContents(&painter, QRectF(0, 0, 480, 800));
        benchmark::DoNotOptimize(image.bits());
    }
}
BENCHMARK(BM_QtTextDocumentUndoReplaceAll)->Arg(22)->Arg(110)->Unit(benchmark::kMillisecond)->Iterations(3);

MELVAR_PEER(BM_UndoReplaceAll, BM_QtTextDocumentUndoReplaceAll);

}  // namespace
