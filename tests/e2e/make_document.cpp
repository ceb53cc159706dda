// Writes the documents the end-to-end test opens: make_document PATH PARAGRAPHS WORD.
#include <cstdlib>
#include <cstdio>

#include <QString>

#include "app/KVSystemEnv.h"
#include "platform/ui/CWnd.h"
#include "tests/app/AppDocument.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_document PATH PARAGRAPHS WORD\n");
        return 2;
    }
    EnsureUiApplication();
    const int pages = app_test::WriteDocument(QString::fromLocal8Bit(argv[1]).toStdU16String(), std::atoi(argv[2]),
                                              QString::fromLocal8Bit(argv[3]).toStdU16String());
    std::printf("%d\n", pages);
    return pages > 0 ? 0 : 1;
}
