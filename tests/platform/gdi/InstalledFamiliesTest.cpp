#include "platform/gdi/InstalledFamilies.h"

#include <vector>

#include <QFontDatabase>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "platform/gdi/GdiQt.h"

namespace {

// Installed families, their other spellings, the generic names the font database lists without
// having them, aliases fontconfig resolves, a foundry suffix and names nothing stands behind.
std::vector<QString> AskedNames()
{
    EnsureGdiGuiApplication();
    std::vector<QString> names;
    for (const QString& f : QFontDatabase::families()) {
        names.push_back(f);
        names.push_back(f.toLower());
        names.push_back(f.toUpper());
    }
    for (const char* n : {"sans-serif", "serif", "monospace", "Sans Serif", "Helvetica", "Arial", "Times New Roman",
                          "Symbol", "Wingdings", "NanumGothic [Unknown Foundry]", "", "No Such Face", "바탕", "굴림체"})
        names.push_back(QString::fromUtf8(n));
    return names;
}

}  // namespace

// Whether asked many at a time on worker threads or one by one, before or after its answer is
// kept, each name gets the font database's own answer.
TEST(InstalledFamilies, EveryNameGetsTheFontDatabasesAnswer)
{
    const std::vector<QString> names = AskedNames();
    std::vector<QString> firstHalf(names.begin(), names.begin() + static_cast<std::ptrdiff_t>(names.size() / 2));
    gdi::LearnFamilies(firstHalf);
    for (int round = 0; round < 2; ++round)
        for (const QString& name : names)
            EXPECT_EQ(gdi::HasFamily(name), QFontDatabase::hasFamily(name)) << name.toStdString() << " round " << round;
    gdi::LearnFamilies(names);
    for (const QString& name : names)
        EXPECT_EQ(gdi::HasFamily(name), QFontDatabase::hasFamily(name)) << name.toStdString();
}
