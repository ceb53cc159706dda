/*
 * Stores scripts and the list that names them. The list writes one record with its count, lengths
 * and texts, then one record per script in the same order, and loading relies on that sequence.
 * Sizes are checked against the extra block before texts or data are taken from it. A list is
 * loaded into a temporary and moved in at the end, so an exception on the way leaves the old
 * items.
 */
#include "docmodel/KVScript.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "docmodel/KVField.h"
#include "docmodel/KVRecordScope.h"
#include "docmodel/MessageBoxes.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace {

[[noreturn]] void FailRead(UINT messageId)
{
    AfxMessageBox(messageId);
    AfxThrowUserException();
}

// Stored lengths count bytes of UTF-16 text.
WORD ByteLength(const CString& s)
{
    // Capped at 0x7FFF units so that the byte count fits a WORD: a text of 40000 units is stored
    // as 65534 bytes.
    return static_cast<WORD>(std::min<size_t>(s.Str().size(), 0x7FFF) * 2);
}

void WriteBytesOfText(ByteWriter& w, const CString& s, WORD bytes)
{
    field_text::Write(w, s, bytes / 2u);
}

CString ReadBytesOfText(ByteReader& r, WORD bytes)
{
    CString text = field_text::Read(r, bytes / 2u);
    // An odd length still uses up all its bytes: 5 gives two units and one skipped byte, which
    // keeps the next text aligned with its stored position.
    r.Skip(bytes % 2u);
    return text;
}

}  // namespace

// The old block is freed before the copy, so data must not point into it, and a failed allocation
// leaves the script with no data.
bool KVScript::SetData(const void* data, size_t size)
{
    FreeData();
    if (size == 0)
        return true;
    m_hData = LocalAlloc(LMEM_FIXED, size);
    if (!m_hData)
        return false;
    std::memcpy(m_hData, data, size);
    return true;
}

void KVScript::FreeData()
{
    if (m_hData)
        LocalFree(m_hData);
    // Cleared so that a second call does nothing and GetDataSize answers 0.
    m_hData = nullptr;
}

void KVScript::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const WORD l1 = ByteLength(m_text1), l2 = ByteLength(m_text2), l3 = ByteLength(m_text3);
        const size_t size = GetDataSize();
        ByteWriter body;
        body.U16(l1);
        body.U16(l2);
        body.U16(l3);
        body.U16(0);
        body.U32(static_cast<DWORD>(size));
        ByteWriter extra;
        WriteBytesOfText(extra, m_text1, l1);
        WriteBytesOfText(extra, m_text2, l2);
        WriteBytesOfText(extra, m_text3, l3);
        extra.Bytes(GetData(), size);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    ByteReader body = RecordBody(*record, kBodySize);
    const WORD l1 = body.U16(), l2 = body.U16(), l3 = body.U16();
    // The fourth word, written as 0, is read only to reach the data size behind it.
    body.U16();
    const DWORD size = body.U32();
    ByteReader extra = RecordExtra(*record);
    // Summed in 64 bits, since a data size near the DWORD limit plus the text lengths would wrap.
    if (!extra.CanRead(uint64_t{l1} + l2 + l3 + size))
        FailRead(kReadErrorId);
    CString t1 = ReadBytesOfText(extra, l1);
    CString t2 = ReadBytesOfText(extra, l2);
    CString t3 = ReadBytesOfText(extra, l3);
    // After the three texts the reader stands at the data block, which SetData copies because the
    // record's buffer is freed on return.
    if (!SetData(extra.Current(), size))
        AfxThrowMemoryException();
    m_text1 = std::move(t1);
    m_text2 = std::move(t2);
    m_text3 = std::move(t3);
}

// The script is taken by value, so it is destroyed when the item cannot be added.
int KVScriptList::Add(const CString& name, const CString& value, std::unique_ptr<KVScript> script)
{
    try {
        m_items.push_back(Item{name, value, std::move(script)});
    } catch (const std::bad_alloc&) {
        return -1;
    }
    return GetCount();
}

void KVScriptList::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.U32(static_cast<DWORD>(m_items.size()));
        ByteWriter extra;
        for (const Item& item : m_items) {
            extra.U16(ByteLength(item.name));
            extra.U16(ByteLength(item.value));
        }
        for (const Item& item : m_items) {
            WriteBytesOfText(extra, item.name, ByteLength(item.name));
            WriteBytesOfText(extra, item.value, ByteLength(item.value));
        }
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        for (const Item& item : m_items) {
            // An item without a script still writes an empty one, because loading expects a script
            // record for each item.
            KVScript empty;
            (item.script ? *item.script : empty).Serialize(ar);
        }
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    const DWORD count = RecordBody(*record, kBodySize).U32();
    ByteReader extra = RecordExtra(*record);
    if (!extra.CanRead(4 * uint64_t{count}))
        FailRead(kReadErrorId);
    std::vector<std::pair<WORD, WORD>> lengths(count);
    // Starts with the length table itself: two items with lengths 4, 2 and 6, 0 need 8 + 12 = 20
    // bytes.
    uint64_t textBytes = 4 * uint64_t{count};
    for (auto& [name, value] : lengths) {
        name = extra.U16();
        value = extra.U16();
        textBytes += uint64_t{name} + value;
    }
    // A fresh reader measures from the start of the block, as textBytes does; extra has already
    // moved past the lengths.
    if (!RecordExtra(*record).CanRead(textBytes))
        FailRead(kReadErrorId);
    KVScriptList loaded;
    for (const auto& [nameBytes, valueBytes] : lengths) {
        CString name = ReadBytesOfText(extra, nameBytes);
        CString value = ReadBytesOfText(extra, valueBytes);
        std::unique_ptr<KVScript> script(new (std::nothrow) KVScript);
        if (!script) {
            MessageBoxById(kCannotMakeScriptId, 0, MB_ICONERROR);
            break;
        }
        script->Serialize(ar);
        loaded.Add(name, value, std::move(script));
    }
    m_items = std::move(loaded.m_items);
}
