#pragma once
// What the text benchmarks share: the Qt application their peers need, and paragraphs of
// Korean and Latin words in turn.
#include <QGuiApplication>

#include <string>

inline QGuiApplication& BenchGuiApp()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// A paragraph of at least length characters; n varies the order of the words.
inline std::u16string MixedParagraph(int n, size_t length)
{
    static const std::u16string korean[] = {u"\uD55C\uAE00", u"\uBB38\uC11C\uB97C", u"\uD3B8\uC9D1\uD558\uB294",
                                            u"\uD504\uB85C\uADF8\uB7A8"};
    static const std::u16string latin[] = {u"layout", u"text", u"word", u"processor"};
    std::u16string s;
    for (int i = 0; s.size() < length; ++i)
        s += (i % 2 ? latin[(i + n) % 4] : korean[(i + n) % 4]) + u" ";
    return s;
}
