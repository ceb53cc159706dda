/*
 * Stores and loads the presentation settings of a document together with their sounds, as two
 * consecutive records: the settings with their value pairs first, then the sound list. Both
 * loaders check the counts against the bytes present before they touch the object, and report
 * damage with a message box followed by a user exception. Sounds live in parallel arrays where one
 * index names one sound, so the arrays must grow and empty together. A new settings object takes
 * its starting values from the defaults looked up by name.
 */
#include "docmodel/CPresentObj.h"

#include <string>

#include "docmodel/KVRecordScope.h"
#include "docmodel/PresentDefaults.h"
#include "platform/base/ByteIO.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(CPresentSound, CObject, VERSIONABLE_SCHEMA | 0)
IMPLEMENT_SERIAL(CPresentObj, CObject, VERSIONABLE_SCHEMA | 0)

namespace {
constexpr UINT kIdPresentObjUnreadable = 9646;
constexpr UINT kIdPresentSoundUnreadable = 9647;
}  // namespace

void CPresentSound::AddSound(DWORD valueA, DWORD valueB, const CString& name, const BYTE* data,
                             DWORD size)
{
    m_valueA.Add(valueA);
    m_valueB.Add(valueB);
    m_names.Add(name);
    m_sizes.Add(size);
    // Copies the bytes, so the caller's buffer may go afterwards; the loader relies on this, since
    // it passes a pointer into a record that is freed when it returns.
    m_data.emplace_back(data, data + size);
}

void CPresentSound::RemoveAll()
{
    m_names.RemoveAll();
    m_data.clear();
    m_sizes.RemoveAll();
    m_valueB.RemoveAll();
    m_valueA.RemoveAll();
}

void CPresentSound::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const INT_PTR n = GetCount();
        // An array longer than n is tolerated and its surplus is not written; a shorter one would
        // be indexed past its end in the loop below.
        if (m_names.GetSize() < n || m_sizes.GetSize() < n || m_valueA.GetSize() < n ||
            m_valueB.GetSize() < n)
            AfxThrowInvalidArgException();
        // The whole list is built in memory first, so a throw on a bad entry leaves no partial
        // record in the archive.
        ByteWriter block;
        block.U32(static_cast<DWORD>(n));
        for (INT_PTR i = 0; i < n; ++i) {
            // A size that disagrees with its block would write bytes that are not there.
            if (m_sizes[i] != m_data[i].size())
                AfxThrowInvalidArgException();
            block.U32(m_valueA[i]);
            block.U32(m_valueB[i]);
            const CString& name = m_names[i];
            for (int k = 0; k < name.GetLength(); ++k)
                block.U16(static_cast<WORD>(static_cast<LPCTSTR>(name)[k]));
            // The zero unit ends the name, which has no length field. An entry named "ab" with 3
            // data bytes takes 8 + 4 + 2 + 4 + 3 = 21 bytes.
            block.U16(0);
            block.U32(m_sizes[i]);
            block.Bytes(m_data[i].data(), m_data[i].size());
        }
        WriteRecordBytes(ar, kRecordTag, block.Data());
        return;
    }

    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kFixedSize, kIdPresentSoundUnreadable);
    ByteReader block(record->body, record->bodySize);
    const DWORD n = block.U32();
    // Entries collect here, so that a damaged record leaves the present sounds alone.
    CPresentSound loaded;
    for (DWORD i = 0; i < n; ++i) {
        // Each entry takes at least 14 bytes; a count the block cannot hold is damage.
        if (!block.CanRead(14)) {
            // Leaving early also bounds the loop: a 30-byte block has 26 bytes after the count,
            // room for one entry at most, however large n claims to be.
            break;
        }
        const DWORD a = block.U32();
        const DWORD b = block.U32();
        std::u16string name;
        bool terminated = false;
        while (block.CanRead(2)) {
            const WORD unit = block.U16();
            if (unit == 0) {
                terminated = true;
                break;
            }
            name.push_back(static_cast<char16_t>(unit));
        }
        // A name that runs to the end of the block without its zero unit is damage, as is a
        // missing size field.
        if (!terminated || !block.CanRead(4))
            break;
        const DWORD size = block.U32();
        if (!block.CanRead(size))
            break;
        const BYTE* data = block.Current();
        block.Skip(size);
        loaded.AddSound(a, b, CString(std::move(name)), data, size);
    }
    // Every early exit above leaves fewer entries than announced, so this one comparison catches
    // them all. A count of zero passes and gives an empty list.
    if (static_cast<DWORD>(loaded.GetCount()) != n) {
        AfxMessageBox(kIdPresentSoundUnreadable);
        AfxThrowUserException();
    }
    RemoveAll();
    m_names.Append(loaded.m_names);
    m_data = std::move(loaded.m_data);
    m_sizes.Append(loaded.m_sizes);
    m_valueB.Append(loaded.m_valueB);
    m_valueA.Append(loaded.m_valueA);
}

CPresentObj::CPresentObj()
{
    const present_defaults::Values defaults;
    m_indicator = defaults.Int(u"indicator", 0);
    m_pencil = defaults.Int(u"pencil", 0);
    // These bits are set whatever the defaults say; the switches below only add to them. With
    // every switch at its fallback, only the table colour one is on, giving 0x70 | 0x800 = 0x870.
    m_options = 0x40 | 0x30;
    if (defaults.Switch(u"invert black", 0))
        m_options |= 0x1;
    if (defaults.Switch(u"invert all", 0))
        m_options |= 0x2;
    if (defaults.Switch(u"auto run", 0))
        m_options |= 0x4;
    if (defaults.Switch(u"repeat run", 0))
        m_options |= 0x8;
    if (defaults.Switch(u"open run", 0))
        m_options |= 0x200;
    if (defaults.Switch(u"table color from text color", 1))
        m_options |= 0x800;
    m_startColour = defaults.Int(u"start color", 0xFFFFFF);
    m_endColour = defaults.Int(u"end color", 0xFFFFFF);
    m_colourDirection = defaults.Int(u"color dir", 6);
    m_delay = defaults.Int(u"page delay", 5);
    m_effect = defaults.Int(u"page effect", 1);
}

void CPresentObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const INT_PTR n = m_listA.GetSize();
        if (m_listB.GetSize() < n)
            AfxThrowInvalidArgException();
        ByteWriter fixed, pairs;
        fixed.I32(m_leadValue);
        fixed.I32(m_indicator);
        fixed.I32(m_pencil);
        fixed.U32(m_options);
        fixed.I32(m_startColour);
        fixed.I32(m_endColour);
        fixed.I32(m_colourDirection);
        // The picture number is kept only while the options use it; otherwise 0 is stored and the
        // member itself stays as it is.
        fixed.I32(UsesBackgroundPicture() ? m_backgroundPicture : 0);
        fixed.I32(m_delay);
        fixed.I32(m_effect);
        fixed.U32(static_cast<DWORD>(n));
        // Eleven 4-byte fields and these 32 zero bytes make a fixed part of 76 bytes; the pairs
        // follow it as the record's extra part.
        fixed.Zeros(32);
        for (INT_PTR i = 0; i < n; ++i) {
            pairs.U32(m_listA[i]);
            pairs.U32(m_listB[i]);
        }
        WriteRecordBytes(ar, kRecordTag, fixed.Data(), pairs.Data());
        // The sounds form a record of their own right behind this one, and loading must read the
        // two in the same order.
        m_sounds.Serialize(ar);
        return;
    }

    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kFixedSize, kIdPresentObjUnreadable);
    ByteReader fixed = RecordBody(*record, kFixedSize);
    // The fields go into locals until the pair count has been checked, so a record that fails the
    // check changes no member.
    const LONG lead = fixed.I32();
    const LONG indicator = fixed.I32();
    const LONG pencil = fixed.I32();
    const DWORD options = fixed.U32();
    const LONG startColour = fixed.I32();
    const LONG endColour = fixed.I32();
    const LONG direction = fixed.I32();
    const LONG picture = fixed.I32();
    const LONG delay = fixed.I32();
    const LONG effect = fixed.I32();
    const DWORD n = fixed.U32();
    ByteReader pairs = RecordExtra(*record);
    // The product is taken in 64 bits: in 32 bits a count of 0x20000000 times 8 would wrap to 0
    // and pass the check.
    if (!pairs.CanRead(uint64_t{n} * 8)) {
        AfxMessageBox(kIdPresentObjUnreadable);
        AfxThrowUserException();
    }
    m_leadValue = lead;
    m_indicator = indicator;
    m_pencil = pencil;
    m_options = options;
    m_startColour = startColour;
    m_endColour = endColour;
    m_colourDirection = direction;
    m_backgroundPicture = picture;
    m_delay = delay;
    m_effect = effect;
    for (DWORD i = 0; i < n; ++i) {
        m_listA.Add(pairs.U32());
        m_listB.Add(pairs.U32());
    }
    m_sounds.Serialize(ar);
}
