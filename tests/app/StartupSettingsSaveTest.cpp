// The settings a start writes stay in the settings store, answered at once, and reach the file
// only from the event loop once the first page is painted: after the command line's file was
// opened when one waits, and after what was waiting to be painted.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "app/CKivApp.h"
#include "app/StartupSettingsSave.h"
#include "platform/base/Registry.h"
#include "platform/ui/CWnd.h"

namespace {
namespace fs = std::filesystem;

// Whether the settings file itself (not the process's store) holds the test key's value.
bool FileHoldsTheValue(const fs::path& file)
{
    SettingsStore fromFile(file.string());
    DWORD type = 0;
    std::vector<BYTE> data;
    return fromFile.QueryValue(u"HKEY_CLASSES_ROOT\\MelvarStartupTest", u"", type, data) == ERROR_SUCCESS;
}

bool StoreAnswersTheValue()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, u"MelvarStartupTest", 0, 0, &key) != ERROR_SUCCESS)
        return false;
    char16_t buffer[64] = {};
    DWORD size = sizeof buffer - sizeof(char16_t);
    DWORD type = 0;
    const LONG rc = RegQueryValueEx(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS && std::u16string(buffer) == u"kept";
}

// A low-priority event posted before the write (as a repaint is): it sees the file as it was.
class EarlierEvent : public QObject {
public:
    std::optional<bool> fileHeldTheValue;
    fs::path file;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        fileHeldTheValue = FileHoldsTheValue(file);
        return true;
    }
};

struct StartupCase {
    const char* name;
    bool fileOnTheCommandLine;
};

TEST(StartupSettingsSave, KeptInTheStoreAndWrittenAfterTheFirstPageFromTheEventLoop)
{
    EnsureUiApplication();
    const char* oldConfig = std::getenv("MELVAR_CONFIG_DIR");
    const std::string restore = oldConfig ? oldConfig : "";
    for (const StartupCase& c : {StartupCase{"no file", false}, StartupCase{"a file to open", true}}) {
        SCOPED_TRACE(c.name);
        char pattern[] = "/tmp/melvar-startup-settings-XXXXXX";
        const fs::path folder = ::mkdtemp(pattern);
        ::setenv("MELVAR_CONFIG_DIR", folder.c_str(), 1);
        ResetSettingsStoreForTest();
        const fs::path file = SettingsStore::DefaultFilePath();

        HoldStartupSettings();
        ASSERT_TRUE(SetRegistryString(u"MelvarStartupTest", u"kept"));
        EXPECT_TRUE(StoreAnswersTheValue());
        EXPECT_FALSE(FileHoldsTheValue(file));
        if (c.fileOnTheCommandLine) {
            WaitForStartupOpen();
            WriteStartupSettingsSoon();  // the empty document's paint: the file is still to open
            QCoreApplication::processEvents();
            EXPECT_FALSE(FileHoldsTheValue(file));
            EXPECT_TRUE(StartupSettingsHeld());
        }
        EarlierEvent earlier;
        earlier.file = file;
        QCoreApplication::postEvent(&earlier, new QEvent(QEvent::User), Qt::LowEventPriority);
        if (c.fileOnTheCommandLine)
            StartupOpenDone();
        else
            WriteStartupSettingsSoon();
        EXPECT_FALSE(FileHoldsTheValue(file));  // not before the event loop runs
        QCoreApplication::processEvents();
        ASSERT_TRUE(earlier.fileHeldTheValue.has_value());
        EXPECT_FALSE(*earlier.fileHeldTheValue);
        EXPECT_TRUE(FileHoldsTheValue(file));
        EXPECT_FALSE(StartupSettingsHeld());
        EXPECT_TRUE(StoreAnswersTheValue());

        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    if (oldConfig)
        ::setenv("MELVAR_CONFIG_DIR", restore.c_str(), 1);
    else
        ::unsetenv("MELVAR_CONFIG_DIR");
    ResetSettingsStoreForTest();
}

TEST(StartupSettingsSave, TheProgramsEndWritesWhatIsStillKept)
{
    EnsureUiApplication();
    const char* oldConfig = std::getenv("MELVAR_CONFIG_DIR");
    const std::string restore = oldConfig ? oldConfig : "";
    char pattern[] = "/tmp/melvar-startup-settings-XXXXXX";
    const fs::path folder = ::mkdtemp(pattern);
    ::setenv("MELVAR_CONFIG_DIR", folder.c_str(), 1);
    ResetSettingsStoreForTest();
    const fs::path file = SettingsStore::DefaultFilePath();

    HoldStartupSettings();
    WaitForStartupOpen();
    ASSERT_TRUE(SetRegistryString(u"MelvarStartupTest", u"kept"));
    EXPECT_FALSE(FileHoldsTheValue(file));
    WriteStartupSettingsNow();
    EXPECT_TRUE(FileHoldsTheValue(file));
    EXPECT_FALSE(StartupSettingsHeld());

    std::error_code ec;
    fs::remove_all(folder, ec);
    if (oldConfig)
        ::setenv("MELVAR_CONFIG_DIR", restore.c_str(), 1);
    else
        ::unsetenv("MELVAR_CONFIG_DIR");
    ResetSettingsStoreForTest();
}
}  // namespace
