/*
 * Fills a converted document with the records that freshly constructed model objects write. Each
 * object is serialized into a memory file; the bytes are then either stored as they are in an
 * m_records member or read back into separate holders. The table editor record and the scripts get
 * empty bodies.
 */
#include "legacy/ProvisionalAttributeDefaults.h"

#include <cstdlib>

#include "app/CPresentObj.h"
#include "docmodel/CLabel.h"
#include "docmodel/KVBulletArray.h"
#include "docmodel/KVDrawLine.h"
#include "docmodel/KVFieldArray.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVGrapAtt.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTypesetInfo.h"
#include "legacy/KVConvertedDoc.h"
#include "platform/base/CArchive.h"
#include "platform/base/CFile.h"

namespace {
// The records an object writes.
std::vector<BYTE> RecordsOf(CObject& object)
{
    CMemFile file;
    {
        // The archive is closed and gone before the file is measured, since buffered bytes reach
        // the file only when it is flushed.
        CArchive ar(&file, CArchive::store);
        object.Serialize(ar);
        ar.Close();
    }
    const auto length = static_cast<size_t>(file.GetLength());
    // Detach hands the block over to this function, so it must be freed here once copied; the
    // length is taken first because the file no longer has it afterwards.
    BYTE* block = file.Detach();
    std::vector<BYTE> bytes(block, block + length);
    std::free(block);
    return bytes;
}

// Reads holders back from the records an object wrote.
template <class... Holders> void LoadHolders(CObject& object, Holders&... holders)
{
    // The memory file reads straight from this vector, which must therefore outlive the archive.
    std::vector<BYTE> bytes = RecordsOf(object);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    (holders.Load(ar), ...);
    ar.Close();
}
}  // namespace

void FillEmptyDocumentAttributes(KVConvertedDoc& doc)
{
    KVDrawLine::InstallAsSeparatorLine();
    KVPagination pagination;
    LoadHolders(pagination, doc.m_pagination);
    KVTypesetInfo typeset;
    doc.m_typeset.m_records = RecordsOf(typeset);
    KVFontArray fonts;
    doc.m_fonts.m_records = RecordsOf(fonts);
    KVParaAttArray paraAtts;
    doc.m_paraAtts.m_records = RecordsOf(paraAtts);
    KVTextAttArray textAtts;
    doc.m_textAtts.m_records = RecordsOf(textAtts);
    KVStyleAttArray styles;
    // Set before RecordsOf, because Serialize runs inside that call.
    styles.m_writeFilter = 6;
    doc.m_styles.m_records = RecordsOf(styles);
    KVFieldArray fields;
    doc.m_fields.m_records = RecordsOf(fields);
    KVGrapAtt grapAtt;
    // Holders load from left to right, so their order here must be the order in which the object
    // writes its records.
    LoadHolders(grapAtt, doc.m_grapAtt.m_roundness, doc.m_grapAtt.m_pen, doc.m_grapAtt.m_brush,
                doc.m_grapAtt.m_shade);
    KVBulletArray bullets;
    doc.m_bullets.m_records = RecordsOf(bullets);
    KVKivOp kivOp;
    doc.m_kivOp.m_records = RecordsOf(kivOp);
    doc.m_tableEditorRecord.SetBody(nullptr, 0);
    CLabel label;
    doc.m_label.m_records = RecordsOf(label);
    doc.m_scripts.SetBody(nullptr, 0);
    CPresentObj presentObj;
    doc.m_presentObj.m_records = RecordsOf(presentObj);
}
