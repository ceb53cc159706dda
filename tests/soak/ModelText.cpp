/*
 * Gathers text as a list of paragraphs from two sources: the model in memory and the file
 * mxConvertText writes. For the model, a Collector is handed to the frame walks as their visitor;
 * it adds characters to one pending line that lasts from frame to frame, and a line feed or a call
 * to End closes it. The order of the walks is thus the order of the text, and an End between two
 * walks keeps their texts from running together.
 */
#include "tests/soak/ModelText.h"

#include <fstream>
#include <iterator>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "mlv2txt/Mlv2txt.h"
#include "platform/base/CString.h"
#include "tables/CTable.h"
#include "tests/soak/FrameWalk.h"

namespace soak {
namespace {

class Collector {
public:
    // With a document, a cell split over table parts is one flow: its pieces' lines are read
    // together where its first piece stands, since where the layout splits it changes when the
    // document is laid out anew.
    explicit Collector(const CKivDoc* joiningCellPieces = nullptr) : m_doc(const_cast<CKivDoc*>(joiningCellPieces)) {}

    std::vector<std::u16string> paragraphs;

    // The visitor returned holds a pointer to this Collector, so it must not outlive it.
    FrameVisit Visit()
    {
        return [this](const KVFrame& frame) {
            switch (frame.m_kind) {
            case 15:
                // Kept for the cell frames that follow: CellLines needs the table of the cell it
                // is given, and the walk visits a table before its cells.
                m_table = dynamic_cast<CTable*>(frame.m_pContent);
                break;
            case 16:
                CellLines(frame);
                break;
            case 2: case 3: case 18: case 19: case 20:
                Lines(frame.GetLineList());
                break;
            default:
                break;
            }
        };
    }
    void CellLines(const KVFrame& cell)
    {
        if (!m_doc || !m_table || !m_table->IsCellPiece(&cell)) {
            Lines(cell.GetLineList());
            return;
        }
        // A later piece adds nothing here, as its lines were read when the first piece was
        // visited; reading them again would double the text.
        if (m_table->GetPrevCellPieceFrame(m_doc, &cell))
            return;  // read with the first piece
        const CTable* table = m_table;
        int pieces = 0;
        // The limit of 1000 pieces ends the loop even if the chain of pieces leads back to itself.
        for (const KVFrame* piece = &cell; piece && pieces < 1000; ++pieces) {
            Lines(piece->GetLineList());
            piece = table->GetNextCellPieceFrame(m_doc, piece);
        }
    }
    // The body text, the note areas, then the other frames of each page: each flow ends its
    // last paragraph before the next begins.
    void PagesByFlow(const KVPageArray* pages)
    {
        auto notes = [](const KVFrame& f) { return f.m_kind == frame_kind::kNoteArea; };
        WalkPageList(pages, PageList::kBody, Visit());
        End();
        WalkPageList(pages, PageList::kObjects, Visit(), notes);
        End();
        WalkPageList(pages, PageList::kObjects, Visit(), [&](const KVFrame& f) { return !notes(f); });
    }
    void Lines(const KVLineList* lines)
    {
        if (!lines)
            return;
        // Counted down as in WalkFrames, so a list that loops still ends.
        int n = lines->GetCount();
        for (KVLine* l = lines->GetHead(); l && n-- > 0; l = lines->GetNext(l))
            for (int i = 0; i < l->GetNodeCount(); ++i) {
                const KVCharNode* node = l->GetNode(i);
                // -1 stands for a node that adds nothing: a tab (9), a kind 4 node without flag
                // 0x04, or a node of another kind. The nodes A, 9, B, 10 give the paragraph "AB".
                int code = -1;
                if (node->kind == 0)
                    code = node->Code() == 9 ? -1 : node->Code();
                else if (node->kind == 4)
                    code = (node->flags & 0x04) ? node->Code() : -1;
                if (code == 10)
                    End();
                else if (code >= 0)
                    m_line.push_back(static_cast<char16_t>(code));
            }
    }
    // Does nothing when no text is pending, so it may be called after any walk. The clear is
    // needed because a moved-from string has no promised content.
    void End()
    {
        if (!m_line.empty())
            paragraphs.push_back(std::move(m_line));
        m_line.clear();
    }

private:
    CKivDoc* m_doc = nullptr;
    CTable* m_table = nullptr;
    std::u16string m_line;
};

}  // namespace

std::vector<std::u16string> ModelParagraphs(const CKivDoc& doc)
{
    Collector c;
    WalkDocumentFrames(doc, c.Visit());
    // Keeps trailing text that no line feed closed.
    c.End();
    return c.paragraphs;
}

std::vector<std::u16string> ModelParagraphsByFlow(const CKivDoc& doc)
{
    // Passing the document is what turns on the joining of cell pieces.
    Collector c(&doc);
    WalkPageFrames(doc.m_masterPages.get(), c.Visit());
    c.End();
    c.PagesByFlow(doc.m_bodyPages.get());
    WalkFrames(doc.m_bodyFrames.get(), c.Visit());
    WalkFrames(doc.m_masterFrames.get(), c.Visit());
    c.End();
    return c.paragraphs;
}

bool LibraryParagraphs(const std::string& document, const std::string& textFile, std::vector<std::u16string>& out,
                       int& code)
{
    // Cleared first, so a failed conversion leaves no paragraphs of an earlier call.
    out.clear();
    code = mxConvertText(u"", u"-a", CString::FromUtf8(document), CString::FromUtf8(textFile));
    if (code != 1)
        return false;
    std::ifstream in(textFile, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The text is read as UTF-16 with the low byte first, after skipping the mark FF FE if
    // present; an odd byte at the end is ignored.
    size_t at = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE' ? 2 : 0;
    std::u16string line;
    for (; at + 1 < bytes.size(); at += 2) {
        const char16_t c = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                                 (static_cast<unsigned char>(bytes[at + 1]) << 8));
        line.push_back(c);
        // Only the pair CR LF ends a paragraph; either one alone stays in the text. A pair with
        // nothing before it adds an empty string.
        if (line.size() >= 2 && line[line.size() - 2] == u'\r' && line.back() == u'\n') {
            line.resize(line.size() - 2);
            out.push_back(std::move(line));
            line.clear();
        }
    }
    if (!line.empty())
        out.push_back(line);
    return true;
}

}  // namespace soak
