// One character typed in the middle of page 100 of a 200-page document in the running program,
// from the character message to the repainted view, against Qt's QTextDocument taking the same
// character at the same place through a text cursor and painting the window's area again.
#include <benchmark/benchmark.h>

#include "bench/support/PeerRatio.h"

#include <unistd.h>

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/CKivApp.h"
#include "app/CKivView.h"
#include "bench/BenchProgram.h"
#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/TextFlow.h"
#include "platform/ui/CWnd.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Messages.h"
#include "tables/KVPageNavigation.h"
#include "tests/app/AppDocument.h"

namespace {

using bench_program::kParagraphs;
using bench_program::Program;

// Each iteration types one character and then takes it back with the clock paused, so every timed
// keystroke meets the same text at the same caret position.
void BM_TypeOneCharacterOnPage100(benchmark::State& state)
{
    Program p;
    p.app.OpenFromCommandLine(CString(p.path));
    CKivDoc* doc = GetActiveKivDoc();
    CKivView* view = CKivView::FromDocument(doc);
    // The page count is checked as well as the pointers, because index 99 of the page array is
    // read below.
    if (!view || !doc || doc->GetPageCount() < 100) {
        state.SkipWithError("the document did not open with 100 pages");
        return;
    }
    view->SendMessage(WM_COMMAND, view_command::kEditMode, 0);
    KVKivOp& op = *view->GetKivOp();
    GotoPage(op, 100);
    // The array counts from 0, so the page passed to GotoPage as 100 is entry 99 here.
    KVLine* line = GetPageFirstLine(doc->GetPageArray()->GetAt(99));
    // Ten steps through the flow put the caret on the eleventh line from the top of the page.
    for (int i = 0; line && i < 10; ++i)
        line = GetNextLineInFlow(line);
    KVCaret* caret = doc->GetCaret();
    caret->SetPos(line, 2, caret_mode::kCaret, TRUE);
    // Paints whatever opening the document and moving the caret left outstanding, so the first
    // timed keystroke does not pay for it.
    view->Invalidate(FALSE);
    view->UpdateWindow();
    for (auto _ : state) {
        view->SendMessage(WM_CHAR, 'x', 1);
        view->UpdateWindow();
        state.PauseTiming();
        // Character 8 is the backspace. Its repaint is also forced before the clock resumes;
        // otherwise it would be counted with the next keystroke.
        view->SendMessage(WM_CHAR, 8, 1);
        view->UpdateWindow();
        state.ResumeTiming();
    }
    state.counters["pages"] = doc->GetPageCount();
}
BENCHMARK(BM_TypeOneCharacterOnPage100)->Unit(benchmark::kMicrosecond);

void BM_QtTextDocumentTypeOneCharacterOnPage100(benchmark::State& state)
{
    EnsureUiApplication();
    QString text;
    // Every paragraph ends in a newline, which setPlainText turns into a block boundary, so block
    // n is paragraph n and an empty block follows the last one.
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
    qt.documentLayout()->documentSize();  // laid out whole, as the program's document is
    // The middle paragraph stands in for page 100 of 200, as this document has no pages to go by.
    const QTextBlock block = qt.findBlockByNumber(kParagraphs / 2);
    // In document coordinates, with the block's top as the upper edge. Computing it once is
    // enough, since a character typed in this block does not move the text above it.
    const QRectF area(0, qt.documentLayout()->blockBoundingRect(block).top(), 480, 800);
    QImage image(480, 800, QImage::Format_RGB32);
    for (auto _ : state) {
        QTextCursor cursor(block);
        // Two characters into the block, matching the offset given to the program's caret.
        cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
        cursor.insertText(QStringLiteral("x"));
        QPainter painter(&image);
        // Moves the area's top to row 0 of the image: with the block at 50000, document row 50010
        // is painted on image row 10. The rectangle passed to drawContents stays in document
        // coordinates.
        painter.translate(0, -area.top());
        qt.drawContents(&painter, area);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
        state.PauseTiming();
        // insertText left the cursor behind the "x", so this removes exactly that character, and
        // the block is as before for the next iteration.
        cursor.deletePreviousChar();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_QtTextDocumentTypeOneCharacterOnPage100)->Unit(benchmark::kMicrosecond);

MELVAR_PEER(BM_TypeOneCharacterOnPage100, BM_QtTextDocumentTypeOneCharacterOnPage100);

}  // namespace
