/*
 * Holds one style and moves it to and from the archive as a fixed-size body, an extra block with
 * three texts, and then the bullet's own records if there is one. Loading gathers everything in
 * locals and assigns the members last, so a read that throws leaves the style as it was. The flags
 * are not part of the record, so whoever loads a style has to set them. A style is kept from being
 * based on itself when copied, stored or loaded, and IsBasedOn follows the based-on numbers
 * through the list that holds the styles.
 */
#include "docmodel/KVStyleAtt.h"

#include <algorithm>
#include <set>

#include "docmodel/KVRecordScope.h"
#include "docmodel/KVStyleAttArray.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVStyleAtt, CObject, 0)

namespace {
constexpr UINT kStyleReadError = 9706;

[[noreturn]] void FailRead()
{
    AfxMessageBox(kStyleReadError);
    AfxThrowUserException();
}

// A u16 length field cannot describe more; longer texts are cut rather than wrapped.
WORD StoredLength(const CString& s)
{
    return static_cast<WORD>(std::min(s.GetLength(), 0xFFFF));
}

// Writes as many 16-bit units as StoredLength reports, so the text agrees with the length put in
// the body.
void PutText(ByteWriter& w, const CString& s)
{
    const WORD n = StoredLength(s);
    for (WORD i = 0; i < n; ++i)
        w.U16(s[i]);
}

// The caller must have checked that length units are left in the block.
CString TakeText(ByteReader& r, WORD length)
{
    std::u16string s(length, u'\0');
    for (char16_t& c : s)
        c = r.U16();
    return CString(std::move(s));
}
}  // namespace

KVStyleAtt::KVStyleAtt() { Reset(); }

void KVStyleAtt::Reset()
{
    m_number = 1;
    m_name.LoadString(kDefaultNameId);
    m_flags = style_flag::kPredefined | style_flag::kInUse;
    m_faceWide = CString();
    m_faceLatin = CString();
    m_keptByte1 = 0;
    m_textAtt.SetDefault();
    m_textMask = 0;
    m_para.mask = 0;
    m_para.letterSpacing = 0;
    m_para.wordSpacing = 0;
    m_basedOn = 0;
    m_next = 0;
    m_keptWord = 0;
    m_pBullet.reset();
    m_keptByte2 = 0;
}

void KVStyleAtt::CopyFrom(const KVStyleAtt& other)
{
    if (&other == this)
        return;
    m_flags = other.m_flags;
    m_number = other.m_number;
    m_name = other.m_name;
    m_keptByte1 = other.m_keptByte1;
    m_faceWide = other.m_faceWide;
    m_faceLatin = other.m_faceLatin;
    m_textAtt = other.m_textAtt;
    m_textMask = other.m_textMask;
    m_para = other.m_para;
    // Compares with m_number, which was set from other above, so the order of these assignments
    // matters.
    m_basedOn = other.m_basedOn == m_number ? 0 : other.m_basedOn;
    m_next = other.m_next;
    m_keptWord = other.m_keptWord;
    // The bullet is copied in depth, so the two styles never share one.
    if (other.m_pBullet) {
        auto bullet = std::make_unique<KVBullet>();
        bullet->CopyFrom(*other.m_pBullet);
        m_pBullet = std::move(bullet);
    } else {
        m_pBullet.reset();
    }
    m_keptByte2 = other.m_keptByte2;
}

void KVStyleAtt::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter w;
        w.U16(m_number);
        w.U16(StoredLength(m_name));
        w.U16(StoredLength(m_faceWide));
        w.U16(StoredLength(m_faceLatin));
        m_textAtt.Store(w);
        m_para.att.Store(w);
        // Pads the paragraph attribute to its full entry size; loading skips the same number of
        // bytes, and the masks after it depend on both agreeing.
        w.Zeros(KVParaAtt::kEntryBodySize - KVParaAtt::kStoredSize);
        w.U32(m_textMask);
        w.U32(m_para.mask);
        w.U16(m_basedOn == m_number ? 0 : m_basedOn);
        w.U16(m_next);
        w.U16(m_keptWord);
        w.U8(m_pBullet ? 1 : 0);
        w.U8(m_keptByte1);
        w.U8(m_keptByte2);
        // Fills the body up to kBodySize, the size that loading asks for.
        w.Zeros(kBodySize - w.Size());
        ByteWriter extra;
        PutText(extra, m_name);
        PutText(extra, m_faceWide);
        PutText(extra, m_faceLatin);
        WriteRecordBytes(ar, kRecordTag, w.Data(), extra.Data());
        // The bullet follows the style record, and the flag byte in the body tells the reader
        // whether to expect it.
        if (m_pBullet)
            m_pBullet->Serialize(ar);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kStyleReadError);
    ByteReader r = RecordBody(*record, kBodySize);
    const WORD number = r.U16();
    const WORD nameLength = r.U16();
    const WORD wideLength = r.U16();
    const WORD latinLength = r.U16();
    const KVTextAtt textAtt = KVTextAtt::Load(r);
    const KVParaAtt paraAtt = KVParaAtt::Load(r);
    r.Skip(KVParaAtt::kEntryBodySize - KVParaAtt::kStoredSize);
    const DWORD textMask = r.U32();
    const DWORD paraMask = r.U32();
    const WORD basedOn = r.U16();
    const WORD next = r.U16();
    const WORD keptWord = r.U16();
    const BYTE withBullet = r.U8();
    const BYTE kept1 = r.U8();
    const BYTE kept2 = r.U8();

    // The three texts must be inside the extra block.
    ByteReader extra = RecordExtra(*record);
    // Lengths count 16-bit units, hence the factor 2: lengths 4, 0 and 5 need 18 bytes. The check
    // comes before TakeText, which does none itself.
    if (!extra.CanRead(2ull * (uint64_t(nameLength) + wideLength + latinLength)))
        FailRead();
    CString name = TakeText(extra, nameLength);
    CString faceWide = TakeText(extra, wideLength);
    CString faceLatin = TakeText(extra, latinLength);
    record.reset();

    // The definition reads its own records and shows its own messages when they fail.
    std::unique_ptr<KVBullet> bullet;
    // Any value other than 1 means no bullet records follow.
    if (withBullet == 1) {
        bullet = std::make_unique<KVBullet>();
        bullet->Serialize(ar);
    }

    m_number = number;
    m_name = std::move(name);
    m_faceWide = std::move(faceWide);
    m_faceLatin = std::move(faceLatin);
    m_textAtt = textAtt;
    m_textMask = textMask;
    m_para.att = paraAtt;
    m_para.mask = paraMask;
    m_basedOn = basedOn == number ? 0 : basedOn;
    m_next = next;
    m_keptWord = keptWord;
    m_pBullet = std::move(bullet);
    m_keptByte1 = kept1;
    m_keptByte2 = kept2;
}

int KVStyleAtt::IsBasedOn(KVStyleAttArray& list, WORD ancestor)
{
    if (ancestor == 0)
        return 0;
    // Returns before any style is marked in use.
    if (ancestor == m_number)
        return 1;
    if (KVStyleAtt* next = list.FindByNumber(m_next))
        next->m_flags |= style_flag::kInUse;
    // Starting with the own number stops a chain that leads back here. For style 5 based on 3
    // based on 1, asking for ancestor 1 marks 3 and then 1 and returns 1. A based-on number of 0
    // or one not in the list finds no parent and ends the walk.
    std::set<WORD> visited{m_number};
    for (KVStyleAtt* parent = list.FindByNumber(m_basedOn); parent;
         parent = list.FindByNumber(parent->m_basedOn)) {
        if (!visited.insert(parent->m_number).second)
            return 0;  // the chain loops
        parent->m_flags |= style_flag::kInUse;
        if (parent->m_number == ancestor)
            return 1;
    }
    return 0;
}
