/*
 * Stores bookmarks, each an id and a name, and manages the list that holds them as raw pointers.
 * New ids come from m_nextId, which is saved with the list so that numbering goes on after a
 * reload. The lookups return pointers the list still owns, while RemoveById passes ownership to
 * its caller. A separate substring search stands at the end.
 */
#include "docmodel/KVBookmark.h"

#include <algorithm>
#include <memory>

#include "docmodel/KVField.h"
#include "docmodel/KVRecordScope.h"
#include "platform/base/CArchive.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

IMPLEMENT_SERIAL(KVBookmark, CObject, 0)
IMPLEMENT_SERIAL(KVBkMkArray, CObject, 0)

void KVBookmark::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        const WORD length = field_text::StoredLength(m_name);
        ByteWriter body;
        body.U16(m_id);
        body.U16(length);
        ByteWriter extra;
        field_text::Write(extra, m_name, length);
        WriteRecordBytes(ar, kRecordTag, body.Take(), extra.Take());
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    ByteReader body = RecordBody(*record, kBodySize);
    const WORD id = body.U16();
    const WORD length = body.U16();
    ByteReader extra = RecordExtra(*record);
    // The length counts 16-bit units, so a name of 5 needs 10 bytes. Checking before the members
    // are set keeps the bookmark unchanged on failure.
    if (!extra.CanRead(2 * uint64_t{length})) {
        AfxMessageBox(kReadErrorId);
        AfxThrowUserException();
    }
    m_id = id;
    m_name = field_text::Read(extra, length);
}

void KVBkMkArray::RemoveAll()
{
    for (KVBookmark* b : m_bookmarks)
        delete b;
    m_bookmarks.clear();
}

void KVBkMkArray::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ByteWriter body;
        body.U16(m_nextId);
        // The count field holds 16 bits; the loop below has the same cap, so the count matches the
        // records that follow.
        body.U16(static_cast<WORD>(std::min<size_t>(m_bookmarks.size(), 0xFFFF)));
        WriteRecordBytes(ar, kRecordTag, body.Take());
        for (size_t i = 0; i < std::min<size_t>(m_bookmarks.size(), 0xFFFF); ++i)
            m_bookmarks[i]->Serialize(ar);
        return;
    }
    KVRecordPtr record = ReadRecordOrFail(ar, kRecordTag, kBodySize, kReadErrorId);
    ByteReader body = RecordBody(*record, kBodySize);
    const WORD nextId = body.U16();
    const WORD count = body.U16();
    // If a bookmark fails to load, the ones already read are freed by their pointers and the
    // current list is untouched. Only a complete set replaces it.
    std::vector<std::unique_ptr<KVBookmark>> loaded;
    for (WORD i = 0; i < count; ++i) {
        auto bookmark = std::make_unique<KVBookmark>();
        bookmark->Serialize(ar);
        loaded.push_back(std::move(bookmark));
    }
    RemoveAll();
    m_nextId = nextId;
    for (auto& b : loaded)
        m_bookmarks.push_back(b.release());
}

KVBookmark* KVBkMkArray::FindById(WORD id) const
{
    for (KVBookmark* b : m_bookmarks)
        if (b && b->m_id == id)
            return b;
    return nullptr;
}

// The first match wins. The index pointer may be null; otherwise it receives the position, or -1
// when the name is not found.
KVBookmark* KVBkMkArray::FindByName(const CString& name, int* index) const
{
    for (size_t i = 0; i < m_bookmarks.size(); ++i) {
        if (m_bookmarks[i] && m_bookmarks[i]->m_name == name) {
            if (index)
                *index = static_cast<int>(i);
            return m_bookmarks[i];
        }
    }
    if (index)
        *index = -1;
    return nullptr;
}

// Takes the bookmark out without deleting it, so the caller must delete it or keep it. Null means
// no bookmark has that id.
KVBookmark* KVBkMkArray::RemoveById(WORD id)
{
    for (auto it = m_bookmarks.begin(); it != m_bookmarks.end(); ++it) {
        if (*it && (*it)->m_id == id) {
            KVBookmark* b = *it;
            m_bookmarks.erase(it);
            return b;
        }
    }
    return nullptr;
}

// With m_nextId at 7 the new bookmark gets 7 and the counter moves to 8. Names are not compared,
// so a repeated name is accepted and FindByName keeps returning the earlier one.
KVBookmark* KVBkMkArray::AddNew(const CString& name)
{
    auto* b = new KVBookmark(m_nextId, name);
    m_bookmarks.push_back(b);
    ++m_nextId;
    return b;
}

// Returns a pointer into text, or null when either argument is null or nothing matches; an empty
// pattern matches at the start.
const TCHAR* FindSubstringW(const TCHAR* text, const TCHAR* pattern)
{
    if (!text || !pattern)
        return nullptr;
    if (!pattern[0])
        return text;
    for (const TCHAR* t = text; *t; ++t) {
        size_t i = 0;
        // Cannot run past the end of text, because its terminator differs from any non-zero
        // pattern unit. For "ab" in "aab", the first start fails at the second unit and the next
        // one matches fully.
        while (pattern[i] && t[i] == pattern[i])
            ++i;
        if (!pattern[i])
            return t;
    }
    return nullptr;
}
