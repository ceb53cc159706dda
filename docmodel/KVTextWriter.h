#pragma once
// Writes a document's text as a plain-text file: every character node as one character, each
// line feed as CR LF (the one ending a table cell that another cell follows in its row as TAB), in the ANSI code page or as UTF-16 little-endian. Body frames, floating
// frames, then header and footer frames, page by page; master pages are not written.
#include <string>
#include <vector>

#include "docmodel/KVDocWalker.h"
#include "platform/base/CFile.h"
#include "platform/base/CString.h"

class KVCellContainer;

class KVTextWriter : public KVDocWalker {
public:
    KVTextWriter() = default;
    ~KVTextWriter() override;

    // 1 when the walk from page 1 with the present flags is ready.
    int Begin(CKivDoc* document);
    int Begin(KVPageArray* pages);
    // Creates the file, or empties an existing one. When it cannot be opened and report is set,
    // shows "%s 파일을 열 수 없습니다. (오류:%d)" with the path and the error number.
    BOOL OpenFile(LPCTSTR path, BOOL report);
    // Bytes written once at the start (FF FE for Unicode text).
    void SetPrefix(const BYTE* bytes, int length);
    void SetUnicode(BOOL unicode) { m_unicode = unicode; }
    // Runs the walk with output on: the final state, 2 when the whole text was written. Without an
    // open file nothing is written and the result is 0, a failure.
    int Write();

    int GetLineCount() const { return m_lines; }

protected:
    void OnBegin() override;
    void OnEnd() override;
    void OnLineBegin(KVLine* line) override;
    int OnNode(KVLine* line, int index, const KVCharNode* node, const KVTextPosInfo* pos) override;
    void OnTableBegin(CObject* table) override;
    void OnTableEnd(CObject* table) override;
    void OnCellEnd(CTableCell* cell) override;

private:
    void Flush();
    // The line feed written last is held back until the next character, so that the end of a
    // table cell can turn it into a TAB.
    void WriteHeldBreak();
    void Append(char16_t code);

    CFile m_file;
    BOOL m_open = FALSE;
    BOOL m_output = FALSE;
    BOOL m_unicode = FALSE;
    std::string m_prefix;
    std::string m_buffer;
    int m_lines = 0;
    BOOL m_heldBreak = FALSE;
    // The tables being walked, innermost last: a cell's end asks its table whether the row goes on.
    std::vector<const KVCellContainer*> m_tables;
};

// Saves the document's text (body or web pages, master pages left out) as code-page text or as
// UTF-16 text with FF FE. The walk's state: 2 when the whole text was written, anything else a
// failure (an output that cannot be opened is reported and gives 0). The document is not changed.
int SaveDocumentAsText(CKivDoc* document, LPCTSTR path, BOOL unicode);
