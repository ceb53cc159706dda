#pragma once
// The in-memory form of a document of the older versions 5.00 and 6.00: what its "Contents"
// and compressed streams hold, read by Load, then mapped onto the converter's model of the
// current format and written by it (ConvertAndSave).
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVLegacyAttributes.h"
#include "legacy/KVLegacyParts.h"
#include "platform/base/Types.h"

class CArchive;
class IStorage;
class KVCompressedStream;
class KVConvBullet;
class KVConvCharNodes;
class KVConvDrawObj;
class KVConvField;
class KVConvGrapAtt;
class KVConvNote;
class KVConvertedDoc;
class KVConvFrame;
class KVConvFrameList;
class KVConvHeaderFooter;
class KVConvImageFrame;
class KVConvLine;
class KVConvLineList;
class KVConvPage;
class KVConvRecordHolder;
class KVConvAutoShape;
class KVConvTable;
class KVConvTexture;
class KVOldTextureRec;
class KVConvTableCell;
class KVLegacyTable;
struct KVLegacyTableCell;
struct KVLegacyHeaderFooter;
class KVPasswordDlg;

// The current autoshape type number of an older one; 0 for the numbers that have none.
DWORD MapAutoShapeType(DWORD older);

class KVLegacyDoc {
public:
    // Where the load stood when it failed: a failure while the anchored frames or the pictures
    // were read still lets what was loaded be converted.
    enum class LoadPhase { kNone, kAnchoredFrames, kImageStack };

    KVLegacyDoc();
    ~KVLegacyDoc();
    KVLegacyDoc(const KVLegacyDoc&) = delete;
    KVLegacyDoc& operator=(const KVLegacyDoc&) = delete;

    // Creates the reading and the writing stream; false when memory is short.
    bool CreateStreams();

    // Reads the open source storage into the model: 1 when loaded, 0 when the document has a
    // password and the user did not give it. Every other failure leaves as the class library's
    // exceptions (user, archive, file).
    int Load();

    // Writes the model as a 5.00 document into the storage set with SetSourceStorage, without a
    // key: "Contents", "Attribute", the page streams, "Anchored Frame" and "Image Stack", the
    // storage committed after each stream. Every failure leaves as an exception.
    void Save();

    // Maps the model onto the converted document and lets it write itself.
    void ConvertAndSave();
    void ConvertObjects();

    // The mapping steps, in the order ConvertObjects runs them.
    void ConvertDocRecord();
    // The form information with position tables the current reader accepts; none when its
    // counts cannot be held.
    std::unique_ptr<KVConvRecordHolder> ConvertFormInfo(KVConvRecordHolder& older);
    void ConvertAttributeRecords();
    void ConvertAttachments();
    void ConvertPageList(bool master);
    void ConvertAnchoredFrames();
    void ConvertPageFloatingFrames();
    void ConvertImageStack();
    void ConvertSplitTableBorders();

    // The attribute steps, in the order ConvertAttributeRecords runs them.
    void ConvertPagination();
    void ConvertTypeset();
    void ConvertFontTable();
    void ConvertParaAttTable();
    void ConvertTextAttTable();
    void ConvertStyles();
    void ConvertFields();
    void ConvertDefaultGrapAtt();
    void ConvertBullets();
    void ConvertKivOp();
    void ConvertTableEditorRecord();
    void ConvertLabel();
    void ConvertScripts();
    void ConvertPresentObj();

    void ConvertNoteSettings(KVConvNote& target, const KVLegacyNote* older);
    std::unique_ptr<KVConvBullet> ConvertBullet(const KVLegacyBullet& older);
    std::unique_ptr<KVConvField> ConvertFieldKind(const KVLegacyField& older);
    void ConvertDrawObj(KVConvDrawObj& target, const KVOldDrawObjRec& older);
    // The outline autoshape of an older frame (by the class tag at 116), or none.
    std::unique_ptr<KVConvAutoShape> ConvertAutoShape(const KVLegacyFrame& older);
    void ConvertTextArt(KVConvTexture& target, const KVOldTextureRec& older);
    void ConvertGrapAttBlocks(KVConvGrapAtt& target, const KVOldGrapAttRec& older);
    static void ConvertPen(KVConvRecordHolder& target, const KVConvRecordHolder* older);
    static void ConvertBrush(KVConvRecordHolder& target, const KVConvRecordHolder* older);
    static void ConvertShade(KVConvRecordHolder& target, const KVConvRecordHolder* older);
    // Older nodes (8 bytes each) into the converted run: codes into UTF-16, anchors collected.
    void ConvertCharNodes(const std::vector<BYTE>& older, KVConvCharNodes& target);
    void FixSymbolAttribute(const BYTE* olderNode, BYTE* node);
    // The code page of the converted font at faceIndex (949 when there is none).
    UINT CodePageOfFace(WORD faceIndex) const;

    // Pages and frames.
    void ConvertPage(KVConvPage& target, const KVLegacyPage* older, size_t index);
    static void ConvertPageDef(BYTE* target, const BYTE* older);
    void ConvertHeaderFooter(KVConvHeaderFooter& target, const KVLegacyHeaderFooter& older);
    void ConvertPageBodyFrames(KVConvPage& target, const KVLegacyPage& older, size_t index);
    void ConvertPageObjectFrames(KVConvFrameList& target, const KVLegacyFrameList& older);
    void AddParagraphMarkAfterTrailingObject(KVConvPage& target);
    // Converts every frame of older (picture or plain) and adds it to target; with no target
    // each is dropped once converted (what its text anchors is still collected).
    void ConvertFramesInto(KVConvFrameList* target, const KVLegacyFrameList& older);
    // The same for floating frames: a frame anchored to the page also takes its rectangle's
    // left and top as its anchor offsets.
    void ConvertFrameList(KVConvFrameList* target, const KVLegacyFrameList& older);
    // The frames of "Anchored Frame" that the text anchors (by frame number), into target.
    void MatchAnchoredFrames(KVConvFrameList& target, bool master);
    std::unique_ptr<KVConvFrame> ConvertAnchoredFrame(const KVLegacyFrame& older);
    void ConvertFrame(const KVLegacyFrame& older, KVConvFrame& target);
    void ConvertPicture(KVConvImageFrame& target, const KVLegacyFrame& older);
    static void ConvertRecInf(KVConvRecordHolder& target, const KVConvRecordHolder& older);
    void ConvertGroup(const KVLegacyFrameList& older, KVConvFrameList& target);
    void ConvertLineList(const KVLegacyLineList& older, KVConvLineList& target);
    void ConvertLine(const KVLegacyLine& older, KVConvLine& target);
    void ClearMarkedLines();

    // Tables: the visible cells of an older table row by row, the parts of a table split
    // across pages joined, and cell edges that lie within 4 twips of each other aligned. rect
    // is the table frame's rectangle (left, top, right, bottom), which the table may replace.
    void ConvertTable(const KVLegacyTable& older, KVConvTable& target, LONG (&rect)[4]);
    void ConvertCell(const BYTE* olderRecord, const KVLegacyTableCell& older, KVConvTableCell& target);
    static void ConvertBorder(BYTE* target20, const BYTE* older16);
    void ZeroCellLineSpacing(KVConvFrame& cellFrame);

    IStorage* GetSourceStorage() const { return m_sourceStorage; }
    void SetSourceStorage(IStorage* storage) { m_sourceStorage = storage; }
    LoadPhase GetLoadPhase() const { return m_loadPhase; }
    const BYTE* GetDigest() const { return m_digest; }

    // The password dialog of the open check; tests put their own in place.
    static std::function<std::unique_ptr<KVPasswordDlg>()> s_passwordDialogFactory;

    std::unique_ptr<KVCompressedStream> m_readStream;
    std::unique_ptr<KVCompressedStream> m_writeStream;
    DWORD m_docFlags = 0;
    std::vector<BYTE> m_docRecord;  // 304 bytes once loaded
    KVConvertedDoc* m_convertedDoc = nullptr;
    std::unique_ptr<KVConvRecordHolder> m_formInfo;
    KVLegacyAttributes m_attributes;
    std::unique_ptr<KVConvRecordHolder> m_attachHeader;
    std::vector<std::unique_ptr<KVConvRecordHolder>> m_attachItems;
    std::vector<std::unique_ptr<KVLegacyPage>> m_masterPages;
    std::vector<std::unique_ptr<KVLegacyPage>> m_bodyPages;
    KVLegacyFrameList m_anchoredFrames;
    KVLegacyImgStack m_imageStack;
    // The mapping's work lists: the values of the character nodes that anchor an object, of the
    // body text and of the master pages' text, in text order.
    std::vector<DWORD> m_bodyAnchors;
    std::vector<DWORD> m_masterAnchors;
    // Lines that hold a node of kind 0 with flags 2: how many were met, and whether the line
    // being converted holds one.
    bool m_markedLine = false;
    DWORD m_markedCount = 0;
    std::vector<size_t> m_markedLines;
    // The parts of tables split across pages: a table number, the frame numbers each column's
    // open block continues in, and the table's column edges.
    struct SplitTable {
        LONG number = 0;
        std::vector<DWORD> continuation;
        const KVLegacyTable* table = nullptr;
        std::vector<LONG> edges;
    };
    std::vector<SplitTable> m_splitTables;
    // The attribute each older attribute index takes for a symbol character, once looked up.
    std::unordered_map<WORD, WORD> m_symbolAttributes;

private:
    void ReadStream(LPCTSTR name, CObject& receiver);
    void WriteStream(LPCTSTR name, CObject& object);
    void ReadPages(CArchive& contents, LPCTSTR prefix, std::vector<std::unique_ptr<KVLegacyPage>>& pages);
    bool HasPassword() const;

    IStorage* m_sourceStorage = nullptr;  // not owned
    BYTE m_digest[8] = {};
    LoadPhase m_loadPhase = LoadPhase::kNone;
};
