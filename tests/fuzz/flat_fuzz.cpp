// libFuzzer target: a flat file of the oldest version converted through its 5.00 document into
// the current format, and the converted file opened as the document class opens it. The 5.00
// document and the converted file are compound files of the storage layer's memory folder: the
// same writers and readers run on the same bytes without a file made, flushed, renamed and read
// back twice for every input.
#include <filesystem>
#include <memory>
#include <system_error>

#include "legacy/ConvertLegacyDocument.h"
#include "legacy/FlatConversion.h"
#include "legacy/KVLegacyDoc.h"
#include "tests/fuzz/FuzzDocument.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {
// The password of the protected flat seeds (tests/fuzz/seeds/fuzz_seeds.cpp); one entry only.
class FlatSeedPasswordEntry : public KVPasswordDlg {
protected:
    BOOL GetEntry(CString& entry) override
    {
        if (m_asked++)
            return FALSE;
        entry = CString(u"fuzz-key");
        return TRUE;
    }

private:
    int m_asked = 0;
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::InitFileTarget();
    // The converter makes its target as an empty plain file before the storage layer writes the
    // document there: that placeholder needs a real folder of the memory folder's name.
    std::error_code ignored;
    std::filesystem::create_directories(fuzz::StorageMemoryFolder(), ignored);
    KVLegacyDoc::s_passwordDialogFactory = [] { return std::make_unique<FlatSeedPasswordEntry>(); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string source = fuzz::ScratchFile("flat.mlv");
    static const std::string older = fuzz::MemoryFolderFile("older.mlv");
    static const std::string target = fuzz::MemoryFolderFile("converted.mlv");
    const fuzz::DroppedMemoryFiles dropFiles;
    if (fuzz::WriteBytes(source, data, size) &&
        ConvertFlatDocument(fuzz::WidePath(source), fuzz::WidePath(older)) == legacy_result::kConverted &&
        ConvertLegacyDocument(fuzz::WidePath(older), fuzz::WidePath(target)) == legacy_result::kConverted)
        fuzz::OpenNativeDocument(fuzz::WidePath(target));
    return 0;
}
