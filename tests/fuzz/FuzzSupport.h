#pragma once
// What the file-reading fuzz targets share: a private scratch folder, the input written to a
// file there, and a silent message-box presenter (a damaged file is reported by a box, which a
// fuzz run must neither print nor wait for).
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "autoshapes/AutoShapeFamiliesInstall.h"
#include "docmodel/StreamCompressorPool.h"
#include "drawing/OutlineShapeServices.h"
#include "editing/SelectionDisplayHooksInstall.h"
#include "imaging/PictureFrameServicesInstall.h"
#include "layout/DocumentLayoutHooksInstall.h"
#include "legacy/LegacyConverterInstall.h"
#include "platform/base/CString.h"
#include "platform/storage/StorageFile.h"
#include "platform/ui/MessageBox.h"
#include "tableedit/TableEditorOperations.h"
#include "tables/TableFrameContent.h"
#include "tests/fuzz/FuzzScratch.h"
#include "undo/TextUndoHooksInstall.h"

namespace fuzz {

class SilentMessageBoxes : public MessageBoxPresenter {
public:
    int Show(HWND, const CString&, const CString&, UINT flags) override { return CautiousAnswer(flags); }
};

inline bool WriteBytes(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

// Once per process: headless Qt, no boxes, and documents written on the one thread a target
// runs on (a pool's worker threads, started and ended for every document written, cost more under
// the sanitizers than compressing most inputs' pages).
inline void InitFileTarget()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static SilentMessageBoxes boxes;
    SetMessageBoxPresenter(&boxes);
    StreamCompressorPool::CompressOnCallingThread(true);
    // Older documents are converted on their way in, frames make their shapes and pictures
    // through the classes above the model, and the model lays out and records undo through the
    // layers above it, as in the program.
    InstallLegacyConverters();
    InstallOutlineShapeServices();
    InstallAutoShapeFamilies();
    RegisterPictureFrameServices();
    InstallTableFrameContent();
    InstallDocumentLayoutHooks();
    InstallTextUndoHooks();
    InstallTableEditorOperations();
    InstallSelectionDisplayHooks();
}

inline CString WidePath(const std::string& path) { return CString::FromUtf8(path); }

// The storage layer's memory folder, made the first time a target asks for it: the compound
// files written under it are kept in memory, and read from there as from a file.
inline const std::string& StorageMemoryFolder()
{
    static const std::string folder = [] {
        const std::string made = ScratchFile("memory");
        SetStorageMemoryFolder(made);
        return made;
    }();
    return folder;
}

inline std::string MemoryFolderFile(const char* name) { return StorageMemoryFolder() + "/" + name; }

// The memory folder's files go with the input that made them: kept for the next one, their
// bytes would be memory an input took and did not give back, which libFuzzer checks for leaks
// by running that input again.
struct DroppedMemoryFiles {
    DroppedMemoryFiles() = default;
    DroppedMemoryFiles(const DroppedMemoryFiles&) = delete;
    DroppedMemoryFiles& operator=(const DroppedMemoryFiles&) = delete;
    ~DroppedMemoryFiles() { DropStorageMemoryFiles(); }
};

}  // namespace fuzz
