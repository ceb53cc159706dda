#pragma once
// The document's styles, owned and kept in ascending style-number order.
#include "docmodel/KVStyleAtt.h"
#include "platform/base/Collections.h"
#include "platform/base/Types.h"

class KVFontArray;
class KVParaAttArray;
class KVTextAttArray;

class KVStyleAttArray : public CArray<CObject*> {
    DECLARE_SERIAL(KVStyleAttArray)
public:
    static constexpr DWORD kRecordTag = 0x11011a00;
    static constexpr DWORD kBodySize = 4;
    // Style numbers are 16 bits wide.
    static constexpr int kMaxStyles = 0xFFFF;

    // A single default style that sets every field (both masks all ones), flags 3.
    KVStyleAttArray();
    // A copy of every style of the settings' list; the first copy and the copies named
    // "제목1", "제목2" and "제목3" are marked in use. Null: as the default constructor.
    explicit KVStyleAttArray(const KVStyleAttArray* settingsStyles);
    ~KVStyleAttArray() override;
    KVStyleAttArray(const KVStyleAttArray&) = delete;
    KVStyleAttArray& operator=(const KVStyleAttArray&) = delete;

    int Count() const { return static_cast<int>(GetSize()); }
    KVStyleAtt* StyleAt(int index) const;
    KVStyleAtt* FindByNumber(WORD number) const;
    KVStyleAtt* FindByName(const CString& name) const;
    // The position of the style with that number, 0 when none.
    int IndexOfNumber(WORD number) const;

    // Adds a copy under the smallest free number and answers it; 0 when a style of that name
    // exists or the numbers are used up.
    WORD AddStyle(const KVStyleAtt& style);
    // A style of the same name becomes a copy of style but keeps its number; else AddStyle.
    WORD AddOrReplaceStyle(const KVStyleAtt& style);
    // Merges the styles read from a document (see the .cpp); then ResolveFaces.
    void MergeStyles(KVFontArray* fonts, const KVStyleAttArray& source, BOOL replace);
    // Looks the faces of every style up again by name in the font table (adding missing ones).
    void ResolveFaces(KVFontArray* fonts);
    // Adds the predefined styles the list lacks.
    void AddPredefinedStyles();

    // The style of that name, created when missing (both sizes, first-line indent 0, the
    // header and footer tab stops), marked in use; its own attributes are entered in the
    // tables and their indexes given out. The style number, 0 when it could not be had.
    WORD GetNamedStyle(const CString& name, KVTextAttArray& textAtts, KVParaAttArray& paraAtts,
                       UINT* textIndex, UINT* paraIndex);

    // The attribute a style gives along its based-on chain, and the mask of the fields set.
    void GetEffectiveTextAtt(const KVStyleAtt& style, KVTextAtt& att, DWORD& mask) const;
    void GetEffectiveParaAtt(const KVStyleAtt& style, KVParaAtt& att, DWORD& mask) const;

    // Storing writes the styles whose flags share a bit with the write filter; loading replaces
    // the list and flags each style (the filter for predefined names, else 4). A failed read of
    // the list record shows 9702, of a style 9706; both throw CUserException.
    void Serialize(CArchive& ar) override;

    void DeleteAll();

    BYTE m_writeFilter = 0;

private:
    void InsertOwned(int index, KVStyleAtt* style);
    void SortByNumber();
};
