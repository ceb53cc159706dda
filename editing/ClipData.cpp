/*
 * Holds a copied selection together with its attribute tables, and turns it into the forms the
 * clipboard asks for: an archive stream, UTF-16 or code page text, or a picture.
 * RenderClipDataFormat is the entry point for one format and picks the renderer from the format
 * and the clip kind. Text rendering is a recursion from lines to nodes to nested frames and tables
 * and back to lines, all appending to one string. Copies made with CopyFrom share the attribute
 * tables but own their content, so DetachTables has to run on a copy before it is destroyed.
 */
#include "docmodel/KVClipData.h"

#include <cstring>

#include "docmodel/CKivDoc.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVSystemEnv.h"
#include "docmodel/KVTextAttArray.h"
#include "imaging/KVImgObj.h"
#include "imaging/KVImgStack.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"
#include "platform/base/CodePage.h"
#include "platform/base/Exceptions.h"
#include "platform/ui/Clipboard.h"
#include "tables/Cloning.h"
#include "tables/CTable.h"
#include "tables/CTableCell.h"
#include "tables/CTableRow.h"
#include "tables/TableParts.h"

IMPLEMENT_SERIAL(KVClipData, CObject, 0x80000000)

namespace {
// How deep frames nested in copied text are followed for their text.
constexpr int kMaxTextDepth = 16;

// A field node counts as text only when bit 0x04 of its flags is set. Other field nodes fail this
// test and the object test in AppendNodeText, so they add nothing to the output.
bool IsPlainTextNode(const KVCharNode& node)
{
    return node.kind == node_kind::kText || (node.kind == node_kind::kField && (node.flags & 0x04));
}
bool EndsWithCrLf(const std::u16string& text)
{
    // The length test comes first because the size is unsigned: for a string of one unit, size() -
    // 2 would wrap to a huge index.
    return text.size() >= 2 && text[text.size() - 2] == 13 && text.back() == 10;
}

template <class T> T* ReadTyped(CArchive& ar)
{
    return ar.ReadObjectAs<T>();
}

// A block of the text plus its terminating zero, in the clipboard's moveable memory.
HLOCAL WideBlock(const std::u16string& text)
{
    // The extra unit is never written later; LMEM_ZEROINIT makes it the terminator. A text of 2
    // units gets a block of 6 bytes, of which 4 are copied.
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, (text.size() + 1) * sizeof(char16_t));
    if (!block)
        return nullptr;
    void* p = LocalLock(block);
    std::memcpy(p, text.data(), text.size() * sizeof(char16_t));
    LocalUnlock(block);
    return block;
}
HLOCAL AnsiBlock(const std::u16string& text)
{
    // The conversion runs before the allocation because the byte count differs from the unit
    // count: a Hangul syllable is one UTF-16 unit but two bytes in code page 949.
    const std::string bytes = Utf16ToCp949(text);
    HLOCAL block = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, bytes.size() + 1);
    if (!block)
        return nullptr;
    void* p = LocalLock(block);
    std::memcpy(p, bytes.data(), bytes.size());
    LocalUnlock(block);
    return block;
}

// The frames nested in the text being rendered, so that a frame anchored in its own text
// cannot recurse for ever.
thread_local int g_textDepth = 0;
// The counter goes up and down with the object's lifetime, so it stays balanced even when an
// exception leaves the rendering midway. It is per thread, so renderings on different threads do
// not add up.
struct TextDepth {
    TextDepth() { ++g_textDepth; }
    ~TextDepth() { --g_textDepth; }
    // The guard has already counted itself when this is asked. Frames at depth 1 to 16 are
    // followed, and one at depth 17 is reported as too deep.
    bool TooDeep() const { return g_textDepth > kMaxTextDepth; }
};
}  // namespace

KVClipData::KVClipData() = default;

KVClipData::KVClipData(BYTE kind, KVParaAttArray* paraAtts, KVTextAttArray* textAtts, KVStyleAttArray* styles,
                       KVFontArray* fonts, KVLineList* bodyLines, KVLineList* footnoteLines,
                       KVLineList* endnoteLines, KVFieldArray* fields, KVBkMkArray* bookmarks,
                       KVFrameList* inlineObjects, KVFrameList* objects, KVPageArray* pages,
                       KVBulletArray* bullets, KVImgStack* pictures)
    : m_kind(kind),
      m_paraAtts(paraAtts),
      m_textAtts(textAtts),
      m_styles(styles),
      m_fonts(fonts),
      m_bodyLines(bodyLines),
      m_footnoteLines(footnoteLines),
      m_endnoteLines(endnoteLines),
      m_fields(fields),
      m_pBookmarks(bookmarks),
      m_pInlineObjects(inlineObjects),
      m_objects(objects),
      m_pages(pages),
      m_bullets(bullets),
      m_pImageStack(pictures)
{
    m_pageCount = pages ? pages->GetSize() : 0;
}

KVClipData::~KVClipData() { DeleteOwned(); }

// Frees whatever is held and clears the pointers, so it can run again on the same object:
// Serialize calls it before loading, and the destructor calls it later. Tables shared with another
// clip must have been detached before this point, or they would be freed twice.
void KVClipData::DeleteOwned()
{
    delete m_paraAtts;
    delete m_textAtts;
    delete m_styles;
    delete m_fonts;
    // The fields are owned like the other tables: copies share them and detach them first.
    delete m_fields;
    m_fields = nullptr;
    m_pBookmarks.reset();
    m_pInlineObjects.reset();
    // The frames are deleted through the list before the list itself goes; the line lists below
    // follow the same order.
    if (m_objects)
        m_objects->DeleteAll();
    delete m_objects;
    delete m_pages;
    for (KVLineList* lines : {m_bodyLines, m_footnoteLines, m_endnoteLines})
        if (lines) {
            lines->DeleteAll();
            delete lines;
        }
    delete m_bullets;
    delete m_pImageStack;
    if (m_pastedNodeArrays)
        m_pastedNodeArrays.reset();
    m_paraAtts = nullptr;
    m_textAtts = nullptr;
    m_styles = nullptr;
    m_fonts = nullptr;
    m_objects = nullptr;
    m_pages = nullptr;
    m_bodyLines = m_footnoteLines = m_endnoteLines = nullptr;
    m_bullets = nullptr;
    m_pImageStack = nullptr;
}

// Moves a picture frame's image into another stack. Frames that are not pictures, and a null
// target, are left alone, so callers can pass any frame.
void KVClipData::MovePicture(KVFrame* frame, KVImgStack* target)
{
    auto* picture = dynamic_cast<KVImgObj*>(frame);
    if (!picture || !target)
        return;
    KVImgStack* own = picture->GetImageStack();
    if (own == target)
        return;
    // An image number of 0 means that no image is set, so the lookup is skipped and the result
    // stays null.
    KVImgItem* item = own && picture->m_imageId ? own->FindItem(picture->m_imageId) : nullptr;
    // The number belongs to the stack it came from, so the item is found in the old stack first
    // and the frame then takes the number AddItem returns for the new one. An item that cannot be
    // found leaves 0. Switching the stack before the lookup would search the wrong one.
    picture->m_imageId = item ? target->AddItem(item, picture->IsEmbedded(), TRUE) : 0;
    picture->SetImageStack(target);
}

// Lets go of exactly the tables that CopyFrom shares, without deleting them. Lines, frames and
// pages are not touched, because a copy has its own clones of those and must still free them.
void KVClipData::DetachTables()
{
    m_paraAtts = nullptr;
    m_textAtts = nullptr;
    m_styles = nullptr;
    m_fonts = nullptr;
    m_fields = nullptr;
    (void)m_pBookmarks.release();
    m_bullets = nullptr;
    m_pImageStack = nullptr;
}

// Makes this object a working copy: tables are shared by pointer, while lines, frames and pages
// are cloned so they can be changed freely. The plain pointers are overwritten without being
// freed, so the target has to be empty. Returns 0 for a null source and 1 otherwise.
int KVClipData::CopyFrom(const KVClipData* other)
{
    if (!other)
        return 0;
    m_kind = other->m_kind;
    m_source = other->m_source;
    m_sourceSerial = other->m_sourceSerial;
    m_sourceBound = other->m_sourceBound;
    m_layoutFlagA = other->m_layoutFlagA;
    m_layoutFlagB = other->m_layoutFlagB;
    m_mode = other->m_mode;
    m_bHasBullets = other->m_bHasBullets;
    m_sourcePage = other->m_sourcePage;
    m_pageCount = other->m_pageCount;
    // Shared with the held clip data: the copy detaches them before it is deleted.
    m_paraAtts = other->m_paraAtts;
    m_textAtts = other->m_textAtts;
    m_styles = other->m_styles;
    m_fonts = other->m_fonts;
    m_fields = other->m_fields;
    // Two owning pointers now hold the same bookmark array. Only the release in DetachTables keeps
    // both from deleting it.
    m_pBookmarks.reset(other->m_pBookmarks.get());
    m_bullets = other->m_bullets;
    m_pImageStack = other->m_pImageStack;
    m_bodyLines = CloneLineList(other->m_bodyLines);
    m_footnoteLines = CloneLineList(other->m_footnoteLines);
    m_endnoteLines = CloneLineList(other->m_endnoteLines);
    m_pInlineObjects.reset(other->m_pInlineObjects ? CloneFrameList(other->m_pInlineObjects.get()) : nullptr);
    m_objects = other->m_objects ? CloneFrameList(other->m_objects) : nullptr;
    m_pages = other->m_pages ? CloneClipPages(other->m_pages) : nullptr;
    return 1;
}

// The stream has no field tags, so storing and loading must handle the same members in the same
// order. The kind goes first because it decides which content follows the tables. Any change to
// one half has to be mirrored in the other.
void KVClipData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_kind;
        ar.WriteObject(m_paraAtts);
        ar.WriteObject(m_textAtts);
        if (m_styles)
            m_styles->m_writeFilter = 6;
        ar.WriteObject(m_styles);
        ar.WriteObject(m_fonts);
        ar.WriteObject(m_fields);
        ar.WriteObject(m_pBookmarks.get());
        ar.WriteObject(m_pInlineObjects.get());
        ar.WriteObject(m_bullets);
        switch (m_kind) {
        case clip_kind::kTextBlock:
        case clip_kind::kColumnBlock:
        case clip_kind::kDraggedObject:
            ar.WriteObject(m_bodyLines);
            ar.WriteObject(m_footnoteLines);
            ar.WriteObject(m_endnoteLines);
            break;
        case clip_kind::kObjects:
        case clip_kind::kTableCells:
            ar.WriteObject(m_objects);
            break;
        case clip_kind::kPages: {
            // A missing page array is stored as a count of 0, because the loader reads a count for
            // this kind in every case.
            const int count = m_pages ? m_pages->GetSize() : 0;
            ar << static_cast<DWORD>(count);
            for (int i = 0; i < count; ++i)
                ar.WriteObject(m_pages->GetAt(i));
            break;
        }
        // Other kinds store no content at all; the picture stack then follows the bullets
        // directly, and the loader skips the same part.
        default:
            break;
        }
        ar.WriteObject(m_pImageStack);
        ar << m_layoutFlagA << m_layoutFlagB;
        return;
    }
    // Loading builds into locals first so that a failed read leaves nothing half-made.
    DeleteOwned();
    ar >> m_kind;
    m_paraAtts = ReadTyped<KVParaAttArray>(ar);
    m_textAtts = ReadTyped<KVTextAttArray>(ar);
    m_styles = ReadTyped<KVStyleAttArray>(ar);
    if (m_styles)
        for (int i = 0; i < m_styles->Count(); ++i)
            if (KVStyleAtt* style = m_styles->StyleAt(i))
                style->m_flags |= 0x02;
    m_fonts = ReadTyped<KVFontArray>(ar);
    m_fields = ReadTyped<KVFieldArray>(ar);
    m_pBookmarks.reset(ReadTyped<KVBkMkArray>(ar));
    m_pInlineObjects.reset(ReadTyped<KVFrameList>(ar));
    m_bullets = ReadTyped<KVBulletArray>(ar);
    switch (m_kind) {
    case clip_kind::kTextBlock:
    case clip_kind::kColumnBlock:
    case clip_kind::kDraggedObject:
        m_bodyLines = ReadTyped<KVLineList>(ar);
        m_footnoteLines = ReadTyped<KVLineList>(ar);
        m_endnoteLines = ReadTyped<KVLineList>(ar);
        break;
    case clip_kind::kObjects:
    case clip_kind::kTableCells:
        m_objects = ReadTyped<KVFrameList>(ar);
        break;
    case clip_kind::kPages: {
        DWORD count = 0;
        ar >> count;
        m_pageCount = static_cast<LONG>(count);
        m_pages = new KVPageArray;
        // The page array is emptied in case its constructor puts pages in it, so that the first
        // loaded page lands at index 0.
        if (m_pages->GetSize() > 0)
            m_pages->DeletePages(0, m_pages->GetSize(), TRUE);
        for (DWORD i = 0; i < count; ++i) {
            KVPage* page = ReadTyped<KVPage>(ar);
            if (!page)
                break;
            // Each page is tied to its new array and then inserted at the end, which keeps the
            // stored order.
            page->m_owner = m_pages;
            m_pages->InsertPage(m_pages->GetSize(), page);
        }
        break;
    }
    default:
        break;
    }
    m_pImageStack = ReadTyped<KVImgStack>(ar);
    ar >> m_layoutFlagA >> m_layoutFlagB;
}

std::vector<BYTE> KVClipData::SerializeToBytes()
{
    // The memory file grows in steps of 1024 bytes as the archive writes to it.
    CMemFile file(1024);
    {
        CArchive ar(&file, CArchive::store, 4096);
        // Only OLE objects need the document to write their data.
        if (HoldsOleObject(m_objects) || HoldsOleObject(m_pInlineObjects.get()))
            ar.m_pDocument = reinterpret_cast<CDocument*>(m_source);
        Serialize(ar);
        // The archive buffers up to 4096 bytes, so it has to be closed before the length is taken
        // below; otherwise the tail of the data would not be in the file yet.
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    std::vector<BYTE> bytes(length);
    // Writing left the position at the end of the file, so reading without this step would return
    // nothing.
    file.SeekToBegin();
    if (length)
        file.Read(bytes.data(), static_cast<UINT>(length));
    return bytes;
}

// ---- text renderings

void KVClipData::AppendNodeText(const KVCharNodeArray* nodes, int count, std::u16string& out,
                                const KVLine* line) const
{
    (void)line;
    for (int i = 0; i < count; ++i) {
        const KVCharNode& node = *nodes->NodeAt(i);
        if (IsPlainTextNode(node)) {
            const WORD code = node.Code();
            // Codes 10 and 11 both become CR LF, so one node can give two units and the text may
            // be longer than the node count.
            if (code == 10 || code == 11) {
                out.push_back(13);
                out.push_back(10);
            } else {
                out.push_back(static_cast<char16_t>(code));
            }
            continue;
        }
        if (!IsObjectNode(node))
            continue;
        // An object node carries only a number; the frame itself is looked up in the list of
        // inline objects.
        KVFrame* frame = m_pInlineObjects ? m_pInlineObjects->FindByNumber(node.value) : nullptr;
        // The guard lives until the end of this loop pass, so it covers the calls to GetLinesText
        // and GetTableText below, which may come back into this function.
        TextDepth depth;
        // A frame that is missing or nested too deeply still leaves one space, so the words around
        // it do not run together.
        if (!frame || depth.TooDeep()) {
            out.push_back(32);
        } else if (frame->HoldsLines()) {
            frame->PrepareContent();
            if (const KVLineList* lines = frame->GetLineList())
                GetLinesText(lines->GetHead(), out);
        } else if (frame->m_kind == frame_kind::kTable) {
            // A table starts on a line of its own: after "AB" a CR LF is added first, while text
            // that already ends in one gets no second.
            if (out.size() >= 2 && !EndsWithCrLf(out)) {
                out.push_back(13);
                out.push_back(10);
            }
            GetTableText(frame, out);
            // When a line break follows the table, that node adds its own CR LF in the next pass.
            // Dropping the table's last one here avoids an empty line between the table and the
            // text after it.
            const KVCharNode* next = i + 1 < count ? nodes->NodeAt(i + 1) : nullptr;
            if (next && IsPlainTextNode(*next) && (next->Code() == 10 || next->Code() == 11) && EndsWithCrLf(out))
                out.resize(out.size() - 2);
        } else {
            out.push_back(32);
        }
    }
}

void KVClipData::GetLinesText(const KVLine* first, std::u16string& out) const
{
    // The next line comes from the list that owns the current one, so a line without an owner ends
    // the walk after its own text.
    for (const KVLine* line = first; line; line = line->m_pOwner ? line->m_pOwner->GetNext(line) : nullptr)
        if (line->m_pNodes)
            AppendNodeText(line->m_pNodes, line->GetNodeCount(), out, line);
}

void KVClipData::GetTableText(KVFrame* table, std::u16string& out) const
{
    if (!table)
        return;
    table->PrepareContent();
    const CTable* content = GetFrameTable(table);
    // Cells are separated by tabs, and rows by the break that ends the text of a row's last cell.
    // Two rows of two cells, each ending in a line break, give a TAB b CR LF c TAB d CR LF.
    for (CTableRow* row = content ? content->m_pFirstRow : nullptr; row; row = row->m_pNext)
        for (CTableCell* cell = row->m_pFirstCell; cell; cell = cell->m_pNext) {
            if (KVFrame* cellFrame = cell->m_pFrame) {
                cellFrame->PrepareContent();
                if (const KVLineList* lines = cellFrame->GetLineList())
                    GetLinesText(lines->GetHead(), out);
            }
            if (cell->m_pNext) {
                // The closing break of a cell that has a neighbour is removed, since it would
                // split the row before the tab. Breaks inside the cell's text are kept.
                if (EndsWithCrLf(out))
                    out.resize(out.size() - 2);
                out.push_back(9);
            }
        }
}

// Renders the whole text just to measure it, so it costs as much as the rendering. The result is
// in UTF-16 units and includes the terminator: "ab" gives 3 and no text gives 1.
int KVClipData::CountLinesText(const KVLine* first) const
{
    std::u16string text;
    GetLinesText(first, text);
    return static_cast<int>(text.size()) + 1;
}

int KVClipData::CountTableText(KVFrame* table) const
{
    std::u16string text;
    GetTableText(table, text);
    return static_cast<int>(text.size()) + 1;
}

// Gives null for kinds other than the two text ones and for an empty text, so no empty block is
// offered. Only the body lines are walked; the footnote and endnote lists are not read. The caller
// receives the block and has to pass it on or free it.
HLOCAL KVClipData::RenderUnicodeText()
{
    if ((m_kind != clip_kind::kTextBlock && m_kind != clip_kind::kColumnBlock) || !m_bodyLines)
        return nullptr;
    std::u16string text;
    GetLinesText(m_bodyLines->GetHead(), text);
    return text.empty() ? nullptr : WideBlock(text);
}

HLOCAL KVClipData::RenderAnsiText()
{
    if ((m_kind != clip_kind::kTextBlock && m_kind != clip_kind::kColumnBlock) || !m_bodyLines)
        return nullptr;
    std::u16string text;
    GetLinesText(m_bodyLines->GetHead(), text);
    return text.empty() ? nullptr : AnsiBlock(text);
}

// Table cells are held as a table frame at the head of the object list, and only that first frame
// is rendered. Any other kind or a different first frame gives null.
HLOCAL KVClipData::RenderObjectText()
{
    KVFrame* first = m_objects ? m_objects->GetHead() : nullptr;
    if (m_kind != clip_kind::kTableCells || !first || first->m_kind != frame_kind::kTable)
        return nullptr;
    std::u16string text;
    GetTableText(first, text);
    return text.empty() ? nullptr : WideBlock(text);
}

HLOCAL KVClipData::RenderObjectAnsiText()
{
    KVFrame* first = m_objects ? m_objects->GetHead() : nullptr;
    if (m_kind != clip_kind::kTableCells || !first || first->m_kind != frame_kind::kTable)
        return nullptr;
    std::u16string text;
    GetTableText(first, text);
    return text.empty() ? nullptr : AnsiBlock(text);
}

// ---- attribute tables of the source

namespace {
// The target is resized before the loop so that each SetAt has a valid index, and records keep
// their positions. A table copied onto itself is left as it is.
template <class Table> void CopyTableRecords(Table* target, const Table* source)
{
    if (!target || !source || target == source)
        return;
    target->SetSize(source->GetSize());
    for (INT_PTR i = 0; i < source->GetSize(); ++i)
        target->SetAt(i, source->GetAt(i));
}
}  // namespace

void CopyTextAttTable(KVTextAttArray* target, const KVTextAttArray* source) { CopyTableRecords(target, source); }
void CopyParaAttTable(KVParaAttArray* target, const KVParaAttArray* source) { CopyTableRecords(target, source); }
void CopyFontTable(KVFontArray* target, const KVFontArray* source) { CopyTableRecords(target, source); }

// Replaces each table with a separate copy of the document's, so later edits there do not reach
// the clip. A table the document lacks leaves the present one in place. The old tables are
// deleted, so this must not run while another clip still shares them.
void KVClipData::CopyDocTables(CKivDoc* source)
{
    if (!source)
        return;
    if (source->m_paraAtts) {
        delete m_paraAtts;
        m_paraAtts = new KVParaAttArray;
        CopyParaAttTable(m_paraAtts, source->m_paraAtts.get());
    }
    if (source->m_textAtts) {
        delete m_textAtts;
        m_textAtts = new KVTextAttArray;
        CopyTextAttTable(m_textAtts, source->m_textAtts.get());
    }
    if (source->m_styles) {
        delete m_styles;
        m_styles = new KVStyleAttArray;
        // The new array is cleared first, so that it holds only styles taken from the document.
        m_styles->DeleteAll();
        for (int i = 0; i < source->m_styles->Count(); ++i) {
            const KVStyleAtt* style = source->m_styles->StyleAt(i);
            if (!style)
                continue;
            auto* copy = new KVStyleAtt;
            copy->CopyFrom(*style);
            // CopyFrom runs first, and these two values are then cleared so that the document's
            // own do not travel with the copy.
            copy->m_next = 0;
            copy->m_keptWord = 0;
            m_styles->Add(copy);
        }
    }
    if (source->m_fonts) {
        delete m_fonts;
        m_fonts = new KVFontArray;
        CopyFontTable(m_fonts, source->m_fonts.get());
    }
    // Bullets are copied only when the clip is marked as using them; otherwise the present array
    // stays.
    if (m_bHasBullets && source->m_bullets) {
        delete m_bullets;
        m_bullets = new KVBulletArray;
        for (int i = 0; i < source->m_bullets->GetSize(); ++i)
            if (const KVBullet* bullet = source->m_bullets->GetAt(i)) {
                auto* copy = new KVBullet;
                copy->CopyFrom(*bullet);
                m_bullets->Add(copy);
            }
    }
}

BOOL RenderClipDataFormat(KVClipData* clip, UINT format, UINT privateFormat)
{
    // Refusing format 0 here also means that a private format of 0 can never match in the
    // comparison below.
    if (!clip || format == 0)
        return FALSE;
    // The data stays as the copy made it, whatever the rendering found in the document.
    struct Restore {
        KVClipData* clip;
        // The destructor runs on every way out from here on, including the early returns and the
        // one in the catch block.
        ~Restore() { clip->ForgetDocumentPlaces(); }
    } restore{clip};
    HLOCAL block = nullptr;
    if (format == privateFormat) {
        std::vector<BYTE> bytes;
        try {
            bytes = clip->SerializeToBytes();
        } catch (const CException&) {
            return FALSE;
        }
        block = LocalAlloc(LMEM_MOVEABLE, bytes.size());
        if (!block)
            return FALSE;
        std::memcpy(LocalLock(block), bytes.data(), bytes.size());
        LocalUnlock(block);
    } else if (format == CF_UNICODETEXT) {
        block = clip->m_kind == clip_kind::kTableCells ? clip->RenderObjectText() : clip->RenderUnicodeText();
    } else if (format == CF_TEXT) {
        block = clip->m_kind == clip_kind::kTableCells ? clip->RenderObjectAnsiText() : clip->RenderAnsiText();
    } else if (format == CF_BITMAP) {
        HBITMAP bitmap = clip->m_objects ? clip->RenderBitmap(clip->m_source) : nullptr;
        if (!bitmap)
            return FALSE;
        // A bitmap is handed over as a GDI handle rather than a memory block, so this branch sets
        // it itself and returns before the shared ending.
        SetClipboardData(CF_BITMAP, bitmap);
        return TRUE;
    } else if (format == CF_DIB) {
        block = clip->m_objects ? clip->RenderDib(clip->m_source) : nullptr;
    }
    // An unknown format, a clip with nothing to show in this format and a failed allocation all
    // end here with nothing placed on the clipboard.
    if (!block)
        return FALSE;
    // Once the clipboard accepts the block, the system owns it, so it is neither freed nor used
    // after this call.
    SetClipboardData(format, block);
    return TRUE;
}
