/*
 * Checks the converter as a built shared library: its exported symbols, its use through dlopen,
 * and its use by a separate host program. The last two write the same small document to a
 * temporary directory, convert it twice and compare the output bytes, so the second output must
 * start with the byte-order mark just as the first does.
 */
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <sstream>

#include "MlvBuilder.h"
#include "TestUtil.h"
#include "mlv2txt/Mlv2txt.h"
#include "platform/base/CString.h"

using namespace mlvtest;

namespace {
// One body frame with U+AC00 and a node of code 10. The tests expect 00 AC, then 0D 00 0A 00 after
// the mark, so code 10 comes out as CR LF.
Bytes GaDocument()
{
    Document d;
    Page p;
    std::vector<Node> nodes = {{0, 0, 0xAC00}, {0, 0, 10}};
    p.frameLists = {{TextFrame(nodes, Version::k901)}, {}};
    d.bodyPages = {p};
    return d.File();
}
}  // namespace

TEST(Library, ExportsMxConvertTextAlone)
{
    std::string out;
    ASSERT_EQ(RunCommand("nm -D --defined-only " + Quote(MLV2TXT_SHARED_LIBRARY), &out), 0);
    std::istringstream in(out);
    std::string line;
    std::vector<std::string> symbols;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string address, kind, name;
        // nm prints address, kind and name for a defined symbol; an undefined one has no address
        // and would shift the fields.
        fields >> address >> kind >> name;
        if (!name.empty())
            symbols.push_back(name);
    }
    EXPECT_EQ(symbols, std::vector<std::string>{"mxConvertText"}) << out;
}

TEST(Library, LoadedByPathItConvertsTwiceWithTheMarkBothTimes)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "doc.mlv", GaDocument()));
    void* library = dlopen(MLV2TXT_SHARED_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto convert = reinterpret_cast<MxConvertTextFn>(dlsym(library, "mxConvertText"));
    ASSERT_NE(convert, nullptr);
    EXPECT_EQ(dlsym(library, "ConvertFile"), nullptr);
    // The Itanium C++ mangled name of the same function taking two const char* parameters.
    EXPECT_EQ(dlsym(library, "_Z11ConvertFilePKcS0_"), nullptr);
    std::u16string src = CString::FromUtf8(dir / "doc.mlv").Str();
    for (const char* name : {"one.txt", "two.txt"}) {
        std::u16string dst = CString::FromUtf8(dir / name).Str();
        EXPECT_EQ(convert(u"melvar", u"-a", src.c_str(), dst.c_str()), 1);
        EXPECT_EQ(ReadFile(dir / name), (Bytes{0xFF, 0xFE, 0x00, 0xAC, 0x0D, 0x00, 0x0A, 0x00}))
            << name;
    }
    dlclose(library);
}

TEST(Library, AHostProgramInCLoadsItAndGetsTheMarkOnBothCalls)
{
    TempDir dir;
    ASSERT_TRUE(WriteFile(dir / "doc.mlv", GaDocument()));
    std::string out;
    int rc = RunCommand(Quote(MLV2TXT_HOST) + " " + Quote(MLV2TXT_SHARED_LIBRARY) + " " +
                            Quote(dir / "doc.mlv") + " " + Quote(dir / "a.txt") + " " +
                            Quote(dir / "b.txt") + " 2>&1",
                        &out);
    EXPECT_EQ(rc, 0) << out;
    EXPECT_NE(out.find("call 2: result 1, byte-order mark yes"), std::string::npos) << out;
    for (const char* name : {"a.txt", "b.txt"})
        EXPECT_EQ(ReadFile(dir / name), (Bytes{0xFF, 0xFE, 0x00, 0xAC, 0x0D, 0x00, 0x0A, 0x00}));
}
