/*
 * Gives each kind of document field its own KVField subclass, so that code holding a base pointer
 * can ask for colours, check state, list selection or text without knowing the kind.
 * CreateFieldOfKind goes from a kind code to a new object, while the archive creates objects
 * through the serial macros. Classes that override SerializeKindRecord add a record to the base
 * one, and most pair it with a read error id of their own. The table of contents, sequence and
 * reference fields keep their settings in the base class's data block instead and so declare no
 * record.
 */
#pragma once
// The field kinds: each class sets its kind code and defaults and, where it has settings of its
// own, reads and writes its own record after the base field record.
#include <memory>
#include <vector>

#include "docmodel/KVField.h"
#include "docmodel/KVIndex.h"

namespace field_kind {
// The codes run without a gap from 0x11010301 to 0x11010311. Where a class below has a kRecordTag,
// it spells out the same number again, for example kCheck and KVField_Check::kRecordTag, so the
// two must be kept equal by hand.
inline constexpr DWORD kPlain = 0x11010301;
inline constexpr DWORD kIndexItem = 0x11010302;
inline constexpr DWORD kIndex = 0x11010303;
inline constexpr DWORD kToc = 0x11010304;
inline constexpr DWORD kPageRef = 0x11010305;
inline constexpr DWORD kTimeDate = 0x11010306;
inline constexpr DWORD kHyper = 0x11010307;
inline constexpr DWORD kHtmlContainer = 0x11010308;
inline constexpr DWORD kSequence = 0x11010309;
inline constexpr DWORD kCheck = 0x1101030A;
inline constexpr DWORD kMerge = 0x1101030B;
inline constexpr DWORD kRef = 0x1101030C;
inline constexpr DWORD kString = 0x1101030D;
inline constexpr DWORD kList = 0x1101030E;
inline constexpr DWORD kButton = 0x1101030F;
inline constexpr DWORD kInfo = 0x11010310;
inline constexpr DWORD kUserInfo = 0x11010311;
}  // namespace field_kind

class KVField_IndexItem : public KVField {
    // An archive builds a serial class through its constructor without arguments, so every class
    // here needs one besides the constructor that takes the owner. An object made that way starts
    // without an owner argument.
    DECLARE_SERIAL(KVField_IndexItem)
public:
    KVField_IndexItem();
    explicit KVField_IndexItem(CKivDoc* owner);
    // Owned by the field and freed with it. The unique_ptr also means that the class cannot be
    // copied member by member.
    std::unique_ptr<KVIndex> m_pIndex;

protected:
    void SerializeKindRecord(CArchive& ar) override;
};

class KVField_Index : public KVField {
    DECLARE_SERIAL(KVField_Index)
public:
    KVField_Index();
    explicit KVField_Index(CKivDoc* owner);
    COLORREF GetShadeColor() const override { return kNoFieldColor; }
};

// Table of contents: its settings are the 60-unit data block.
class KVField_Toc : public KVField {
    DECLARE_SERIAL(KVField_Toc)
public:
    static constexpr DWORD kSettingsUnits = 60;
    KVField_Toc();
    explicit KVField_Toc(CKivDoc* owner);
    COLORREF GetShadeColor() const override { return kNoFieldColor; }
    int IsGenerated() const override { return 1; }

private:
    // Private, because callers see only the finished block of kSettingsUnits units.
    void BuildSettings();
};

// Keeps the base class's shading and text colour, unlike most kinds here.
class KVField_TimeDate : public KVField {
    DECLARE_SERIAL(KVField_TimeDate)
public:
    static constexpr DWORD kRecordTag = 0x11010306;
    KVField_TimeDate();
    explicit KVField_TimeDate(CKivDoc* owner);
    // The result becomes the current time in the field's format.
    void UpdateText();

    DWORD m_timeMode = 0;
    DWORD m_format = 1;

protected:
    void SerializeKindRecord(CArchive& ar) override;
    UINT GetReadErrorId() const override { return 9686; }
};

// The text colour is worked out in a function body elsewhere rather than fixed here, while shading
// is switched off.
class KVField_Hyper : public KVField {
    DECLARE_SERIAL(KVField_Hyper)
public:
    static constexpr DWORD kRecordTag = 0x11010307;
    KVField_Hyper();
    explicit KVField_Hyper(CKivDoc* owner);
    COLORREF GetShadeColor() const override { return kNoFieldColor; }
    COLORREF GetTextColor() const override;

    DWORD m_linkOption = 1;
    DWORD m_unstored = 0;
    DWORD m_pictureFrame = 0;
    CString m_link[4];

protected:
    void SerializeKindRecord(CArchive& ar) override;
    UINT GetReadErrorId() const override { return 9689; }
};

// Carries one number and two strings in its own record and leaves both colours to the base class.
class KVField_HTMLContainer : public KVField {
    DECLARE_SERIAL(KVField_HTMLContainer)
public:
    static constexpr DWORD kRecordTag = 0x11010308;
    KVField_HTMLContainer();
    explicit KVField_HTMLContainer(CKivDoc* owner);

    WORD m_tagValue = 0;
    CString m_tagText1;
    CString m_tagText2;

protected:
    void SerializeKindRecord(CArchive& ar) override;
    UINT GetReadErrorId() const override { return 9690; }
};

// Sequence: its settings are the 12-unit data block.
class KVField_Sequence : public KVField {
    DECLARE_SERIAL(KVField_Sequence)
public:
    static constexpr DWORD kSettingsUnits = 12;
    KVField_Sequence();
    // Both numbers may be left out and are then 0. The constructor is explicit because a document
    // pointer alone would otherwise convert silently to a field.
    explicit KVField_Sequence(CKivDoc* owner, DWORD first = 0, DWORD second = 0);
    COLORREF GetShadeColor() const override { return kNoFieldColor; }
    void SetResultString();
};

class KVField_Check : public KVField {
    DECLARE_SERIAL(KVField_Check)
public:
    static constexpr DWORD kRecordTag = 0x1101030a;
    // As Unicode characters 254 and 168 are a letter and a diaeresis, so the result looks like a
    // check box only in a font that draws boxes at these codes.
    static constexpr char16_t kChecked = 254;
    static constexpr char16_t kUnchecked = 168;
    KVField_Check();
    explicit KVField_Check(CKivDoc* owner);
    // Stores the state and makes the result the glyph of the state.
    void SetChecked(DWORD state);
    int GetCheck() const override { return static_cast<int>(m_state); }
    // Goes through SetChecked so that the glyph follows the state. Writing m_state directly would
    // leave the old glyph in the result.
    void SetCheck(int state) override { SetChecked(static_cast<DWORD>(state)); }
    COLORREF GetShadeColor() const override { return kNoFieldColor; }
    // A COLORREF holds blue in its high byte, so 0xFF0000 is pure blue, not red.
    COLORREF GetTextColor() const override { return 0xFF0000; }

    DWORD m_state = 1;

protected:
    void SerializeKindRecord(CArchive& ar) override;
    UINT GetReadErrorId() const override { return 9688; }
};

// Answers IsReference with 1 just as KVField_Ref does, but keeps a name and two numbers in
// members. Code that needs a target block must therefore not rely on IsReference alone.
class KVField_Merge : public KVField {
    DECLARE_SERIAL(KVField_Merge)
public:
    static constexpr DWORD kRecordTag = 0x1101030b;
    KVField_Merge();
    explicit KVField_Merge(CKivDoc* owner);
    int IsReference() const override { return 1; }
    COLORREF GetTextColor() const override { return 0xFF0000; }

    DWORD m_value1 = 1;
    CString m_name;
    DWORD m_value2 = 0;

protected:
    void SerializeKindRecord(CArchive& ar) override;
    UINT GetReadErrorId() const override { return 9034; }
};

// Reference: the target sits in the data block when it holds at least 16 units. The accessors
// work on any field with such a block.
class KVField_Ref : public KVField {
    DECLARE_SERIAL(KVField_Ref)
public:
    KVField_Ref();
    explicit KVField_Ref(CKivDoc* owner);
    int IsReference() const override { return 1; }

    static DWORD GetTargetKind(const KVField& field);
    static DWORD GetTargetNumber(const KVField& field);
    static void SetTargetNumber(KVField& field, DWORD number);
};

class KVField_String : public KVField {
    DECLARE_SERIAL(KVField_String)
public:
    static constexpr DWORD kRecordTag = 0x1101030d;
    KVField_String();
    explicit KVField_String(CKivDoc* owner);
    // Marks the box filled in, then replaces the result.
    void SetResultText(LPCTSTR text) override;

    CString m_prompt;
    // Starts at 0, so a new field counts as not filled in until SetResultText runs.
    DWORD m_filledIn = 0;

protected:
    void SerializeKindRecord(CArchive& ar) override;
    UINT GetReadErrorId() const override { return 9695; }
};

class KVField_List : public KVField {
    DECLARE_SERIAL(KVField_List)
public:
    static constexpr DWORD kRecordTag = 0x1101030e;
    KVField_List();
    explicit KVField_List(CKivDoc* owner);
    int GetSelection() const override { return m_selected; }
    // The index is stored as given, without a check against m_items. A new field has selection 0
    // and no items, so test the range before using the selection as an index.
    void SetSelection(int index) override { m_selected = index; }
    void ClearItems() override;
    void RemoveItem(int index) override;
    void InsertItem(int index, LPCTSTR text) override;
    void AddItemsFromString(LPCTSTR text) override;
    COLORREF GetShadeColor() const override { return kNoFieldColor; }
    COLORREF GetTextColor() const override { return kNoFieldColor; }

    LONG m_selected = 0;
    std::vector<CString> m_items;

protected:
    void SerializeKindRecord(CArchive& ar) override;
    UINT GetReadErrorId() const override { return 9691; }
};

class KVField_Button : public KVField {
    DECLARE_SERIAL(KVField_Button)
public:
    static constexpr DWORD kRecordTag = 0x1101030f;
    KVField_Button();
    explicit KVField_Button(CKivDoc* owner);
    COLORREF GetShadeColor() const override { return kNoFieldColor; }
    COLORREF GetTextColor() const override { return 0; }

    // Three blanks rather than an empty string, so a new button already has some text.
    CString m_caption{u"   "};

protected:
    void SerializeKindRecord(CArchive& ar) override;
    UINT GetReadErrorId() const override { return 9687; }
};

// Differs from a plain field in its kind and in reporting itself as generated, as the table of
// contents does.
class KVField_Info : public KVField {
    DECLARE_SERIAL(KVField_Info)
public:
    KVField_Info();
    explicit KVField_Info(CKivDoc* owner);
    int IsGenerated() const override { return 1; }
};

class KVField_UserInfo : public KVField {
    DECLARE_SERIAL(KVField_UserInfo)
public:
    KVField_UserInfo();
    explicit KVField_UserInfo(CKivDoc* owner);
    // Three middle dots, written as escapes so that the encoding of the source does not matter.
    CString m_defaultText{u"\u00B7\u00B7\u00B7"};
};

// A new field of the kind's class with the owner; a plain field for an unknown kind.
KVField* CreateFieldOfKind(DWORD kind, CKivDoc* owner);
