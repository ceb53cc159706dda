/*
 * Keeps the paper and both page definitions in one unit by converting them together.
 */
#include "dialogs/PageSetupData.h"

void KVPageSetupData::ToMillimetres()
{
    paper.ToMillimetres();
    leftDef.ToMillimetres();
    rightDef.ToMillimetres();
}

void KVPageSetupData::ToTwips()
{
    paper.ToTwips();
    leftDef.ToTwips();
    rightDef.ToTwips();
}
