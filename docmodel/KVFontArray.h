#pragma once
// The document's font table: the faces that character attributes name by index. Entries are
// never removed or reordered; entry 0 is the default serif face and entry 1 the default sans.
#include "docmodel/InstalledFontTables.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class KVFontArray : public CArray<KVFontRecord> {
    DECLARE_SERIAL(KVFontArray)
public:
    static constexpr DWORD kRecordTag = 0x11011600;
    static constexpr DWORD kRecordSize = 96;

    // Two entries: the default serif and sans faces for Korean (each the default font record
    // when the face is missing); sets the process-wide default indexes to 0 and 1.
    KVFontArray();

    // One record: u32 count, then the records in the extra block. A failed read, or a count the
    // extra block does not hold, shows 9604 and throws CUserException.
    void Serialize(CArchive& ar) override;

    // The index of the first entry with exactly the record's face name, appending the record
    // when there is none; 0 for a null record.
    int FindOrAddFace(const KVFontRecord* record);
    int FindOrAddFaceRecord(const KVFontRecord* record) { return FindOrAddFace(record); }
    // FindOrAddFace of the installed face found for the name.
    int FindOrAddFaceName(const CString& faceName);
    // The entry's logical font (entry 0 for an index beyond the table) prepared for the size
    // and style flags; 0 for a null output or an empty table.
    int MakeLogFont(LOGFONTW* logFont, int index, int size, WORD flags, WORD percent,
                    int angle) const;
};

// The process-wide default face indexes that every new table sets.
extern int g_nDefaultSerifFace;
extern int g_nDefaultSansFace;

// Reads a font table stored as an archive object (the clipboard's form).
KVFontArray* ReadFontArrayObject(CArchive& ar);

// Copies two NUL-terminated face names held in two 256-unit slots.
void CopyFacePair(WCHAR* destination, const WCHAR* source);
