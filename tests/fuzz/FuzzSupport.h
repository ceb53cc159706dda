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
#include "imaging/PictureFrameServicesInstall.h"
#include "legacy/LegacyConverterInstall.h"
#include "platform/base/CString.h"
#include "platform/ui/MessageBox.h"
#include "tables/TableFrameContent.h"
#include "tests/fuzz/FuzzScratch.h"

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
    // Older documents are converted on their way in, and frames make their shapes and pictures
    // through the classes above the model, as in the program.
    InstallLegacyConverters();
    InstallOutlineShapeServices();
    InstallAutoShapeFamilies();
    RegisterPictureFrameServices();
    InstallTableFrameContent();
}

inline CString WidePath(const std::string& path) { return CString::FromUtf8(path); }

}  // namespace fuzz
