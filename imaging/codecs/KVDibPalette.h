#pragma once
// The picture loader: reads a picture file, or a memory block holding one, into a packed DIB
// through the reader its extension names. One static object, theDibPalette, serves the program.
#include "imaging/codecs/KVPictureLoadInfo.h"
#include "imaging/dib/PackedDib.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

enum KVPictureType : int {
    kPictureBmp = 0,
    kPictureClp = 1,
    kPictureIcoCut = 2,
    kPictureMsp = 4,
    kPictureGif = 7,
    kPictureJpeg = 11,
    kPicturePng = 18,
    kPictureEmf = 23,
    kPictureWmf = 24,
    kPictureUnknown = -1,
};

// Type code of a name by the text after its last dot (the whole name when there is none).
int PictureTypeFromExtension(LPCTSTR name);

class KVDibPalette : public CObject {
public:
    KVDibPalette() = default;
    // Releases the logical palette the picture services made for this object.
    ~KVDibPalette() override;
    KVDibPalette(const KVDibPalette&) = delete;
    KVDibPalette& operator=(const KVDibPalette&) = delete;

    // Exactly one of path and memory is given. 16- and 32-bit results come back as 24 bits.
    PackedDib LoadPictureByType(LPCTSTR path, int type, KVPictureLoadInfo* info, HLOCAL memory);
    // The type comes from typeName's extension when one is given, else from the path.
    PackedDib LoadPictureFile(LPCTSTR path, LPCTSTR typeName, KVPictureLoadInfo* info);
    // memory is a local-heap block holding a whole picture file; null without a name.
    PackedDib LoadPictureFromMemory(HLOCAL memory, LPCTSTR name, KVPictureLoadInfo* info);
    // Writes an empty text: no picture format is offered for saving.
    int GetSavePictureFilter(TCHAR* buffer);

    // 1 when a reader raised an exception during the last load.
    DWORD LoadError() const { return m_loadError; }
    // The logical palette the picture services keep for this object (null until made).
    HANDLE& PaletteHandle() { return m_palette; }

private:
    HANDLE m_palette = nullptr;  // made on first use by the palette services
    DWORD m_loadError = 0;
};

extern KVDibPalette theDibPalette;
