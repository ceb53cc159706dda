#pragma once
// A style: a named bundle of character and paragraph settings, each with a mask of the fields
// the style sets, an optional bullet, and the style it is based on.
#include <memory>

#include "docmodel/KVParaAtt.h"
#include "docmodel/KVBullet.h"
#include "docmodel/KVTextAtt.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class KVStyleAttArray;

namespace style_flag {
inline constexpr BYTE kPredefined = 0x1;  // predefined or made by the program
inline constexpr BYTE kInUse = 0x2;
inline constexpr BYTE kFromDocument = 0x4;  // read from a document or made by the user
}  // namespace style_flag

// What applying a style does to the numbering of its paragraphs.
namespace style_numbering {
inline constexpr int kBullet = 1;
inline constexpr int kOutline = 2;
inline constexpr int kNone = 3;  // takes bullets and outline numbers off
}  // namespace style_numbering

class KVStyleAtt : public CObject {
    DECLARE_SERIAL(KVStyleAtt)
public:
    static constexpr DWORD kRecordTag = 0x11011a01;
    static constexpr DWORD kBodySize = 164;
    static constexpr UINT kDefaultNameId = 21628;

    KVStyleAtt();
    KVStyleAtt(const KVStyleAtt&) = delete;
    KVStyleAtt& operator=(const KVStyleAtt&) = delete;

    // Number 1, the standard name, flags 3, empty faces, default character attribute, all masks
    // and numbers 0, no bullet.
    void Reset();
    // Copies everything; a based-on number equal to the own number becomes 0.
    void CopyFrom(const KVStyleAtt& other);

    // The style record and its bullet's records. A failed read shows 9706 and throws
    // CUserException.
    void Serialize(CArchive& ar) override;

    // 1 when ancestor is this style or an ancestor of it; 0 for ancestor 0 or when the chain
    // ends. Marks the next style and every style passed in use. A looping chain is cut.
    int IsBasedOn(KVStyleAttArray& list, WORD ancestor);

    // The three stored values that style application reads: a character style marks
    // characters instead of paragraphs; the numbering kind (style_numbering, any other value
    // leaves numbering alone) and the outline level its paragraphs take.
    bool IsCharacterStyle() const { return m_keptByte1 != 0; }
    int NumberingKind() const { return m_keptWord; }
    int OutlineLevel() const { return m_keptByte2; }

    BYTE m_flags = 3;
    WORD m_number = 1;
    CString m_name;
    BYTE m_keptByte1 = 0;
    CString m_faceWide;
    CString m_faceLatin;
    KVTextAtt m_textAtt;
    DWORD m_textMask = 0;
    KVParaChangeRequest m_para;  // the attribute, its mask and the two request values
    WORD m_basedOn = 0;
    WORD m_next = 0;
    WORD m_keptWord = 0;
    std::unique_ptr<KVBullet> m_pBullet;
    BYTE m_keptByte2 = 0;
};

// True for a non-empty name of the predefined table.
BOOL IsPredefinedStyleName(const CString& name);
