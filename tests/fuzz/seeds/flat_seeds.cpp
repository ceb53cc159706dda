// Writes the seed corpus of fuzz_flat at build time (tests/fuzz/flat.cmake): flat files of the
// oldest version, plain and compressed, a small one and one with an object of every type, and a
// protected one keyed with the password the target answers.
//   fuzz_flat_seeds DIR
#include <filesystem>
#include <iostream>
#include <string>

#include "tests/legacy/FlatFileBuilder.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: fuzz_flat_seeds DIR\n";
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path dir = argv[1];
    fs::create_directories(dir);
    using flat_fixture::File;
    bool ok = true;
    for (bool compressed : {false, true}) {
        const std::string suffix = compressed ? "-lzw.mlv" : ".mlv";
        File small;
        small.compressed = compressed;
        ok = small.Write((dir / ("small" + suffix)).string()) && ok;
        File rich = flat_fixture::RichFile();
        rich.compressed = compressed;
        ok = rich.Write((dir / ("every-object" + suffix)).string()) && ok;
    }
    File keyed;
    keyed.compressed = true;
    const std::string password = "fuzz-key";
    BYTE transform[16] = {};
    ok = TransformPassword(reinterpret_cast<const BYTE*>(password.data()), password.size(), transform, keyed.key) && ok;
    std::copy_n(transform, password.size(), keyed.header.begin() + 492);
    ok = keyed.Write((dir / "protected-lzw.mlv").string()) && ok;
    return ok ? 0 : 1;
}
