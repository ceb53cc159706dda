#pragma once
// The document's field table: the field objects that the field markers in the text name by
// number. The table owns its fields; a new table holds one plain field with number 0.
#include <vector>

#include "docmodel/KVField.h"
#include "platform/base/CObject.h"
#include "platform/base/Types.h"

class CArchive;
class CKivDoc;

class KVFieldArray : public CObject {
    DECLARE_SERIAL(KVFieldArray)

public:
    static constexpr DWORD kRecordTag = 0x11010300;
    static constexpr DWORD kBodySize = 4;
    static constexpr UINT kReadErrorId = 9671;

    KVFieldArray();
    explicit KVFieldArray(CKivDoc* owner);
    ~KVFieldArray() override;
    KVFieldArray(const KVFieldArray&) = delete;
    KVFieldArray& operator=(const KVFieldArray&) = delete;

    // The first non-null field with that number, or null.
    KVField* FindByNumber(LONG number) const;
    // A new field of the kind's class with the table's owner (not entered in the table).
    KVField* CreateField(DWORD kind) const;

    // Loading replaces every field; a failed table record shows 9671, a failed field record
    // 9670 (or its kind's message), each followed by CUserException, and leaves the table as it
    // was.
    void Serialize(CArchive& ar) override;

    int GetSize() const { return static_cast<int>(m_fields.size()); }
    KVField* GetAt(int index) const { return m_fields[static_cast<size_t>(index)]; }
    // Takes ownership; a null entry is allowed and skipped by the look-ups.
    void Add(KVField* field) { m_fields.push_back(field); }
    void RemoveAll();
    CKivDoc* GetOwner() const { return m_pOwner; }
    // The table and every field in it belong to the document (null: to none).
    void SetOwner(CKivDoc* owner);

private:
    std::vector<KVField*> m_fields;
    CKivDoc* m_pOwner = nullptr;
};
