/*
 * Supplies the imaging tests with generated picture files and with the pixels they should decode
 * to. The first request for the fixture folder runs a Python script that fills a temporary
 * directory, and later requests share it until the program ends. Tests walk the manifest, load a
 * picture through the loader under test, flatten the DIB to top-down RGB and compare that with the
 * stored reference. File helpers report a missing or short file as empty data and raise no error,
 * so callers have to check for that.
 */
#include "tests/imaging/PictureFixtures.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "imaging/codecs/KVDibPalette.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CString.h"

namespace {
// Owns the temporary directory: the constructor creates and fills it, the destructor removes it.
// If the directory cannot be created, dir stays empty and the script is not run.
struct FixtureFolder {
    std::string dir;
    FixtureFolder()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/imaging-fixtures-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        dir = pattern;
        std::string script = std::string(MELVAR_FIXTURES) + "/../imaging/make_fixtures.py";
        std::string command = std::string(MELVAR_PYTHON) + " " + script + " " + dir + " >" + dir + "/log.txt 2>&1";
        // The log lies inside the folder, so its text is copied into the test failure before the
        // folder is removed. The failure does not stop the run; dir stays set, and the files that
        // are missing then read as empty.
        if (std::system(command.c_str()) != 0) {
            std::ifstream log(dir + "/log.txt");
            std::stringstream text;
            text << log.rdbuf();
            ADD_FAILURE() << "fixture generation failed:\n" << text.str();
        }
    }
    ~FixtureFolder()
    {
        if (!dir.empty()) {
            // The overload with an error code keeps a failed removal from throwing out of a
            // destructor.
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
};
}  // namespace

const std::string& FixtureDir()
{
    // A function-local static is built once, on the first call, and destroyed at normal program
    // exit, so the returned reference stays valid throughout the tests.
    static FixtureFolder folder;
    return folder.dir;
}

std::string FixturePath(const std::string& file) { return FixtureDir() + "/" + file; }

std::vector<std::pair<std::string, std::string>> FixtureManifest()
{
    std::vector<std::pair<std::string, std::string>> out;
    std::ifstream in(FixturePath("manifest.txt"));
    std::string name, file;
    // Fields are split at white space, so neither a name nor a file may contain a space. A missing
    // manifest gives an empty list, and a test that loops over it would check nothing.
    while (in >> name >> file)
        out.emplace_back(name, file);
    return out;
}

std::vector<BYTE> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

RgbPicture LoadReference(const std::string& name)
{
    // A reference is two 32-bit numbers, width and height, followed by the RGB bytes. Fewer than 8
    // bytes give a 0 x 0 picture; the length of the pixel data is not checked against the size.
    std::vector<BYTE> bytes = ReadFileBytes(FixturePath(name + ".ref"));
    RgbPicture p;
    if (bytes.size() < 8)
        return p;
    p.width = LoadU32(bytes.data());
    p.height = LoadU32(bytes.data() + 4);
    p.rgb.assign(bytes.begin() + 8, bytes.end());
    return p;
}

RgbPicture DibToRgb(const BYTE* dib)
{
    RgbPicture p;
    if (!dib)
        return p;
    DibInfoHeader h = DibHeader(dib);
    p.width = h.biWidth;
    p.height = h.biHeight;
    const int bits = h.biBitCount;
    const DWORD colours = DibColorCount(h);
    const BYTE* table = DibColorTable(dib);
    const BYTE* rows = DibRows(dib);
    const uint64_t stride = DibStride(h.biWidth, bits);
    p.rgb.reserve(size_t(p.width * p.height * 3));
    for (int64_t y = 0; y < p.height; ++y) {
        // DIB rows are stored bottom-up, so the top row is the last one in memory.
        const BYTE* row = rows + stride * uint64_t(p.height - 1 - y);
        for (int64_t x = 0; x < p.width; ++x) {
            BYTE r = 0, g = 0, b = 0;
            if (bits <= 8) {
                // At 4 bits the even pixel is the high nibble; at 1 bit pixel 0 is the highest
                // bit. For x = 9 at depth 1 that is byte 1, shifted right by 6.
                unsigned i = bits == 8 ? row[x] : bits == 4 ? ((x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4)
                                                            : (row[x >> 3] >> (7 - (x & 7))) & 1;
                if (i < colours) {
                    b = table[4 * i];
                    g = table[4 * i + 1];
                    r = table[4 * i + 2];
                }
            } else if (bits == 24 || bits == 32) {
                // A 32-bit pixel is stepped over by four bytes and its fourth byte is ignored.
                // Depths other than 1, 4, 8, 24 and 32 come out black.
                const BYTE* q = row + x * (bits / 8);
                b = q[0];
                g = q[1];
                r = q[2];
            }
            p.rgb.push_back(r);
            p.rgb.push_back(g);
            p.rgb.push_back(b);
        }
    }
    return p;
}

std::u16string Utf16(const std::string& text) { return CString::FromUtf8(text).Str(); }

PackedDib LoadPicture(const std::string& path)
{
    std::u16string p = Utf16(path);
    return theDibPalette.LoadPictureFile(p.c_str(), nullptr, nullptr);
}

HLOCAL LocalBlockOf(const std::vector<BYTE>& bytes)
{
    // The caller owns the block and releases it with LocalFree.
    HLOCAL block = LocalAlloc(LMEM_FIXED, bytes.size());
    if (block && !bytes.empty())
        std::memcpy(block, bytes.data(), bytes.size());
    return block;
}
