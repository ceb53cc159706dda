#include "tables/TableFrameContent.h"

#include "tables/CTable.h"

CTable* CreateTableContent(KVFrame* frame)
{
    auto* table = new CTable;
    table->m_pOwnerFrame = frame;
    return table;
}
