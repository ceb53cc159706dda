#pragma once
// The HWP imports as the open command runs them: the reader turns the source into a native file,
// which is then opened as a document. The class library's exceptions a reader may raise on a
// damaged file are the command's to report, so they end the input quietly; anything else is a
// finding.
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Exceptions.h"
#include "platform/storage/StorageFile.h"
#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzSupport.h"

namespace fuzz {

// A lower page limit than the readers' own, which they take as a parameter: a small input that
// lays its text on thousands of pages only repeats the work of its first pages there, and one
// such input costs as much as a thousand others.
inline constexpr int kImportPageLimit = 64;

// The native file an import writes and the document opens, in the memory folder: the same
// writer and readers run on the same bytes, which only never reach a file (a file was created,
// written, flushed and renamed twice for the write and read whole twice for the open, all system
// calls a run repeats for every input).
inline const std::string& ImportedNativeFile()
{
    static const std::string file = MemoryFolderFile("imported.mlv");
    return file;
}

// The input is the file at source; a reader that takes a file's bytes in memory is given them
// instead, with source only naming the folder of the files it links, so that the input is never
// written to a file and read back.
template <class Reader>
void ImportAndOpen(const std::string& source, std::optional<std::vector<BYTE>> bytes = std::nullopt)
{
    const std::string& target = ImportedNativeFile();
    const DroppedMemoryFiles dropFiles;
    int imported = 0;
    try {
        Reader reader;
        if constexpr (requires { reader.SetMaxPages(kImportPageLimit); })
            reader.SetMaxPages(kImportPageLimit);
        if constexpr (requires { reader.ImportBytes(std::vector<BYTE>(), nullptr, nullptr); }) {
            if (bytes)
                imported = reader.ImportBytes(std::move(*bytes), WidePath(source), WidePath(target));
            else
                imported = reader.Import(WidePath(source), WidePath(target));
        } else {
            imported = reader.Import(WidePath(source), WidePath(target));
        }
    } catch (const CException&) {
        return;
    }
    // The pictures an import stores are the source's own bytes, for the BMP, GIF, JPEG and PNG
    // readers, which their own targets fuzz several times faster; decoding them here was a
    // sixth of the Word targets' time (a large JPEG's bitmap made and filled for every input).
    if (imported == 1)
        OpenNativeDocument(WidePath(target), StoredImages::kLeftStored);
}

}  // namespace fuzz
