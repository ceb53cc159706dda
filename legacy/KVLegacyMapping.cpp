// The mapping of an older document onto the converter's model of the current format: the
// driver, the document record and the attachments. The steps that are not built yet are
// provisional hooks (see each one).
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
    const bool hasForm = m_formInfo && m_formInfo->HasBody();
    current[KVConvertedDoc::kFormFollowsOffset] = hasForm ? 1 : 0;
    m_convertedDoc->m_docRecord = std::move(record);
    if (hasForm) {
        auto form = KVConvertedDoc::NewFormInfo();
        form->SetBody(m_formInfo->BodyIfAny(), m_formInfo->BodySize());
        if (m_formInfo->HasExtra())
            form->SetExtra(m_formInfo->Extra());
        m_formInfo->DropExtra();  // the tail now belongs to the converted holder
        m_convertedDoc->m_formInfo = std::move(form);
    }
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

// provisional: the matching of the frames of "Anchored Frame" against the objects the text
// anchors comes with the anchored-frame mapping; until then the anchored frame lists stay empty.
void KVLegacyDoc::ConvertAnchoredFrames() {}

// provisional: comes with the anchored-frame mapping; until then the floating frames of the pages
// (read, and converted for the objects their text anchors) do not reach the anchored lists.
void KVLegacyDoc::ConvertPageFloatingFrames() {}

// provisional: the older stored pictures are not read yet; the image stack stays empty.
void KVLegacyDoc::ConvertImageStack() {}

// provisional: comes with the table mapping; without converted tables there is nothing to close.
void KVLegacyDoc::ConvertSplitTableBorders() {}
