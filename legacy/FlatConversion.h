#pragma once
// Turning a read flat file into the older document model, which is then written as a 5.00
// document: the document-wide records (document record, form, pagination, notes, fonts, shapes,
// styles, fields, edit context), the pages with their objects as older frames, paragraphs as
// older lines and characters as older character nodes.
#include <memory>
#include <string>
#include <vector>

#include "legacy/KVFlatDoc.h"
#include "platform/base/Types.h"

class KVConvRecordHolder;
class KVLegacyDoc;
class KVLegacyFrame;
class KVLegacyFrameList;
class KVLegacyPage;
class KVLegacyTable;
struct KVLegacyLine;
struct KVLegacyTableCell;

namespace flat_units {
// Millimetres (whole) to twips.
LONG Mm(LONG value);
// Float millimetres to twips, by tenths of a millimetre.
LONG TenthMm(float value);
// 1/75 inch to twips, truncated or rounded.
LONG SmallCut(LONG value);
LONG SmallRound(LONG value);
// Tenths of a millimetre to twips.
LONG Fine(LONG value);
}  // namespace flat_units

// A flat line width (1/300 inch) as one of the eleven width classes of table borders.
LONG ClassifyLineWidth(LONG width);

class KVFlatConverter {
public:
    KVFlatConverter(KVFlatDoc& flat, KVLegacyDoc& legacy) : m_flat(flat), m_legacy(legacy) {}

    // Every step in the order of the conversion.
    void ConvertAll();

    // The document-wide steps.
    void ConvertDocumentRecord();
    void ConvertPageNumbering();
    void ConvertNoteSettings();
    void ConvertBookBinding();
    void ConvertFonts();
    void ConvertParagraphShapes();
    void ConvertCharacterShapes();
    void ConvertStyles();
    void ConvertFieldTable();
    void ConvertLayout();
    void ConvertPageOrigins();
    void ConvertFormInfo();

    // The page steps.
    void ConvertAnchoredObjects();
    void ConvertMasterPages();
    void ConvertBodyPages();
    void ConvertPage(KVLegacyPage& target, const KVFlatPage& page, WORD number);
    void ConvertObjectList(KVLegacyFrameList& target, const KVFlatObjectList& objects, const KVFlatPage& page);
    // page: the page of a page's object; null for an anchored object, which takes its own.
    // outline: the object asks for an outline shape whatever its byte 49 says (table cells).
    std::unique_ptr<KVLegacyFrame> ConvertObject(const KVFlatObject& object, const KVFlatPage* page, bool anchored,
                                                 bool outline = false);
    void ConvertPageExtras(KVLegacyPage& target, const KVFlatPage& page);

    // Older paragraph attribute (96 bytes) and text attribute (40 bytes) of flat shapes.
    static std::vector<BYTE> ParagraphAttribute(const BYTE* shape39);
    std::vector<BYTE> TextAttribute(const BYTE* shape25) const;
    // The nodes of one flat paragraph (8 bytes each) and its line record.
    std::vector<BYTE> ConvertParagraphNodes(const KVFlatParagraph& paragraph);
    KVLegacyLine ConvertParagraph(const KVFlatParagraph& paragraph, BYTE ownerType);

    // Tables.
    void ConvertFlatTable(KVLegacyTable& target, const KVFlatTable& table, const KVFlatPage* page);
    static std::unique_ptr<KVLegacyTableCell> ConvertFlatTableCell(const BYTE* cell136);

    // The page number a frame of the page record gets (1-based for body pages).
    LONG FlatPageNumber(const KVFlatPage* page) const;
    bool IsLaidOutForm() const;
    const KVFlatPage* FirstBodyPage() const;

private:
    void ConvertHyperlink(const KVFlatChars& run, size_t index, std::vector<BYTE>& nodes);
    void ConvertFootnoteArea(KVLegacyPage& target, const KVFlatPage& page);
    void ConvertHeaderFooter(KVLegacyPage& target, const KVFlatPage& page, bool header);
    static void ConvertRecInf(KVLegacyFrame& frame, const KVFlatRecInf& recInf, BYTE type);
    void FillContent(KVLegacyFrame& frame, const KVFlatObject& object, const KVFlatPage* page);
    void AddBookmark(const std::string& name, WORD shape, std::vector<BYTE>& nodes);

    KVFlatDoc& m_flat;
    KVLegacyDoc& m_legacy;
    std::vector<bool> m_oldKoreanShapes;  // by shape index
};

// Converts the flat file at sourcePath into a 5.00 document at intermediatePath: 1, -4 when the
// source does not exist, -5 when it cannot be opened otherwise, -10 when it is not a flat file
// or cannot be read, converted or saved (also when the password is not given), -11 when the
// intermediate file cannot be created. The source file is never changed.
int ConvertFlatDocument(LPCTSTR sourcePath, LPCTSTR intermediatePath);

// The flat-file signature: the detector's code 6.
bool IsFlatFileSignature(const BYTE* first37);
