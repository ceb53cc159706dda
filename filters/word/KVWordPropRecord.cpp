/*
 * Resets property records and appends paragraph-end entries to an array that owns them.
 */
#include "filters/word/KVWordPropRecord.h"

void KVWordPropRecord::Clear()
{
    identifier = 0;
    identifier2 = 0;
    value = 0;
    block.clear();
}

KVWordPropRecord& AddParagraphEntry(KVWordPropRecordArray& array, BYTE runKind, LONG runCount)
{
    auto record = std::make_unique<KVWordPropRecord>();
    // The difference is negative and wraps to 16 bits: run kind 4 gives -254, stored as 0xFF02.
    record->identifier = static_cast<WORD>(runKind - 258);
    record->value = runCount;
    bool known = false;
    for (const auto& other : array)
        known = known || other->identifier == record->identifier;
    if (!known) {
        switch (record->identifier) {
        case 0xFF02:
            record->block = {4, 3, 1, 5, 10};
            break;
        case 0xFF03:
            record->block = {2, 3, 1};
            break;
        case 0xFF05:
        case 0xFF06:
            record->block = {2, 1, 1};
            break;
        default:
            record->block = {0};
            break;
        }
    }
    // The array holds pointers, so the returned reference stays valid when later entries make it
    // grow.
    array.push_back(std::move(record));
    return *array.back();
}
