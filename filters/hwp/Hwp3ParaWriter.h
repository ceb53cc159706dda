#pragma once
// Writes one paragraph of an HWP 3.0 paragraph list from the model's lines: the header with its
// shape, a line segment per line, the character-shape entries and the character stream with
// its control characters (tabs, ruby fields, bookmarks, notes, note numbers, headers, footers
// and the controls of the objects anchored in the text).
#include <vector>

#include "filters/hwp/Hwp3WriterShapes.h"
#include "platform/base/Types.h"

struct KVCharNode;
class KVFrame;
class KVHwp3Writer;
class KVLine;

class KVHwp3ParaWriter {
public:
    // The units a node occupies and the control flags it adds.
    struct NodeUnits {
        int units = 0;
        DWORD controlFlags = 0;
        BYTE breakFlags = 0;
    };

    // lines: the paragraph's lines in order (owned by the caller). body: the paragraph is part
    // of the document text; lastOfPage: it is the last one of its page; previous: the last
    // line of the paragraph before it in the same list (none: it carries its own shape).
    KVHwp3ParaWriter(KVHwp3Writer& writer, std::vector<KVLine*> lines, bool body, bool lastOfPage,
                     const KVLine* previous);

    // 0 without lines, else 1.
    int WriteParagraph();
    // One paragraph of one empty line (captions and empty texts).
    void WriteEmptyParagraph();
    // One paragraph holding the frame's control.
    void WriteObjectParagraph(KVFrame* frame);
    // The control of an object: pictures and drawings, tables, headers and footers; other
    // kinds write nothing.
    void WriteObject(KVFrame* frame);

    NodeUnits ClassifyNode(const KVCharNode& node) const;
    // A character of a stacked ruby group (base or ruby text): written only through the ruby
    // field of the group's first base character.
    bool IsStackedRubyChar(const KVCharNode& node) const;
    // The first base character of a stacked ruby group, which stands for the whole group.
    bool IsRubyGroupHead(const KVCharNode& node) const;
    static DWORD ControlFlagOfFrame(BYTE kind);
    // The frames whose control WriteObject writes.
    static bool IsWrittenKind(BYTE kind);
    // Anchor byte of an object: 0 in the text, 1 a text line, 2 the margins, 3 the page.
    static BYTE MapAnchorKind(const KVFrame* frame);

    // The header as it was built (after WriteParagraph).
    const BYTE* Header() const { return m_header; }

private:
    void Prepare();
    // The header, shape and line segment of a paragraph of one line in the first attributes.
    void WriteFixedParagraphHead(WORD units, DWORD controlFlags);
    void AddShapeEntry(WORD att, int units);
    void BuildHeader(std::vector<BYTE>& out);
    void WriteStream();
    void PutUnit(WORD code);
    void FlushText();
    void WriteTab();
    // The ruby field of the group whose first base character is node index of line.
    void WriteRubyField(const KVLine* line, int index);
    // The line after line in the paragraph's flow: the paragraph's next line, then on in flow.
    const KVLine* NextLineOf(const KVLine* line) const;
    void WriteBookmark(const KVCharNode& node);
    void WriteNote(const KVCharNode& node);
    void WriteNumberCode(const KVCharNode& node);
    void WriteHeaderFooter(KVFrame* frame);
    // -1: the node writes nothing; else the bookmark kind its control carries.
    int BookmarkKind(const KVCharNode& node) const;
    KVFrame* AnchoredFrame(const KVCharNode& node) const;
    KVLine* FindNoteText(const KVCharNode& node) const;

    KVHwp3Writer& m_writer;
    std::vector<KVLine*> m_lines;
    bool m_body;
    bool m_lastOfPage;
    const KVLine* m_previous;
    BYTE m_header[43] = {};
    std::vector<BYTE> m_segments;
    std::vector<BYTE> m_shapes;      // flags and shapes of the character units
    std::vector<BYTE> m_text;        // text units waiting to be written
    std::vector<KVFrame*> m_objectsFirst;
    WORD m_currentAtt = 0;
    WORD m_paraAtt = 0;
    WORD m_lastEntryAtt = 0;
    bool m_hasEntry = false;
    bool m_needsEnd = false;
    DWORD m_units = 0;
    WORD m_lastTextCode = 0;
    WORD m_lastWritten = 0;
    DWORD m_unitsWritten = 0;
    KVHwp3CharShape m_charShape;
    KVHwp3ParaShape m_paraShape;
};
