#pragma once
// Typesetting settings that are not tied to one page: footnote and endnote settings, the caption
// settings, the bookmark list and the book-binding list; and the header and footer settings that
// every page owns two of.
#include <vector>

#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class KVBkMkArray;
class KVBookBindArray;

// The drawing objects the settings own: while the hook is missing the separator lines are absent
// and nothing is stored for them.
struct KVTypesetServices {
    // A straight-line drawing object with its defaults: the separator line of notes, headers
    // and footers.
    CObject* (*createSeparatorLine)() = nullptr;
};
KVTypesetServices& TypesetServices();

// Footnote or endnote settings.
class KVNote : public CObject {
    DECLARE_SERIAL(KVNote)

public:
    static constexpr DWORD kRecordTag = 0x11010d02;
    static constexpr DWORD kBodySize = 20;

    KVNote();
    ~KVNote() override;
    KVNote(const KVNote&) = delete;
    KVNote& operator=(const KVNote&) = delete;

    void SetFormatText(const CString& text) { m_formatText = text; }
    // The settings record, then the separator line. A failed read shows 9621 and throws
    // CUserException.
    void Serialize(CArchive& ar) override;

    CString m_formatText = u"<#>";  // the first '#' stands for the number
    BYTE m_numberStyle = 0;
    WORD m_reserved = 0;
    WORD m_startNumber = 1;
    WORD m_noteCount = 0;
    BYTE m_placement = 1;
    LONG m_gap = 57;  // between the body and the notes
    BYTE m_separatorShown = 1;
    BYTE m_fullWidth = 0;
    LONG m_separatorLength = 2835;
    CObject* m_separatorLine = nullptr;  // owned
};

// Header or footer settings of a page.
class KVHeaderFooter : public CObject {
    DECLARE_SERIAL(KVHeaderFooter)

public:
    static constexpr DWORD kRecordTag = 0x11011300;
    static constexpr DWORD kBodySize = 20;

    KVHeaderFooter();
    ~KVHeaderFooter() override;
    KVHeaderFooter(const KVHeaderFooter&) = delete;
    KVHeaderFooter& operator=(const KVHeaderFooter&) = delete;

    // The settings record, then the separator line. A failed read shows 9620 and throws
    // CUserException.
    void Serialize(CArchive& ar) override;
    // Takes the values and a copy of the separator line of another page's settings.
    void CopyFrom(const KVHeaderFooter& other);

    LONG m_distance = 1134;  // from the paper edge
    LONG m_gap = 57;         // between the area and the body text
    LONG m_reserved = 0;
    LONG m_separatorLength = 2835;
    BYTE m_separatorShown = 0;
    BYTE m_applyColumnWidth = 1;
    CObject* m_separatorLine = nullptr;  // owned
};

// Caption settings of one kind of frame caption; read, kept and written.
class KVCapEnv : public CObject {
    DECLARE_SERIAL(KVCapEnv)

public:
    static constexpr DWORD kRecordTag = 0x11010d03;
    static constexpr DWORD kBodySize = 16;

    // A failed read shows 9622 and throws CUserException.
    void Serialize(CArchive& ar) override;

    DWORD m_value = 0;
    CString m_label;
    BYTE m_byte6 = 0;
    BYTE m_byte7 = 0;
    WORD m_word8 = 1;
    WORD m_word10 = 0;
    LONG m_value12 = 0;  // stored as a byte
    BYTE m_byte13 = 0;
    BYTE m_byte14 = 0;
};

class KVCapEnvArray : public CObject {
    DECLARE_SERIAL(KVCapEnvArray)

public:
    static constexpr DWORD kRecordTag = 0x11010e00;
    static constexpr DWORD kBodySize = 8;

    KVCapEnvArray() = default;
    ~KVCapEnvArray() override { RemoveAll(); }
    KVCapEnvArray(const KVCapEnvArray&) = delete;
    KVCapEnvArray& operator=(const KVCapEnvArray&) = delete;

    void RemoveAll();
    int GetSize() const { return static_cast<int>(m_entries.size()); }
    KVCapEnv* GetAt(int i) const { return m_entries[static_cast<size_t>(i)]; }
    // The list record and every entry. A failed read of the list shows 9623 and throws
    // CUserException; entries read so far are dropped.
    void Serialize(CArchive& ar) override;

    std::vector<KVCapEnv*> m_entries;  // owned
    DWORD m_value = 0;
};

class KVTypesetInfo : public CObject {
    DECLARE_SERIAL(KVTypesetInfo)

public:
    KVTypesetInfo();
    ~KVTypesetInfo() override;
    KVTypesetInfo(const KVTypesetInfo&) = delete;
    KVTypesetInfo& operator=(const KVTypesetInfo&) = delete;

    // The bookmark list, the footnote and endnote settings, the caption settings and the
    // book-binding list, without a record of its own.
    void Serialize(CArchive& ar) override;
    // Whether footnote numbers run on through the document (the footnote settings' placement
    // byte set) rather than restarting on every page.
    BOOL IsFootnoteNumberingContinuous() const { return m_footnote && m_footnote->m_placement != 0; }

    KVNote* m_footnote;
    KVNote* m_endnote;
    KVBkMkArray* m_bookmarks;  // owned
    KVCapEnvArray* m_captions;
    KVBookBindArray* m_bookBinding;  // owned
    LONG m_layoutNoteNumber = 0;      // the note area being laid out; not stored
};
