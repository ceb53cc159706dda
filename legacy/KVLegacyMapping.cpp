// The mapping of an older document onto the converter's model of the current format: the
// driver, the document record and the attachments. The steps that are not built yet are
// provisional hooks (see each one).
#include <algorithm>
#include <cstring>

#include "legacy/KVConvertedDoc.h"
#include "legacy/KVLegacyDoc.h"
#include "legacy/LegacyContents.h"
#include "legacy/LegacyText.h"

void KVLegacyDoc::ConvertAndSave()
{
    if (!m_convertedDoc)
        return;
    m_convertedDoc->m_stream = m_writeStream.get();
    try {
        ConvertObjects();
        m_convertedDoc->Save();
    } catch (...) {
        m_convertedDoc->m_stream = nullptr;
        throw;
    }
    m_convertedDoc->m_stream = nullptr;
}

void KVLegacyDoc::ConvertObjects()
{
    ConvertDocRecord();
    ConvertAttributeRecords();
    ConvertAttachments();
    m_convertedDoc->m_convertingMasterPages = TRUE;
    ConvertPageList(true);
    m_convertedDoc->m_convertingMasterPages = FALSE;
    ConvertPageList(false);
    ConvertAnchoredFrames();
    ConvertPageFloatingFrames();
    ConvertImageStack();
    ConvertSplitTableBorders();
}

void KVLegacyDoc::ConvertDocRecord()
{
    using namespace legacy_contents;
    if (m_docRecord.size() < kDocRecordSize)
        return;
    const BYTE* older = m_docRecord.data();
    std::vector<BYTE> record(KVConvertedDoc::kDocRecordSize, 0);
    BYTE* current = record.data();
    // The converted file carries no password: its streams are written without a key.
    StoreU32(current + 0, LoadU32(older + 0) & ~(0x400u | 0x80000000u));
    StoreU32(current + 8, LoadU32(older + 4));
    std::memcpy(current + 12, older + 8, 6 * 4);
    std::memcpy(current + 36, older + 32, 4);
    StoreU16(current + 40, LoadU16(older + 36));
    const std::vector<BYTE> title = WidenLegacyField(older + kTitleOffset, kTitleSize);
    std::memcpy(current + 44, title.data(), title.size());
    std::unique_ptr<KVConvRecordHolder> form;
    if (m_formInfo && m_formInfo->HasBody())
        form = ConvertFormInfo(*m_formInfo);
    current[KVConvertedDoc::kFormFollowsOffset] = form ? 1 : 0;
    m_convertedDoc->m_docRecord = std::move(record);
    m_convertedDoc->m_formInfo = std::move(form);
}

std::unique_ptr<KVConvRecordHolder> KVLegacyDoc::ConvertFormInfo(KVConvRecordHolder& older)
{
    auto form = KVConvertedDoc::NewFormInfo();
    form->SetBody(older.BodyIfAny(), older.BodySize());
    BYTE* body = form->Body();
    const DWORD columns = LoadU16(body + 24);
    const DWORD rows = LoadU16(body + 26);
    if (LoadU16(body + 64) == columns + 1 && LoadU16(body + 66) == rows + 1) {
        if (older.HasExtra())
            form->SetExtra(older.Extra());
        older.DropExtra();  // the tail now belongs to the converted holder
        return form;
    }
    // An older form may store no positions (or counts that do not fit its grid); the current
    // reader looks the grid up by the counts, so the tables are built anew from the body.
    if (columns >= 0xFFFF || rows >= 0xFFFF)
        return nullptr;  // counts the current record cannot hold
    std::vector<BYTE> tail;
    legacy_contents::ComputeFormPositions(body, tail);
    if (LoadU16(body + 64) != columns + 1 || LoadU16(body + 66) != rows + 1) {
        // No columns or no rows: one position at 0 for each counted edge.
        StoreU16(body + 64, static_cast<WORD>(columns + 1));
        StoreU16(body + 66, static_cast<WORD>(rows + 1));
        tail.assign(4 * (size_t{columns} + 1 + rows + 1), 0);
    }
    form->SetExtra(std::move(tail));
    return form;
}

namespace {
constexpr size_t kMaxUnitsInByteLength = 0x7FFF;
}

void KVLegacyDoc::ConvertAttachments()
{
    KVConvAttachList& list = m_convertedDoc->m_attachments;
    list.m_items.clear();
    list.m_header.SetBody(m_attachHeader ? m_attachHeader->BodyIfAny() : nullptr, 4);
    const WORD count = list.Count();
    for (WORD i = 0; i < count; ++i) {
        auto item = KVConvAttachList::NewItem();
        const KVConvRecordHolder* older = i < m_attachItems.size() ? m_attachItems[i].get() : nullptr;
        if (!older || !older->HasBody()) {
            // An item that was never read is dropped from the count rather than written blank.
            StoreU16(list.m_header.Body(), static_cast<WORD>(list.m_items.size()));
            break;
        }
        item->SetBody(older->BodyIfAny(), older->BodySize());
        const WORD pathBytes = LoadU16(older->BodyIfAny() + 8);
        const WORD nameBytes = LoadU16(older->BodyIfAny() + 10);
        if (older->HasExtra() && older->Extra().size() >= static_cast<size_t>(pathBytes) + nameBytes) {
            const BYTE* texts = older->Extra().data();
            std::u16string path = WidenLegacyText(texts, pathBytes);
            std::u16string name = WidenLegacyText(texts + pathBytes, nameBytes);
            // The lengths count bytes of UTF-16 in a u16: a text too long for that is cut.
            for (std::u16string* text : {&path, &name})
                if (text->size() > kMaxUnitsInByteLength)
                    text->resize(kMaxUnitsInByteLength);
            std::vector<BYTE> extra;
            extra.reserve(2 * (path.size() + name.size()));
            for (const std::u16string* text : {&path, &name})
                for (char16_t unit : *text) {
                    extra.push_back(static_cast<BYTE>(unit & 0xFF));
                    extra.push_back(static_cast<BYTE>(unit >> 8));
                }
            StoreU16(item->Body() + 8, static_cast<WORD>(2 * path.size()));
            StoreU16(item->Body() + 10, static_cast<WORD>(2 * name.size()));
            item->SetExtra(std::move(extra));
        } else {
            StoreU16(item->Body() + 8, 0);
            StoreU16(item->Body() + 10, 0);
        }
        list.m_items.push_back(std::move(item));
    }
}

void KVLegacyDoc::ConvertImageStack()
{
    KVConvImgStack& target = m_convertedDoc->m_imageStack;
    target.m_items.clear();
    // Only the items read reach the converted stack, also after a read that ended early.
    for (const auto& older : m_imageStack.m_items) {
        auto item = std::make_unique<KVConvImgItem>();
        item->m_record.SetBody(older->BodyIfAny(), 56);
        const std::vector<BYTE> empty;
        const std::vector<BYTE>& tail = older->HasExtra() ? older->Extra() : empty;
        const size_t nameBytes = std::min<size_t>(LoadU16(older->BodyIfAny() + 52), tail.size());
        std::vector<BYTE> extra;
        size_t units = 0;
        if (nameBytes != 0)
            units = AppendWidened(extra, tail.data(), nameBytes);
        extra.insert(extra.end(), tail.begin() + static_cast<long>(nameBytes), tail.end());
        StoreU16(item->m_record.Body() + 52, static_cast<WORD>(std::min<size_t>(units, 0xFFFF)));
        item->m_record.SetExtra(std::move(extra));
        target.m_items.push_back(std::move(item));
    }
    StoreU32(target.m_count.Body(), static_cast<DWORD>(target.m_items.size()));
}
