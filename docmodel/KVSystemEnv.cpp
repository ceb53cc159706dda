#include "docmodel/KVSystemEnv.h"

#include "docmodel/CompressedBlob.h"
#include "docmodel/KVAppEnv.h"
#include "docmodel/KVClipData.h"
#include "platform/base/CodePage.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Clipboard.h"

KVSystemEnv g_systemEnv;
KVClipData* g_heldClipData = nullptr;
WORD g_privateClipboardFormat = 0;

namespace {
// The handset platform the program stands in for: Windows CE 5.01, build 0, not of the NT family.
constexpr DWORD kMajor = 5;
constexpr DWORD kMinor = 1;
constexpr DWORD kBuild = 0;
}  // namespace

// The record is a static object: the drawing layer it measures with may not be built yet when
// it is, so the program's start-up runs Init before anything else.
KVSystemEnv::KVSystemEnv() = default;

// At process exit the drawing layer may already be gone: a record still initialised lets its
// screen DC go with the process.
KVSystemEnv::~KVSystemEnv() { m_screenDC.Detach(); }

void KVSystemEnv::Init()
{
    if (!m_screenDC.m_hDC)
        m_screenDC.Attach(::GetDC(nullptr));
    m_dpiX = m_screenDC.m_hDC ? m_screenDC.GetDeviceCaps(LOGPIXELSX) : 0;
    m_dpiY = m_screenDC.m_hDC ? m_screenDC.GetDeviceCaps(LOGPIXELSY) : 0;
    m_osKind = GetOsKind();
    m_layoutOption = 0;
    m_documentSerial = 0;
    m_activeDocSerial = 0;
    m_lineDrawOption = 0;
    m_importOpening = 0;
    m_pendingPage = 0;
    m_initialised = 1;
}

void KVSystemEnv::Release()
{
    if (!m_initialised)
        return;
    FreeBlobBuffer();
    if (m_screenDC.m_hDC)
        ::ReleaseDC(nullptr, m_screenDC.Detach());
    m_pageClipData.reset();
    m_findItemDialog.reset();
    m_findReplace.reset();
    delete g_heldClipData;
    g_heldClipData = nullptr;
    delete m_settings;  // its destructor clears the pointer
    m_settings = nullptr;
    m_initialised = 0;
}

KVAppEnv* GetAppEnv() { return g_systemEnv.m_settings; }
void SetAppEnv(KVAppEnv* env) { g_systemEnv.m_settings = env; }

void RegisterPrivateClipboardFormat()
{
    if (g_privateClipboardFormat == 0)
        g_privateClipboardFormat = static_cast<WORD>(RegisterClipboardFormatW(u"Melvar Orbita format"));
}

DWORD GetPackedOsVersion()
{
    return kMajor | (kMinor << 8) | ((kBuild & 0x7FFF) << 16) | 0x80000000u;
}

LONG OsKindOfVersion(DWORD packed)
{
    if (!(packed & 0x80000000u))
        return 3;
    if ((packed & 0xFF) < 4)
        return 1;
    return (packed & 0x0F00) ? 5 : 2;
}

LONG GetOsKind() { return OsKindOfVersion(GetPackedOsVersion()); }

WCHAR* AnsiToWide(WCHAR* target, const char* source, int targetSize, UINT codePage)
{
    if (!target || !source)
        return nullptr;
    if (targetSize <= 0)
        return nullptr;
    target[0] = 0;
    const int n = MultiByteToWideChar(codePage, 0, source, -1, target, targetSize);
    return n > 0 ? target : nullptr;
}

BYTE* UnpackCompressedBlock(const BYTE* block, DWORD size)
{
    if (!block || size == 0)
        return nullptr;
    DWORD length = 0;
    BYTE* buffer = UnpackBlob(block, size, &length);
    return buffer ? buffer + kBlobHeaderSize : nullptr;
}
