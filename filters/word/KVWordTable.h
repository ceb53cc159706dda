#pragma once
// Holders of an imported Word table while the converter collects it: the table's rows, and per
// row its properties at the row end, its cells and its nested tables.
#include <memory>
#include <vector>

#include "filters/word/KVWordPap.h"
#include "filters/word/KVWordTap.h"

// One cell's content as the converter keeps it; the converter derives its own record.
class KVWordCellRecord {
public:
    virtual ~KVWordCellRecord() = default;
};

class KVWordTable;

class KVWordTableRow {
public:
    virtual ~KVWordTableRow();

    int holdsFloatingObject = 0;
    int rowHeight = 0;      // estimated, twips
    int lastLineHeight = 0; // of the row's last measured cell
    KVWordTap tap;          // the table properties at the row end
    KVWordPap pap;          // the paragraph properties at the row end
    std::vector<std::unique_ptr<KVWordCellRecord>> cells;
    std::vector<std::unique_ptr<KVWordTable>> nestedTables;
};

class KVWordTable {
public:
    virtual ~KVWordTable() = default;

    int paraAttIndex = 0;
    int anchored = 0;
    int converterValues[5] = {}; // further values of the converter's own
    std::vector<std::unique_ptr<KVWordTableRow>> rows;
};
