#pragma once
// The converter's model of a document of the current format: the records of every family kept
// in holders, filled by the mapping of an older document and written by Save as a complete
// compound file into the target storage.
#include <memory>
#include <vector>

#include "legacy/KVConvAttachList.h"
#include "legacy/KVConvAttributeRecords.h"
#include "legacy/KVConvDrawObj.h"
#include "legacy/KVConvFields.h"
#include "legacy/KVConvFrame.h"
#include "legacy/KVConvPage.h"
#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVConvStorable.h"
#include "platform/base/Types.h"

class CArchive;
class IStorage;
class KVCompressedStream;
class KVLegacyDoc;

class KVConvertedDoc {
public:
    static constexpr size_t kDocRecordSize = 572;
    static constexpr size_t kFormFollowsOffset = 564;

    // Every holder empty (no document record, no form information) and the one web page.
    KVConvertedDoc();
    virtual ~KVConvertedDoc();
    KVConvertedDoc(const KVConvertedDoc&) = delete;
    KVConvertedDoc& operator=(const KVConvertedDoc&) = delete;

    // Writes the whole file; failures leave as exceptions (the user exception without a target
    // storage). The target storage is committed by the stream writers.
    void Save();
    // "Attribute": true, or false after a failure that was caught (the save goes on).
    bool SaveAttributeStream();
    // One compressed stream holding object: 1, or 0 for a null object or a failed write. A
    // stream that cannot be created raises its exception.
    int SaveNamedStream(LPCTSTR name, const KVConvStorable* object);
    void AddDefaultWebPage();

    IStorage* m_targetStorage = nullptr;       // not owned
    KVCompressedStream* m_stream = nullptr;     // lent for the mapping and Save
    std::vector<BYTE> m_docRecord;              // kDocRecordSize bytes once the mapping built it
    KVLegacyDoc* m_sourceDoc = nullptr;         // not owned; its root storage gives the attachments
    std::unique_ptr<KVConvRecordHolder> m_formInfo;
    KVConvRecordHolder m_pagination;
    KVConvTypeset m_typeset;
    KVConvFontArray m_fonts;
    KVConvAttTable m_paraAtts;
    KVConvAttTable m_textAtts;
    KVConvStyleArray m_styles;
    KVConvFieldArray m_fields;
    KVConvGrapAtt m_grapAtt;
    KVConvBulletArray m_bullets;
    KVConvKivOp m_kivOp;
    KVConvTableEditorRecord m_tableEditorRecord;
    KVConvLabel m_label;
    KVConvRecordHolder m_scripts;
    KVConvPresentObj m_presentObj;
    KVConvAttachList m_attachments;
    KVConvPageArray m_masterPages;
    KVConvPageArray m_bodyPages;
    KVConvPageArray m_webPages;
    KVConvFrameList m_masterFrames;
    KVConvFrameList m_bodyFrames;
    KVConvImgStack m_imageStack;
    // 1 while the master pages are mapped.
    BOOL m_convertingMasterPages = FALSE;

    // A form information holder: 68-byte body, extra (u16 at 64 + u16 at 66) x 4.
    static std::unique_ptr<KVConvRecordHolder> NewFormInfo();

private:
    void WriteContents(CArchive& ar);
    void WriteAttributeRecords(CArchive& ar);
};
