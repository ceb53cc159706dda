// A composition typed over a block and then given up: the block is gone and so is what the
// composition showed, nothing else, whichever end of the block the caret stands at.
#include <gtest/gtest.h>

#include <QInputMethodEvent>

#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

// Input method events go straight to the view's widget, so a composition runs without a real input
// method, and the document's text is compared once it has ended.
class ImeCompositionOverABlock : public OnANewDocument {
protected:
    void Send(QInputMethodEvent& event) { QCoreApplication::sendEvent(Widget(), &event); }
    void Preedit(char16_t c)
    {
        QInputMethodEvent event(QString(QChar(c)), {});
        Send(event);
    }
    // Counts lines in flow order from 0 and gives null when the text has fewer.
    KVLine* Line(int index)
    {
        KVLine* l = Doc()->GetFirstTextLine();
        for (int i = 0; i < index && l; ++i)
            l = GetNextLineInFlow(l);
        return l;
    }
};

TEST_F(ImeCompositionOverABlock, AGivenUpCompositionTakesOnlyTheBlockAway)
{
    struct Case {
        int anchorLine, anchorOffset, caretLine, caretOffset;
        const char16_t* left;
    };
    for (const Case c : {Case{0, 1, 0, 4, u"aef\n" u"gh\n"}, Case{0, 4, 0, 1, u"aef\n" u"gh\n"},
                         Case{0, 1, 1, 1, u"ah\n"}, Case{1, 1, 0, 1, u"ah\n"}}) {
        Op()->InsertTypedText(u"abcdef\ngh", 9, TRUE);
        KVCaret* caret = Caret();
        caret->SetAnchor(Line(c.anchorLine), c.anchorOffset);
        caret->SetPos(Line(c.caretLine), c.caretOffset, caret_mode::kBlock);
        // The first preedit meets the block; the second replaces the jamo with a syllable.
        Preedit(u'\u3131');
        Preedit(u'\uAC00');
        // Neither preedit nor commit string: the composition ends without a result.
        QInputMethodEvent end;
        Send(end);
        EXPECT_EQ(Text(), c.left) << c.anchorLine << ":" << c.anchorOffset << " " << c.caretLine << ":"
                                  << c.caretOffset;
        // All cases share one document, so what is left is deleted here; otherwise the next case's
        // offsets would fall in old text.
        caret->SetAnchor(Doc()->GetFirstTextLine(), 0);
        KVLine* last = Doc()->GetFirstTextLine();
        while (GetNextLineInFlow(last))
            last = GetNextLineInFlow(last);
        caret->SetPos(last, last->GetNodeCount(), caret_mode::kBlock);
        caret->DeleteBlock(TRUE);
    }
}

}  // namespace
