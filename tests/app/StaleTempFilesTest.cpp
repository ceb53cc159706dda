// The scratch files that an earlier run left in the temporary folder go at start-up, and
// nothing else there does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <QString>

#include "app/CKivApp.h"

namespace {
namespace fs = std::filesystem;

// Fills a fresh folder from a table of names, runs DeleteStaleTempFiles on it and compares what is
// left with the stays flag of each entry.
struct TempEntry {
    const char* name;
    bool folder;
    bool stays;
};

TEST(StaleTempFiles, OnlyFilesNamedAsScratchFilesWithoutAnExtensionGo)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/melvar-stale-XXXXXX";
    const fs::path dir = ::mkdtemp(pattern);
    // Docfile may have other characters around it, as in xDocfiley, but its case counts; an
    // extension spares a file, and a folder stays.
    const TempEntry entries[] = {
        {"~Docfile1", false, false}, {"xDocfiley", false, false}, {"Docfile", false, false},
        {"~docfile2", false, true},  {"~DOCFILE3", false, true},  {"~Docfile4.tmp", false, true},
        {"Docfile5", true, true},    {"other", false, true},      {"other.txt", false, true},
    };
    for (const TempEntry& e : entries) {
        if (e.folder)
            fs::create_directory(dir / e.name);
        else
            std::ofstream(dir / e.name) << "x";
    }
    DeleteStaleTempFiles(QString::fromStdString(dir.string()).toStdU16String().c_str());
    for (const TempEntry& e : entries)
        EXPECT_EQ(fs::exists(dir / e.name), e.stays) << e.name;
    fs::remove_all(dir);
}

}  // namespace
