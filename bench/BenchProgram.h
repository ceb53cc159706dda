#pragma once
// The running program with a 200-page document written for it, for benchmarks that measure a
// command from the message to the repainted view.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QString>

#include "app/CKivApp.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVSystemEnv.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageBox.h"
#include "tests/app/AppDocument.h"

namespace bench_program {
inline constexpr int kParagraphs = 2200;  // about 200 pages at A4

struct Program {
    std::filesystem::path folder;
    std::u16string path;
    int pages = 0;
    CKivApp app;
    RecordingMessageBoxPresenter boxes;
    RecordingPopupMenuPresenter menus;

    Program()
    {
        char pattern[] = "/tmp/melvar-bench-XXXXXX";
        folder = ::mkdtemp(pattern);
        ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
        ::setenv("MELVAR_CONFIG_DIR", (folder / "config").c_str(), 1);
        EnsureUiApplication();
        g_systemEnv.Init();
        path = QString::fromStdString((folder / "long.mlv").string()).toStdU16String();
        pages = app_test::WriteDocument(path, kParagraphs);
        SetAppEnv(nullptr);
        app.InitInstance();
    }
    ~Program() { std::filesystem::remove_all(folder); }
};

}  // namespace bench_program
