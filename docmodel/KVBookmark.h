#pragma once
// Bookmarks: a named place or stretch of text. The text holds a begin and an end mark node with
// the bookmark's id; the document's bookmark list gives the id its name. Positions are not
// stored: they are found again from the marks.
#include <vector>

#include "docmodel/KVTextPos.h"
#include "platform/base/CObject.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class KVKivOp;
class KVLine;


class KVBookmark : public CObject {
    DECLARE_SERIAL(KVBookmark)

public:
    static constexpr DWORD kRecordTag = 0x11010d01;
    static constexpr DWORD kBodySize = 4;
    static constexpr UINT kReadErrorId = 9037;

    KVBookmark() = default;
    KVBookmark(WORD id, const CString& name) : m_id(id), m_name(name) {}

    // The record; a failed read, or a name longer than the record holds, shows 9037 and throws
    // CUserException.
    void Serialize(CArchive& ar) override;

    WORD m_id = 0;
    CString m_name;
    KVTextPos m_begin;
    KVTextPos m_end;
};

class KVBkMkArray : public CObject {
    DECLARE_SERIAL(KVBkMkArray)

public:
    static constexpr DWORD kRecordTag = 0x11010d00;
    static constexpr DWORD kBodySize = 4;
    static constexpr UINT kReadErrorId = 9038;

    KVBkMkArray() = default;
    ~KVBkMkArray() override { RemoveAll(); }
    KVBkMkArray(const KVBkMkArray&) = delete;
    KVBkMkArray& operator=(const KVBkMkArray&) = delete;

    // Loading replaces the bookmarks and the next id; failures show 9038 or 9037 and throw
    // CUserException, leaving the list as it was.
    void Serialize(CArchive& ar) override;

    KVBookmark* FindById(WORD id) const;
    // The first bookmark of that name and its index (-1 when none).
    KVBookmark* FindByName(const CString& name, int* index = nullptr) const;
    // Takes the first bookmark with the id out of the list without deleting it; null when none.
    KVBookmark* RemoveById(WORD id);
    // A new bookmark under the next id, which then goes up by one; ids are never reused.
    KVBookmark* AddNew(const CString& name);
    // Takes ownership.
    void Add(KVBookmark* bookmark) { m_bookmarks.push_back(bookmark); }

    int GetSize() const { return static_cast<int>(m_bookmarks.size()); }
    KVBookmark* GetAt(int index) const { return m_bookmarks[static_cast<size_t>(index)]; }
    void RemoveAll();
    // Editing (editing/BookmarkCommands.cpp): removes the marks of the bookmark from the text
    // (with undo 8499 when the context's document records undo); the caller takes the bookmark
    // out of the list. Puts the caret between (or selects between) the marks of the named one.
    // FALSE when the bookmark or its marks are not found.
    BOOL Delete(KVKivOp* context, WORD id);
    BOOL GoTo(KVKivOp* context, const CString& name);

    WORD m_nextId = 0;

private:
    std::vector<KVBookmark*> m_bookmarks;
};

// The first occurrence of pattern in text; text itself for an empty pattern; null when absent
// or when either is null.
const TCHAR* FindSubstringW(const TCHAR* text, const TCHAR* pattern);
