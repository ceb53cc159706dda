/*
 * Hooks table creation and the point lookup into the frame services' function slots, filling a
 * slot just while it is empty, so an entry set earlier stays and a repeated call leaves both as
 * they are.
 */
#include "tables/TableFrameContent.h"

#include "docmodel/KVFrameServices.h"
#include "tables/CTable.h"
#include "tables/KVTextFrameAtPoint.h"

CTable* CreateTableContent(KVFrame* frame)
{
    auto* table = new CTable;
    table->m_pOwnerFrame = frame;
    return table;
}

void InstallTableFrameContent()
{
    if (!FrameServices().createTableContent)
        FrameServices().createTableContent = [](KVFrame* frame) -> CObject* { return CreateTableContent(frame); };
    if (!FrameServices().findTextFrameAtPoint)
        FrameServices().findTextFrameAtPoint = &FindTextFrameAtPoint;
    InstallCaretTableSync();
}
