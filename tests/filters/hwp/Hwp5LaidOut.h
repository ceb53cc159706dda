#pragma once
// A real HWP 5.0 file as the program shows it: imported, opened and laid out.
#include <gtest/gtest.h>

#include <filesystem>

#include "docmodel/CKivDoc.h"
#include "docmodel/LayoutSettings.h"
#include "docmodel/TextFlow.h"
#include "filters/hwp/KVHwp5Reader.h"
#include "tests/filters/hwp/HwpImportSupport.h"

// The file of the data folder imported into a native file at target, opened and laid out from
// its first line; false when the data folder does not hold it.
inline bool OpenRealHwp5LaidOut(const char* name, const CString& target, CKivDoc& doc)
{
    const std::filesystem::path source = RealHwp5Folder() / name;
    if (!std::filesystem::exists(source))
        return false;
    {
        KVHwp5Reader reader;
        EXPECT_EQ(reader.Import(CString::FromUtf8(source.string()), target), 1);
    }
    EXPECT_TRUE(doc.OnOpenDocument(target));
    if (KVLine* first = GetDocFirstLine(&doc)) {
        KVBulkReflowScope bulk;
        doc.ReflowFrom(first, nullptr, TRUE);
    }
    return true;
}
