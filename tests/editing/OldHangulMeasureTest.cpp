// An old-Hangul node (kind 7) takes one full-width cell, before its first painting (flags 0) as
// after it (flags 1 or 2): its 24-bit code is no character a font could measure.
#include <gtest/gtest.h>

#include "docmodel/KVFontArray.h"
#include "docmodel/KVTextAtt.h"
#include "layout/OldHangulCodes.h"
#include "tests/editing/PageTestSupport.h"

TEST(OldHangulMeasure, ANodeTakesOneCellWhetherPaintedOrNot)
{
    page_test::Document d;
    // A proportional face, so that the cell is no property of the face.
    d.doc.m_fonts->ElementAt(0).kindFlags &= ~1;
    struct Case {
        WORD size;
        WORD shape;
        BYTE ratio;
        int width;
    };
    // A lone archaic initial: the low 16 bits of its value are U+2020, a narrow dagger in a font.
    const DWORD code = MakeOldHangulCode(0x61, kOldHangulNone, kOldHangulNone);
    for (BYTE flags : {BYTE(0), BYTE(1), BYTE(2)})
        for (auto [size, shape, ratio, width] : std::initializer_list<Case>{
                 {200, 0, 0, 200}, {200, 1, 0, 100}, {200, 0, 80, 160}, {10, 0, 0, 20}}) {
            KVTextAtt a;
            a.SetDefault();
            a.faceWide = 0;
            a.sizeWide = a.sizeLatin = size;
            a.shape = shape;
            a.widthWide = a.widthLatin = ratio;
            const KVCharNode node{node_kind::kOldHangul, flags, 0, code};
            EXPECT_EQ(d.doc.MeasureChar(&a, node.Code(), &node, nullptr, 0), width)
                << int(flags) << " " << size << " " << shape << " " << int(ratio);
        }
}
