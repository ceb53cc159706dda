/*
 * Swaps the bitmap held, deleting the old one unless it is passed again.
 */
#include "docmodel/KVPageBackground.h"

void KVPageBackground::Reset(HBITMAP bitmap, int width, int height)
{
    if (m_bitmap && m_bitmap != bitmap)
        DeleteObject(m_bitmap);
    m_bitmap = bitmap;
    m_width = bitmap ? width : 0;
    m_height = bitmap ? height : 0;
}
