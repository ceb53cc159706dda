/*
 * Reads a whole flat document from its file into a KVFlatDoc: header, page directory, shared
 * tables, then the pages with their trees of objects, paragraphs and characters. ReadFlatDocument
 * drives the sequence, and ReadFlatObject and ReadCharacters call each other for content nested in
 * text. The file is consumed mostly in sequence, so each record has to be read or skipped in full
 * for the next to be found. Serial numbers, counters and the lists of anchored objects and recInf
 * records live in the document and grow in reading order. Bad checksums, markers or types end the
 * reading with an exception.
 */
#include <algorithm>
#include <cstring>

#include "legacy/FlatDrawingData.h"
#include "legacy/KVFlatDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "platform/base/Exceptions.h"

namespace {
using namespace flat;

template <size_t N>
void ReadArray(KVFlatDoc& doc, std::array<BYTE, N>& out)
{
    doc.m_file.ReadExactly(out.data(), static_cast<UINT>(N));
}

std::string ReadText(KVFlatDoc& doc, size_t length)
{
    std::string text(length, '\0');
    // An empty text takes nothing from the file.
    if (length)
        doc.m_file.ReadExactly(text.data(), static_cast<UINT>(length));
    return text;
}

// Sum of the bytes modulo 256 with the byte at skip taken as 0.
BYTE Checksum(const BYTE* bytes, size_t size, size_t skip)
{
    BYTE sum = 0;
    for (size_t i = 0; i < size; ++i)
        if (i != skip)
            sum = static_cast<BYTE>(sum + bytes[i]);
    return sum;
}

// Decides both which further types ReadFlatObject accepts and which of them are followed by
// paragraphs in the file.
bool HasParagraphs(BYTE type)
{
    return type == kBodyText || type == kTextFrame || type == kCellText || type == kFootnoteText ||
           type == kHeaderSegment || type == kFooterSegment;
}

// Declared ahead because nested text and characters call each other.
void ReadCharacters(KVFlatDoc& doc, KVFlatPage* page, KVFlatChars& run, size_t count, int depth);

// An object anchored in text: read right away and kept apart from the page lists.
DWORD ReadAnchoredObject(KVFlatDoc& doc, KVFlatPage* page, int depth)
{
    auto object = ReadFlatObject(doc, page, depth + 1);
    // Clears the fields at 34 and 38. Offset 34 is the flag that a further object follows, which
    // has no meaning for an object outside the page lists.
    std::fill(object->record.begin() + 34, object->record.begin() + 42, 0);
    const DWORD serial = object->serial;
    // Objects anchored inside this one were added while it was being read, so the list is not in
    // order of serial number; FindAnchored looks them up through an index.
    doc.m_anchoredObjects.push_back(std::move(object));
    return serial;
}

void ReadNestedText(KVFlatDoc& doc, KVFlatPage* page, KVFlatCharExtra& extra, int depth)
{
    // Nesting comes from the file, so its depth is limited to keep damaged data from exhausting
    // the stack.
    if (depth >= kMaxDepth)
        AfxThrowUserException();
    auto nested = std::make_unique<KVFlatNestedText>();
    ReadArray(doc, nested->record);
    // The characters, with whatever they bring along, come before the two texts in the file, so
    // the order of these three reads is fixed.
    ReadCharacters(doc, page, nested->chars, LoadU16(nested->record.data() + 4), depth + 1);
    nested->first = ReadText(doc, LoadU16(nested->record.data() + 10));
    nested->second = ReadText(doc, LoadU16(nested->record.data() + 16));
    extra.nested = std::move(nested);
}

void ReadCharacters(KVFlatDoc& doc, KVFlatPage* page, KVFlatChars& run, size_t count, int depth)
{
    // The file holds the whole run of characters first and then the extra data of those that have
    // some, in character order. That is why reading takes two passes.
    ReadCountedItems(doc.m_file, run.chars, count);
    for (size_t i = 0; i < count; ++i) {
        // Stays valid through the recursion, because nested text and anchored objects fill runs of
        // their own.
        FlatChar& c = run.chars[i];
        switch (c[0]) {
        case 2:
            // The stored value is replaced by the serial number, the key under which FindAnchored
            // finds the object.
            StoreU32(c.data() + 1, ReadAnchoredObject(doc, page, depth));
            break;
        case 3:
            ReadNestedText(doc, page, run.extras[i], depth);
            break;
        case 4:
            // The counter belongs to the document, so numbering runs on across objects and pages.
            // The stored number is cut to 16 bits and returns to 0 after 65535.
            StoreU32(c.data() + 1, static_cast<DWORD>(static_cast<WORD>(++doc.m_firstCounter)));
            break;
        case 5:
            StoreU32(c.data() + 1, static_cast<DWORD>(static_cast<WORD>(++doc.m_secondCounter)));
            break;
        case 8: {
            // A 6-byte head comes before the name, with the name's length in its first word.
            std::array<BYTE, 6> head{};
            ReadArray(doc, head);
            run.extras[i].bookmarkName = ReadText(doc, LoadU16(head.data()));
            break;
        }
        case 10: {
            std::vector<BYTE>& link = run.extras[i].hyperlink;
            link.resize(kHyperlinkSize);
            doc.m_file.ReadExactly(link.data(), kHyperlinkSize);
            // A non-zero byte 261 announces an anchored object right behind the link record. It
            // has to be read here to keep the file position right, and its serial goes into the
            // link at 831.
            if (link[261])
                StoreU32(link.data() + 831, ReadAnchoredObject(doc, page, depth));
            break;
        }
        default: {
            const WORD code = LoadU16(c.data() + 1);
            const WORD shape = LoadU16(c.data() + 5);
            // A space, and codes from 0x2000 to 0x2FFF, get another shape index in place of the
            // stored one; other codes keep theirs.
            if (code == 32)
                StoreU16(c.data() + 5, PlainSpaceShape(doc, shape));
            else if (code >= 0x2000 && code <= 0x2FFF)
                StoreU16(c.data() + 5, ProportionalFaceShape(doc, shape));
            break;
        }
        }
        // Kinds above 10 have no handling here, so the whole entry is replaced by a plain
        // character of kind 0 with code 10.
        if (c[0] > 10) {
            c = FlatChar{};
            StoreU16(c.data() + 1, 10);
        }
    }
}

void ReadParagraphs(KVFlatDoc& doc, KVFlatObject& object, int depth)
{
    // The object's field at 42 announces the first paragraph, and each paragraph's field at 4 the
    // next one.
    bool more = object.At(42) != 0;
    while (more) {
        KVFlatParagraph paragraph;
        ReadArray(doc, paragraph.record);
        BYTE* record = paragraph.record.data();
        if (record[24] > 3)
            AfxThrowUserException();
        // Note numbers become relative to the document's first: with a start of 5, the stored 7
        // becomes 3. Footnotes take the start from the header, other text from the endnote record,
        // and without that record the number becomes 0.
        if (const WORD note = LoadU16(record + 33)) {
            WORD renumbered = 0;
            if (object.Type() == kFootnoteText)
                renumbered = static_cast<WORD>(note - doc.HeaderU16(343) + 1);
            else if (doc.m_endnote)
                renumbered = static_cast<WORD>(note - LoadU16(doc.m_endnote->data() + 8) + 1);
            StoreU16(record + 33, renumbered);
        }
        // Must follow the paragraph record directly, as the characters come next in the file and
        // their count is in the record.
        ReadCharacters(doc, object.page, paragraph.chars, LoadU16(record + 22), depth);
        more = LoadU32(record + 4) != 0;
        object.paragraphs.push_back(std::move(paragraph));
    }
}

void ReadRecInf(KVFlatDoc& doc, KVFlatObject& object)
{
    std::array<BYTE, 25> stored{};
    ReadArray(doc, stored);
    auto recInf = std::make_unique<KVFlatRecInf>();
    recInf->record[0] = kRecInfSize;
    // The stored form is shorter than the one in memory: 21 bytes move to offset 4, two more go to
    // 28 and 29, and the last two are dropped.
    std::copy_n(stored.begin(), 21, recInf->record.begin() + 4);
    recInf->record[28] = stored[21];
    recInf->record[29] = stored[22];
    // The document owns the record and the object just points to it. The order of the list
    // matters, because ReadRecInfTexts fills the records in the same order.
    object.recInf = recInf.get();
    doc.m_recInfs.push_back(std::move(recInf));
}

// The object list chained by the objects' next fields, the first announced by present.
void ReadObjectChain(KVFlatDoc& doc, KVFlatPage* page, KVFlatObjectList& list, bool present, int depth)
{
    while (present) {
        auto object = ReadFlatObject(doc, page, depth);
        // The flag is read before the object is moved into the list.
        present = object->At(34) != 0;
        list.push_back(std::move(object));
    }
}
}  // namespace

int flat::PageCount(const BYTE* header)
{
    // First and last page both count, so 3 to 7 gives 5. A last page more than one below the first
    // gives a negative count, which ReadFlatDocument rejects.
    return int{LoadU16(header + 272)} - int{LoadU16(header + 270)} + 1;
}

KVFlatDoc::KVFlatDoc() = default;
KVFlatDoc::~KVFlatDoc() = default;

const KVFlatObject* KVFlatDoc::FindAnchored(DWORD serial) const
{
    // The index is built on demand and catches up with objects added since the last call, so each
    // one is entered once. The pointers stay valid when the vector grows, since it holds owning
    // pointers. An unknown serial gives null.
    for (; m_indexedAnchored < m_anchoredObjects.size(); ++m_indexedAnchored) {
        const KVFlatObject* object = m_anchoredObjects[m_indexedAnchored].get();
        m_anchoredIndex.emplace(object->serial, object);
    }
    auto found = m_anchoredIndex.find(serial);
    return found == m_anchoredIndex.end() ? nullptr : found->second;
}

std::unique_ptr<KVFlatObject> ReadFlatObject(KVFlatDoc& doc, KVFlatPage* page, int depth)
{
    if (depth >= kMaxDepth)
        AfxThrowUserException();
    auto object = std::make_unique<KVFlatObject>();
    BYTE* record = object->record.data();
    ReadArray(doc, object->record);
    // The checksum must be tested before byte 58, where it is stored, is overwritten below.
    if (Checksum(record, kObjectRecordSize, 58) != record[58])
        AfxThrowUserException();
    record[58] = record[59];
    object->page = page;
    // Taken before any content is read, so an object's serial is lower than those of the objects
    // inside it.
    object->serial = ++doc.m_serialCounter;

    const BYTE type = object->Type();
    const bool announced = object->At(42) != 0;
    switch (type) {
    case kEmpty:
        break;
    case kGroup: {
        // A group has at least one child; the child whose field at 34 is zero ends it.
        bool more = true;
        while (more) {
            auto child = ReadFlatObject(doc, page, depth + 1);
            more = child->At(34) != 0;
            object->children.push_back(std::move(child));
        }
        break;
    }
    case kLine: case kRectangle: case kRoundRectangle: case kEllipse: case kArc: case kArcByEnds:
        // Without an announced block the drawing stays unset, so users have to test for it.
        if (announced)
            object->drawing = ReadFlatDrawingBlock(doc.m_file);
        break;
    case kPolygon:
        if (announced)
            ReadFlatPolygon(doc.m_file, *object);
        break;
    case kPicture:
        if (announced)
            SkipFlatPicture(doc.m_file, kPicture);
        // The picture data is dropped, so the field that announced it is cleared too.
        StoreU32(record + 42, 0);
        break;
    case kLinkedPicture:
        if (announced)
            SkipFlatPicture(doc.m_file, kLinkedPicture);
        StoreU32(record + 42, 0);
        break;
    case kEmbedded: {
        std::array<BYTE, 37> head{};
        // This head is read whether or not field 42 is set.
        ReadArray(doc, head);
        const LONG size = static_cast<LONG>(LoadU32(head.data() + 5));
        // Tested before widening, as a negative size would become an enormous skip.
        if (size < 0)
            AfxThrowUserException();
        doc.m_file.Skip(static_cast<uint64_t>(size));
        StoreU32(record + 42, 0);
        break;
    }
    case kTable:
        ReadFlatTable(doc, page, *object, depth + 1);
        break;
    case kGrid:
        ReadFlatGridObject(doc);
        StoreU32(record + 42, 0);
        break;
    default:
        if (!HasParagraphs(type))
            AfxThrowUserException();  // 12 and above 20
        break;
    }
    if (HasParagraphs(type)) {
        // The page keeps plain pointers to at most three header and three footer segments; further
        // ones are read but not entered. The object stays at the same address when its owner is
        // moved into a list.
        if (page && type == kHeaderSegment && page->headerSlot < 3)
            page->headers[page->headerSlot++] = object.get();
        else if (page && type == kFooterSegment && page->footerSlot < 3)
            page->footers[page->footerSlot++] = object.get();
        ReadParagraphs(doc, *object, depth + 1);
    }
    // The extra record follows the paragraphs in the file, so it can be read only after them. Byte
    // 57 announces it.
    if ((type == kTextFrame || type == kLinkedPicture || type == kCellText) && record[57])
        ReadRecInf(doc, *object);
    return object;
}

namespace {
void ReadFlatTables(KVFlatDoc& doc)
{
    // Kept so that the tables can be read a second time from the same place.
    const ULONGLONG start = doc.m_file.GetPosition();
    auto readParaShapes = [&doc]() {
        ReadCountedItems(doc.m_file, doc.m_paraShapes, doc.HeaderU16(647));
    };
    readParaShapes();
    // With a key in use, a first byte of 7 or more in the first paragraph shape is taken as a sign
    // that the key does not apply. With no shapes there is nothing to judge by, and the key stays.
    if (!doc.m_paraShapes.empty() && doc.m_key != 0 && doc.m_paraShapes[0][0] >= 7) {
        // Not keyed after all: read again from the start of the run without the key.
        doc.m_key = 0;
        doc.m_file.Seek(static_cast<LONGLONG>(start), CFile::begin);
        // Reopened after the seek, with the compression flag from the header as before but no key;
        // the shapes already read are then replaced.
        if (!doc.m_file.OpenForRead(doc.m_header[958], nullptr, 0))
            AfxThrowMemoryException();
        readParaShapes();
    }
    // The tables follow one another with no markers between them, so the order of the reads is
    // fixed and the counts come from the header.
    ReadCountedItems(doc.m_file, doc.m_charShapes, doc.HeaderU16(653));
    ReadCountedItems(doc.m_file, doc.m_styles, doc.m_header[659]);
    ReadCountedItems(doc.m_file, doc.m_stringBlock, doc.HeaderU16(666));
    // Three optional records, each present if its header field is not zero. ReadParagraphs needs
    // the endnote record for its numbering, so it has to be loaded before the pages.
    if (static_cast<SHORT>(doc.HeaderU16(673)) != 0) {
        doc.m_endnote.emplace();
        ReadArray(doc, *doc.m_endnote);
    }
    if (doc.HeaderI32(945) != 0) {
        doc.m_docRecord.emplace();
        ReadArray(doc, *doc.m_docRecord);
    }
    if (doc.HeaderI32(949) != 0) {
        doc.m_title.emplace();
        ReadArray(doc, *doc.m_title);
    }
    ReadArray(doc, doc.m_fontHead);
    // The number of fonts is in the head just read, not in the document header.
    ReadCountedItems(doc.m_file, doc.m_fonts, LoadU16(doc.m_fontHead.data()));
}

bool IsType(const std::unique_ptr<KVFlatObject>& object, BYTE type) { return object->Type() == type; }

// The first master page of a laid-out form carries the form's rectangle among its drawings.
void TakeFormColour(KVFlatDoc& doc, KVFlatPage& page)
{
    // Form codes other than these five leave the page and the form colour untouched.
    const BYTE form = doc.m_header[959];
    if (form != 1 && form != 2 && form != 4 && form != 8 && form != 9)
        return;
    auto first = std::find_if(page.secondList.begin(), page.secondList.end(),
                              [](const auto& object) { return IsType(object, kLine); });
    // Bytes 26 to 28 are the line colour of a drawing block. They are copied first, because the
    // line may be removed just below.
    if (first != page.secondList.end() && (*first)->drawing)
        std::copy_n((*first)->drawing->begin() + 26, 3, doc.m_formColour.begin());
    // Form 4 loses just its lines; the other forms lose the whole second list.
    if (form == 4)
        std::erase_if(page.secondList, [](const auto& object) { return IsType(object, kLine); });
    else
        page.secondList.clear();
    // Segments that went with the list are no longer the page's.
    for (auto* slots : {&page.headers, &page.footers})
        for (KVFlatObject*& segment : *slots) {
            // The page's slots are plain pointers, so one whose object was deleted above would
            // dangle. Pointers are compared without being followed, and an empty slot counts as
            // kept.
            bool kept = segment == nullptr;
            for (const auto& object : page.secondList)
                kept = kept || object.get() == segment;
            for (const auto& object : page.firstList)
                kept = kept || object.get() == segment;
            if (!kept)
                segment = nullptr;
        }
}

std::unique_ptr<KVFlatPage> ReadFlatPage(KVFlatDoc& doc, size_t slot)
{
    doc.m_file.SuspendCompression(TRUE);
    // A directory entry of 0 means that the page starts at the current position.
    if (doc.m_directory[slot] != 0)
        doc.m_file.Seek(doc.m_directory[slot], CFile::begin);
    BYTE marker[4] = {};
    doc.m_file.ReadExactly(marker, 4);
    // The uncompressed marker is two 0xFF bytes and the slot number, which shows that the
    // directory led to the right page. Compression is resumed just after it.
    if (marker[0] != 0xFF || marker[1] != 0xFF || LoadU16(marker + 2) != slot)
        AfxThrowUserException();
    doc.m_file.SuspendCompression(FALSE);

    auto page = std::make_unique<KVFlatPage>();
    ReadArray(doc, page->record);
    if (Checksum(page->record.data(), kPageRecordSize, 562) != page->record[562])
        AfxThrowUserException();
    if (page->At(558) != 0) {
        page->extension.emplace(kPageExtensionSize);
        doc.m_file.ReadExactly(page->extension->data(), kPageExtensionSize);
    }
    ReadCountedItems(doc.m_file, page->smallRecords, page->U16(534));
    if (page->At(450) != 0)
        page->single = ReadFlatObject(doc, page.get(), 0);
    // Both lists share these counters, so segments in the second list take the slots after those
    // of the first. What the single object above may have entered can be overwritten.
    page->headerSlot = 0;
    page->footerSlot = 0;
    ReadObjectChain(doc, page.get(), page->firstList, page->At(344) != 0, 0);
    ReadObjectChain(doc, page.get(), page->secondList, page->At(348) != 0, 0);
    return page;
}

void ReadFlatPages(KVFlatDoc& doc)
{
    const size_t slots = doc.m_directory.size();
    doc.m_pages.clear();
    doc.m_pages.resize(slots);
    const bool oneMaster = doc.m_header[281] == 1;
    for (size_t slot = 0; slot < slots; ++slot) {
        // With one master page the file has no slot 1, and its entry stays null, so users of
        // m_pages must allow for that.
        if (slot == 1 && oneMaster)
            continue;
        doc.m_pages[slot] = ReadFlatPage(doc, slot);
        if (slot == 0 && oneMaster)
            TakeFormColour(doc, *doc.m_pages[0]);
    }
}

void ReadRecInfTexts(KVFlatDoc& doc)
{
    WORD count = 0;
    try {
        BYTE stored[2] = {};
        doc.m_file.ReadExactly(stored, 2);
        // The trailing block is optional: a file that ends here counts as having no texts. Read
        // errors further down are not caught.
        count = LoadU16(stored);
    } catch (const CFileException&) {
        count = 0;
    }
    // The texts are matched to the records by position alone, so a different count makes them
    // unusable and the records keep their short form.
    if (count == 0 || count != doc.m_recInfs.size())
        return;
    for (const auto& recInf : doc.m_recInfs) {
        // The full record overwrites what ReadRecInf had put together from the short one.
        ReadArray(doc, recInf->record);
        const BYTE* record = recInf->record.data();
        // Offsets of the four text lengths; the texts follow the record in this order.
        const size_t at[4] = {36, 38, 48, 50};
        for (int i = 0; i < 4; ++i)
            recInf->texts[i] = ReadText(doc, LoadU16(record + at[i]));
    }
}
}  // namespace

// Returns 1 when the document was read and 0 when the password was not accepted; broken files
// raise an exception.
int ReadFlatDocument(KVFlatDoc& doc)
{
    // Header and directory are stored uncompressed and without a key, so the file is first opened
    // that way and reopened for the rest.
    if (!doc.m_file.OpenForRead(FALSE, nullptr, 0))
        AfxThrowMemoryException();
    doc.m_file.Seek(kSignatureSize, CFile::begin);
    doc.m_header.assign(kHeaderSize, 0);
    doc.m_file.ReadExactly(doc.m_header.data(), kHeaderSize);
    // Length of a block between header and directory that is passed over. A negative value would
    // move backwards in the file.
    const LONG skipped = doc.HeaderI32(953);
    if (skipped < 0)
        AfxThrowUserException();
    doc.m_file.Seek(skipped, CFile::current);

    doc.m_key = 0;
    // A non-zero byte at 492 marks a protected document. The check gets the 155 bytes up to offset
    // 647 and supplies the key for the reopening below.
    if (doc.m_header[492] != 0) {
        if (!AskFlatPassword(doc.m_header.data() + 492, 647 - 492, doc.m_key)) {
            doc.m_header.clear();
            return 0;
        }
    }
    const int pages = PageCount(doc.m_header.data());
    if (pages < 0)
        AfxThrowUserException();
    std::vector<BYTE> directory;
    // The directory has two slots more than there are pages, so 5 pages take 7 entries or 28
    // bytes.
    ReadCountedItems(doc.m_file, directory, 4 * (static_cast<size_t>(pages) + 2));
    doc.m_directory.resize(static_cast<size_t>(pages) + 2);
    for (size_t i = 0; i < doc.m_directory.size(); ++i)
        doc.m_directory[i] = LoadU32(directory.data() + 4 * i);

    // Decoding starts at the current position, just behind the directory. A key of 0 counts as no
    // key.
    if (!doc.m_file.OpenForRead(doc.m_header[958], doc.m_key ? &doc.m_key : nullptr, doc.m_key ? 1 : 0))
        AfxThrowMemoryException();
    // The tables come first in the file, and the characters on the pages refer to the shapes
    // loaded here.
    ReadFlatTables(doc);
    ReadFlatPages(doc);
    if (!doc.m_recInfs.empty())
        ReadRecInfTexts(doc);
    return 1;
}
