#pragma once
// A field: document text whose content belongs to an object with a rule of its own (a date, a
// reference, a form element, a hyperlink ...). The text holds only the markers and the shown
// characters; the object lives in the document's field table and is found by its number.
#include <vector>

#include "platform/base/ByteIO.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class CKivDoc;
struct KVRecordInfo;

inline constexpr COLORREF kNoFieldColor = 0xFFFFFFFFu;

class KVField : public CObject {
    DECLARE_SERIAL(KVField)

public:
    static constexpr DWORD kPlainKind = 0x11010301;
    static constexpr DWORD kRecordTag = 0x11010301;
    static constexpr DWORD kBodySize = 24;
    static constexpr UINT kReadErrorId = 9670;

    KVField();
    explicit KVField(CKivDoc* owner);
    ~KVField() override = default;

    // The stand-alone form: the base record and the kind's own record.
    void Serialize(CArchive& ar) override;
    // Storing fills record with the base record and writes it, then the kind's own record.
    // Loading takes the base values from a record the caller has read, then reads the kind's own
    // record. A base record whose extra block is shorter than its lengths say shows 9670 and
    // throws CUserException.
    virtual void SerializeBody(CArchive& ar, KVRecordInfo* record);

    virtual CString GetResultText() const;
    virtual int GetCheck() const { return 0; }
    virtual int GetSelection() const { return -1; }
    // A null or empty text leaves no result.
    virtual void SetResultText(LPCTSTR text);
    virtual void SetCheck(int) {}
    virtual void SetSelection(int) {}
    virtual void ClearItems() {}
    virtual void RemoveItem(int) {}
    virtual void InsertItem(int, LPCTSTR) {}
    virtual void AddItemsFromString(LPCTSTR) {}
    virtual int IsReference() const { return 0; }
    // kNoFieldColor: no shading, and for hyperlinks no underline.
    virtual COLORREF GetShadeColor() const;
    virtual COLORREF GetTextColor() const;
    virtual int GetStoredSize() const;
    virtual int IsGenerated() const { return 0; }

    DWORD GetKind() const { return m_kind; }
    void SetKind(DWORD kind) { m_kind = kind; }
    LONG GetNumber() const { return m_number; }
    void SetNumber(LONG number) { m_number = number; }
    CKivDoc* GetOwner() const { return m_pOwner; }
    void SetOwner(CKivDoc* owner) { m_pOwner = owner; }
    bool HasResult() const { return !m_result.empty(); }
    DWORD GetResultLength() const { return static_cast<DWORD>(m_result.size()); }

    // The data block: N counts 16-bit units; the block holds at least 2 * N bytes.
    DWORD GetDataLength() const { return m_dataLength; }
    const std::vector<BYTE>& GetData() const { return m_data; }
    // A zero-filled block of 2 * (units + 1) bytes holding bytes (at most 2 * units of them).
    void SetData(DWORD units, const std::vector<BYTE>& bytes);
    BYTE* DataBytes() { return m_data.data(); }

    CString m_string1;
    CString m_string2;
    CString m_string3;

protected:
    // The kind's own record after the base record; the base kind has none.
    virtual void SerializeKindRecord(CArchive& ar) { (void)ar; }
    // The message of a failed read of the first record of the stand-alone form.
    virtual UINT GetReadErrorId() const { return kReadErrorId; }

    DWORD m_kind = kPlainKind;
    LONG m_number = 0;
    std::vector<BYTE> m_data;
    DWORD m_dataLength = 0;
    std::u16string m_result;
    CKivDoc* m_pOwner = nullptr;
};

// Texts of field records: UTF-16LE units without a terminator. Read cuts the text at
// its first zero unit; the reader must hold the units. StoredLength is the length that a
// 16-bit length field can carry.
namespace field_text {
CString Read(ByteReader& r, uint64_t units);
void Write(ByteWriter& w, const CString& text, size_t units);
WORD StoredLength(const CString& text);
}  // namespace field_text
