/*
 * Turns the callbacks of a document walk into plain-text bytes. Begin prepares the walk, OpenFile
 * creates the output, and Write runs the walk with m_output set; without that flag the callbacks
 * count lines and track tables but emit nothing. Characters gather in m_buffer and Flush moves
 * them to the file. SaveDocumentAsText shows the order of calls.
 */
#include "docmodel/KVTextWriter.h"

#include <cerrno>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVCellContainer.h"
#include "docmodel/KVCharNode.h"
#include "docmodel/KVDocPassword.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr UINT kCannotOpenFile = 166;
constexpr size_t kFlushSize = 64 * 1024;
}  // namespace

KVTextWriter::~KVTextWriter()
{
    // An exception leaving a destructor would end the program, so a failed last write or close is
    // swallowed here and the file aborted. Bytes left over from a walk that stopped early are also
    // written at this point.
    if (m_open) {
        try {
            Flush();
            m_file.Close();
        } catch (CException&) {
            m_file.Abort();
        }
    }
}

int KVTextWriter::Begin(CKivDoc* document)
{
    return Init(document, 1, 0) == 1 ? 1 : 0;
}

int KVTextWriter::Begin(KVPageArray* pages)
{
    return InitPages(pages, 1, 0) == 1 ? 1 : 0;
}

BOOL KVTextWriter::OpenFile(LPCTSTR path, BOOL report)
{
    CFileException error;
    m_open = m_file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &error);
    if (!m_open && report) {
        CString text;
        text.Format(kCannotOpenFile, CString(path), static_cast<int>(error.m_lOsError));
        AfxMessageBox(text, MB_OK | MB_ICONERROR);
    }
    return m_open;
}

void KVTextWriter::SetPrefix(const BYTE* bytes, int length)
{
    m_prefix.assign(reinterpret_cast<const char*>(bytes), length > 0 ? size_t(length) : 0);
}

int KVTextWriter::Write()
{
    if (!m_open)
        return 0;
    m_output = TRUE;
    const int state = Run();
    m_output = FALSE;
    if (state != kWalk)
        return state;
    try {
        // A write that fails here turns a completed walk into the failure result 0.
        Flush();
    } catch (CException&) {
        return 0;
    }
    return state;
}

void KVTextWriter::OnBegin()
{
    m_lines = 0;
    m_heldBreak = FALSE;
    m_tables.clear();
    // The prefix enters the buffer before any node is visited, so it must be set before Write.
    if (m_output)
        m_buffer += m_prefix;
}

void KVTextWriter::OnEnd()
{
    if (m_output) {
        WriteHeldBreak();
        Flush();
    }
}

void KVTextWriter::OnLineBegin(KVLine*)
{
    ++m_lines;
}

int KVTextWriter::OnNode(KVLine*, int, const KVCharNode* node, const KVTextPosInfo*)
{
    // A node that carries no text returns before the held break is touched, so the break can still
    // become a TAB.
    if (!m_output || !node || !node->IsTextCarrying())
        return 0;
    // The earlier break goes out before this node is looked at. For A, LF, LF, B the second LF
    // writes the first CR LF and is then held itself, and B writes the second.
    WriteHeldBreak();
    const char16_t code = node->Code();
    if (code == 10)
        m_heldBreak = TRUE;
    else
        Append(code);
    if (m_buffer.size() >= kFlushSize)
        Flush();
    return 0;
}

void KVTextWriter::OnTableBegin(CObject* table)
{
    // The cast gives null for another kind of object. The null is pushed all the same, so that
    // each OnTableEnd pops its own entry.
    m_tables.push_back(dynamic_cast<const KVCellContainer*>(table));
}

void KVTextWriter::OnTableEnd(CObject*)
{
    if (!m_tables.empty())
        m_tables.pop_back();
}

void KVTextWriter::OnCellEnd(CTableCell* cell)
{
    const KVCellContainer* table = m_tables.empty() ? nullptr : m_tables.back();
    // The last cell of a row keeps its break: a row of cells A and B comes out as A, TAB, B, CR
    // LF.
    if (m_output && m_heldBreak && cell && table && table->HasNextCellInRow(cell)) {
        m_heldBreak = FALSE;
        Append(9);
    }
}

void KVTextWriter::WriteHeldBreak()
{
    if (!m_heldBreak)
        return;
    m_heldBreak = FALSE;
    if (m_unicode)
        m_buffer.append("\x0D\x00\x0A\x00", 4);
    else
        m_buffer.append("\x0D\x0A", 2);
}

void KVTextWriter::Append(char16_t code)
{
    if (m_unicode) {
        m_buffer.push_back(static_cast<char>(code & 0xFF));
        m_buffer.push_back(static_cast<char>(code >> 8));
    } else {
        const char16_t wide[2] = {code, 0};
        char bytes[8];
        if (WideToMultiByte(bytes, wide, sizeof bytes, 0))
            m_buffer += bytes;
    }
}

void KVTextWriter::Flush()
{
    if (!m_buffer.empty() && m_open) {
        // The buffer is cleared only once Write has returned, so a write that throws leaves the
        // bytes in place.
        m_file.Write(m_buffer.data(), static_cast<UINT>(m_buffer.size()));
        m_buffer.clear();
    }
}

int SaveDocumentAsText(CKivDoc* document, LPCTSTR path, BOOL unicode)
{
    if (!document)
        return 0;
    // The body (or web) pages are written even while the master pages are being edited.
    const DWORD savedFlags = document->m_flags;
    // Cleared before Begin, which prepares the walk from the flags as they stand.
    document->m_flags &= ~kivdoc_flags::kEditingMaster;
    int state = 0;
    {
        // The inner block ends the writer's life, and so closes the file, before the flags are put
        // back.
        KVTextWriter writer;
        if (writer.Begin(document) && writer.OpenFile(path, TRUE)) {
            if (unicode) {
                static const BYTE kByteOrderMark[2] = {0xFF, 0xFE};
                writer.SetPrefix(kByteOrderMark, 2);
                writer.SetUnicode(TRUE);
            }
            state = writer.Write();
        }
    }
    document->m_flags = savedFlags;
    return state;
}
