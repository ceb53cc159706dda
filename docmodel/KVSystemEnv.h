#pragma once
// The one process-wide record of the word processor's environment: the screen's device context
// and resolution, the platform kind, the settings object and the objects that live as long as
// the program. Beside it: the clip data offered on the system clipboard and the private
// clipboard format (the window procedure that renders the formats is editing's,
// editing/ClipboardRender.h).
#include <memory>

#include "docmodel/KVBorderLineInfo.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"
#include "platform/gdi/CDC.h"

class KVAppEnv;
class KVClipData;

class KVSystemEnv {
public:
    KVSystemEnv();
    ~KVSystemEnv();
    KVSystemEnv(const KVSystemEnv&) = delete;
    KVSystemEnv& operator=(const KVSystemEnv&) = delete;

    // Only the table pen's start value; Init does the rest.
    // Attaches the screen DC, reads its resolution and the platform kind, resets the rest.
    void Init();
    // Frees what the record owns (the shared blob buffer, the screen DC, the clip data, the
    // find objects, the settings object); nothing while not initialised.
    void Release();

    LONG m_initialised = 0;
    HANDLE m_resourceModule = nullptr;
    CDC m_screenDC;
    LONG m_dpiX = 0;
    LONG m_dpiY = 0;
    LONG m_osKind = 0;
    BYTE m_layoutOption = 0;
    // Every document construction and emptying takes the next serial number.
    LONG m_documentSerial = 0;
    LONG m_activeDocSerial = 0;
    std::unique_ptr<KVClipData> m_pageClipData;
    // The find-item dialog and the find-and-replace object come with find and replace.
    std::unique_ptr<CObject> m_findItemDialog;
    std::unique_ptr<CObject> m_findReplace;
    LONG m_lineDrawOption = 0;
    LONG m_importOpening = 0;
    KVBorderLineInfo m_tableLine;  // the line the table pen draws
    KVAppEnv* m_settings = nullptr;  // owned once InitInstance hands it over
    // The page the view goes to at its initial update (0: none).
    LONG m_pendingPage = 0;
};

extern KVSystemEnv g_systemEnv;

// The clip data the program offers on the system clipboard (owned), and the private format.
extern KVClipData* g_heldClipData;
extern WORD g_privateClipboardFormat;

// Registers "Melvar Orbita format" once; a failed registration is tried again at the next call.
void RegisterPrivateClipboardFormat();

// The platform version word: major in bits 0-7, minor in 8-15, build in 16-30, bit 31 when
// the platform is not of the NT family.
DWORD GetPackedOsVersion();
// 3 for the NT family; else 1 below version 4, 5 when the minor version's low nibble is set,
// otherwise 2.
LONG GetOsKind();
LONG OsKindOfVersion(DWORD packed);
// Converts a zero-terminated multibyte string; null when either pointer is null or the text
// does not fit targetSize characters with its terminator.
WCHAR* AnsiToWide(WCHAR* target, const char* source, int targetSize, UINT codePage);
// The unpacked bytes of a compressed picture block (in the shared blob buffer), or null.
BYTE* UnpackCompressedBlock(const BYTE* block, DWORD size);
