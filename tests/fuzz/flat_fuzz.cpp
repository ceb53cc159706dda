// libFuzzer target: a flat file of the oldest version converted through its 5.00 document into
// the current format, and the converted file opened as the document class opens it.
#include <memory>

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
    KVLegacyDoc::s_passwordDialogFactory = [] { return std::make_unique<FlatSeedPasswordEntry>(); };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string source = fuzz::ScratchFile("flat.mlv");
    static const std::string older = fuzz::ScratchFile("older.mlv");
    static const std::string target = fuzz::ScratchFile("converted.mlv");
    std::remove(older.c_str());
    std::remove(target.c_str());
    if (fuzz::WriteBytes(source, data, size) &&
        ConvertFlatDocument(fuzz::WidePath(source), fuzz::WidePath(older)) == legacy_result::kConverted &&
        ConvertLegacyDocument(fuzz::WidePath(older), fuzz::WidePath(target)) == legacy_result::kConverted)
        fuzz::OpenNativeDocument(fuzz::WidePath(target));
    return 0;
}
