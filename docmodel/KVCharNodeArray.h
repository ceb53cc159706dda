#pragma once
// The character nodes of one line: a growable array stored as its own record (0x11010101) inside
// the line's record. Indexes are 16-bit; an index at or beyond the count stands for no node.
#include "docmodel/KVCharNode.h"
#include "docmodel/LineBlocks.h"
#include "platform/base/ByteIO.h"
#include "platform/base/Collections.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class KVTextDocContext;

class KVCharNodeArray : public CArray<KVCharNode> {
    DECLARE_SERIAL(KVCharNodeArray)
public:
    MELVAR_LINE_BLOCKS
    static constexpr DWORD kRecordTag = 0x11010101;
    static constexpr INT_PTR kGrowBy = 10;

    // Empty, or with initialCount zeroed nodes.
    explicit KVCharNodeArray(int initialCount = 0);

    int Count() const { return static_cast<int>(GetSize()); }
    UINT GetByteSize() const { return static_cast<UINT>(GetSize()) * 8; }
    // The node at index, or null.
    const KVCharNode* NodeAt(int index) const;

    // Copies source nodes [from, to) here, replacing the contents or appending; the number
    // copied. 0 for a null source or from >= to; the range is cut to the source's nodes.
    int CopyRange(const KVCharNodeArray* source, int from, int to, BOOL append);
    // The code of the text-carrying node after / before index (a kind-5 node gives its second
    // code); 0 otherwise.
    WORD GetCharAfter(int index) const;
    WORD GetCharBefore(int index) const;
    // The first node in [start, end) with exactly that kind and flags; -1 when none or when the
    // range is not inside the array.
    int FindKind(int start, int end, BYTE kind, BYTE flags) const;
    // Footnote anchors in [first, last); the values of the first and last of them.
    int CountFootnoteAnchors(int first, int last, DWORD* firstValue, DWORD* lastValue) const;
    // False only between two plain narrow characters (kind 0, flags 0, codes 33-143).
    BOOL NotBetweenNarrowChars(int index) const;
    // The first object anchor whose frame the document has and whose frame number matches.
    const KVCharNode* FindAnchorNode(const KVTextDocContext* document, DWORD frameNumber,
                                     int* indexOut) const;

    // Appends one character per node of [start, min(end, count)) to text and returns it.
    virtual CString& GetText(const KVTextDocContext* document, CString& text, int start, int end,
                             BOOL keepTabs, BOOL keepStackedRuby, BOOL keepVerticalTabs) const;
    // Appends count nodes copied from nodes, the block growing as Add grows it.
    void AppendNodes(const KVCharNode* nodes, int count);
    // Inserts each character as a plain text node with that attribute from index on.
    virtual void InsertText(const CString& text, WORD attIndex, int index);

    // The record. Loading with a document drops bookmark marks without a bookmark and converts
    // the codes of files older than version 10 from code page 949. A failed read shows 9039 and
    // throws CUserException.
    void Serialize(CArchive& ar) override;
    // The record body: the raw nodes, 8 bytes each; written to out, or read from in (replacing
    // the nodes).
    virtual void SerializeBody(ByteWriter* out, ByteReader* in);

    // What loading does after the nodes are in, given the archive's document.
    void FixUpLoaded(const KVTextDocContext* document);
};
