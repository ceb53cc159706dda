/*
 * Fills a table border line from a pen, taking the pen's computed width, and ignores a null
 * target.
 */
#include "tables/BorderLineFromPen.h"

#include "docmodel/KVDPen.h"

void BorderLineFromPen(KVBorderLineInfo* line, const KVDPen& pen)
{
    if (!line)
        return;
    line->lineColor = pen.foreColor;
    line->backColor = pen.backColor;
    line->style = pen.style;
    line->pattern = pen.pattern;
    line->width = pen.GetEffectiveWidth(FALSE);
}
