// The underline under a Japanese or Chinese composition shown in place, as the view paints it:
// dotted while the text is typed, thick under the clause being converted, thin under the other
// converted clauses; a Korean syllable gets none.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>
#include <QInputMethodEvent>
#include <QTextCharFormat>

#include "platform/ui/Ime.h"
#include "tests/app/ProgramFixture.h"

namespace {
using namespace app_test;

HKL LayoutOf(WORD language) { return reinterpret_cast<HKL>(static_cast<uintptr_t>(language) << 16 | language); }

struct Clause {
    int length;
    bool highlighted;
};

class ImeUnderlineInTheView : public OnANewDocument {
protected:
    using ImeSegment = CKivView::ImeSegment;

    void TearDown() override
    {
        ActivateKeyboardLayout(nullptr, 0);
        OnANewDocument::TearDown();
    }

    void UseInputLanguage(WORD language) { ActivateKeyboardLayout(LayoutOf(language), 0); }

    // A preedit made of clauses, each with its own format as input methods send them.
    void Preedit(const std::u16string& text, const std::vector<Clause>& clauses)
    {
        QList<QInputMethodEvent::Attribute> attributes;
        int start = 0;
        for (const Clause& c : clauses) {
            QTextCharFormat format;
            format.setFontUnderline(true);
            if (c.highlighted)
                format.setBackground(Qt::darkBlue);
            attributes.append({QInputMethodEvent::TextFormat, start, c.length, format});
            start += c.length;
        }
        const QString preedit = QString::fromStdU16String(text);
        attributes.append({QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1});
        QInputMethodEvent event(preedit, attributes);
        QCoreApplication::sendEvent(Widget(), &event);
    }

    void Commit(const std::u16string& text)
    {
        QInputMethodEvent event;
        event.setCommitString(QString::fromStdU16String(text));
        QCoreApplication::sendEvent(Widget(), &event);
    }

    QImage Shot()
    {
        View()->Invalidate(FALSE);
        return Widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    // The pixels the underline adds under the composition's characters from..to: per row around
    // the characters' bottom, those dark while composing and light once the same text is
    // committed. The glyphs are the same in both shots, so only the underline counts.
    struct Underline {
        int width = 0;
        int fullRows = 0;  // rows the underline makes dark over the whole span
        int mostDark = 0;  // pixels the underline adds to its darkest row
    };
    Underline Compare(const ImeSegment& s, const QImage& composing, const QImage& committed)
    {
        Underline u;
        for (int y = s.from.y - 4; y <= s.from.y + 2; ++y) {
            int added = 0;
            int dark = 0;
            int width = 0;
            // Off the span's ends by two pixels: the caret stands at one of them.
            for (int x = s.from.x + 2; x < s.to.x - 2; ++x, ++width) {
                const bool darkNow = qGray(composing.pixel(x, y)) < 128;
                dark += darkNow;
                added += darkNow && qGray(committed.pixel(x, y)) >= 128;
            }
            u.width = width;
            u.fullRows += width > 0 && added > 0 && dark == width;
            u.mostDark = std::max(u.mostDark, added);
        }
        return u;
    }
    ImeSegment Segment(int from, int to)
    {
        const auto segments = View()->LocateImeSpan(from, to);
        EXPECT_EQ(segments.size(), 1u);
        return segments.empty() ? ImeSegment{} : segments.front();
    }
};

TEST_F(ImeUnderlineInTheView, JapaneseTextBeingTypedIsUnderlinedDotted)
{
    UseInputLanguage(0x0411);
    Preedit(u"かなかな", {{4, false}});
    ASSERT_EQ(View()->m_imeInputKind, 2);
    ASSERT_EQ(View()->m_imeProvisionalLength, 4);
    const ImeSegment span = Segment(0, 4);
    const QImage composing = Shot();
    Commit(u"かなかな");
    const Underline u = Compare(span, composing, Shot());
    ASSERT_GT(u.width, 10);
    EXPECT_GT(u.mostDark, u.width / 4) << "a dotted line";
    EXPECT_EQ(u.fullRows, 0) << "with gaps";
}

TEST_F(ImeUnderlineInTheView, ConvertedClausesAreUnderlinedThickWhereConvertingAndThinElsewhere)
{
    UseInputLanguage(0x0411);
    Preedit(u"漢字仮名", {{2, true}, {2, false}});
    ASSERT_EQ(View()->m_imeClauseCount, 3);
    EXPECT_EQ(View()->m_imeClauses[1], 2u);
    EXPECT_EQ(View()->m_imeAttributes[0], ATTR_TARGET_CONVERTED);
    EXPECT_EQ(View()->m_imeAttributes[2], ATTR_CONVERTED);
    const ImeSegment converting = Segment(0, 2);
    const ImeSegment other = Segment(2, 4);
    const QImage composing = Shot();
    Commit(u"漢字仮名");
    const QImage committed = Shot();
    const Underline thick = Compare(converting, composing, committed);
    const Underline thin = Compare(other, composing, committed);
    ASSERT_GT(thick.width, 4);
    ASSERT_GT(thin.width, 4);
    EXPECT_EQ(thick.fullRows, 2) << "solid, two pixels wide";
    EXPECT_EQ(thin.fullRows, 1) << "solid, one pixel wide";
}

TEST_F(ImeUnderlineInTheView, ChineseCompositionIsUnderlinedWholeAndDotted)
{
    UseInputLanguage(0x0804);
    Preedit(u"中文输入", {{2, true}, {2, false}});
    ASSERT_EQ(View()->m_imeInputKind, 4);
    const ImeSegment span = Segment(0, 4);
    const QImage composing = Shot();
    Commit(u"中文输入");
    const Underline u = Compare(span, composing, Shot());
    EXPECT_GT(u.mostDark, u.width / 4);
    EXPECT_EQ(u.fullRows, 0) << "dotted over the whole span, clauses or not";
}

TEST_F(ImeUnderlineInTheView, AKoreanSyllableGetsNoUnderline)
{
    Preedit(u"한", {{1, false}});
    ASSERT_EQ(View()->m_imeInputKind, 3);
    ASSERT_EQ(View()->m_imeProvisionalLength, 1);
    const ImeSegment span = Segment(0, 1);
    const QImage composing = Shot();
    Commit(u"한");
    EXPECT_EQ(Text(), u"한\n");
    EXPECT_EQ(Compare(span, composing, Shot()).mostDark, 0);
}

}  // namespace
