#pragma once
// One 8-byte character node of a line: a character or an in-line mark (bookmark, note, frame
// anchor, field marker, special-font character). Copied by value; the same layout in memory and
// in the file.
#include <cstddef>
#include <type_traits>

#include "platform/base/Types.h"

class CKivDoc;
class KVFrame;

namespace node_kind {
inline constexpr BYTE kText = 0;
inline constexpr BYTE kBookmark = 1;   // flags 1 begin, 2 end
inline constexpr BYTE kNote = 2;       // flags 1/2 footnote anchor/number, 4/8 endnote
inline constexpr BYTE kAnchor = 3;     // value: frame number
inline constexpr BYTE kField = 4;      // flags 1 begin, 2 end, 0x04 text-like, 0x20 object-like
inline constexpr BYTE kSecondCode = 5; // value: low first code, high second code
inline constexpr BYTE kOldHangul = 7;
inline constexpr BYTE kSymbol = 8;
inline constexpr BYTE kCircledNumber = 9;
}  // namespace node_kind

namespace node_flag {
inline constexpr BYTE kColumnBreak = 1;  // on code 10
inline constexpr BYTE kPageBreak = 2;    // on code 10
inline constexpr BYTE kGenerated = 0x08; // bullet or outline-number text
inline constexpr BYTE kPageNumber = 0x10;
inline constexpr BYTE kDateTime = 0x20;
inline constexpr BYTE kFootnoteAnchor = 1;
inline constexpr BYTE kFootnoteMark = 2;
inline constexpr BYTE kEndnoteAnchor = 4;
inline constexpr BYTE kEndnoteMark = 8;
inline constexpr BYTE kFieldTextLike = 0x04;
inline constexpr BYTE kFieldObjectLike = 0x20;
}  // namespace node_flag

struct KVCharNode {
    BYTE kind = 0;
    BYTE flags = 0;
    WORD attIndex = 0;  // index into the character attribute table
    DWORD value = 0;    // text: low 16 bits the UTF-16 code; marks: an id or frame number

    WORD Code() const { return static_cast<WORD>(value & 0xFFFF); }
    WORD SecondCode() const { return static_cast<WORD>(value >> 16); }

    // Kind 0, and a field marker showing a character.
    bool IsTextLike() const
    {
        return kind == node_kind::kText ||
               (kind == node_kind::kField && (flags & node_flag::kFieldTextLike) &&
                !(flags & node_flag::kFieldObjectLike));
    }
    // Has a character attribute and a code: kinds 0, 5, 7, 8, 9 and text-like field markers.
    bool IsTextCarrying() const
    {
        return IsTextLike() || kind == node_kind::kSecondCode || kind == node_kind::kOldHangul ||
               kind == node_kind::kSymbol || kind == node_kind::kCircledNumber;
    }
    // A frame anchor, or a field marker standing for an object.
    bool IsObjectAnchor() const
    {
        return kind == node_kind::kAnchor ||
               (kind == node_kind::kField && (flags & node_flag::kFieldObjectLike));
    }

    // Code 10 in a text-like node: paragraph end, column break or page break by the flags.
    BOOL IsLineFeed() const { return Code() == 10 && IsTextLike(); }
    BOOL IsColumnBreak() const { return IsLineFeed() && flags == node_flag::kColumnBreak; }
    BOOL IsPageBreak() const { return IsLineFeed() && flags == node_flag::kPageBreak; }
    // Kinds 1, 2, 3 and 9 on separate words, kinds 5 to 8 do not, a field marker that is not
    // text-like does; for text the code decides (strict: only 9, 10, 11 and 32).
    BOOL IsWordSeparator(BOOL strict) const;

    // The frame whose number an anchor holds; null without document.
    KVFrame* GetAnchoredFrame(CKivDoc* document) const;
    // Appends the frame to the anchored-frame list being edited and takes its number.
    void SetAnchoredFrame(CKivDoc* document, KVFrame* frame);
};
static_assert(sizeof(KVCharNode) == 8);
static_assert(std::has_unique_object_representations_v<KVCharNode>);
static_assert(offsetof(KVCharNode, attIndex) == 2 && offsetof(KVCharNode, value) == 4);

// True for text-carrying nodes.
inline BOOL CharNodeHasTextAtt(const KVCharNode& node) { return node.IsTextCarrying(); }

// Fills one process-wide node and returns it; callers copy it at once.
KVCharNode& MakeCharNode(DWORD value, WORD attIndex, BYTE kind, BYTE flags);
