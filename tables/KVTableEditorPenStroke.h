#pragma once
// provisional: the stroke of the table pen (lines drawn over a table to divide, erase or merge
// cells) comes with the table pen; until then the editor owns an empty one.
class KVTablePenStroke {
public:
    KVTablePenStroke() = default;
    KVTablePenStroke(const KVTablePenStroke&) = delete;
    KVTablePenStroke& operator=(const KVTablePenStroke&) = delete;
    virtual ~KVTablePenStroke() = default;
};
