#pragma once
// The picture fixtures of the imaging tests: generated once per run into a temporary folder by
// make_fixtures.py (ImageMagick, Pillow, cjpeg, djpeg and icotool), each with the pixels an
// independent decoder reads from it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "imaging/dib/PackedDib.h"
#include "platform/base/Types.h"

struct RgbPicture {
    int64_t width = 0;
    int64_t height = 0;
    std::vector<BYTE> rgb;  // top row first
};

// The folder holding the fixtures; generated on first use.
const std::string& FixtureDir();
std::string FixturePath(const std::string& file);
// (name, file) for every fixture with a reference.
std::vector<std::pair<std::string, std::string>> FixtureManifest();
RgbPicture LoadReference(const std::string& name);
std::vector<BYTE> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<BYTE>& bytes);

// A DIB's pixels as red, green, blue, top row first (palette entries looked up; indices beyond
// the table are black).
RgbPicture DibToRgb(const BYTE* dib);

// Loads a file through the picture loader, typed by its name.
PackedDib LoadPicture(const std::string& path);
// UTF-16 of a UTF-8 path.
std::u16string Utf16(const std::string& text);

// A local-heap copy of a file's bytes.
HLOCAL LocalBlockOf(const std::vector<BYTE>& bytes);
