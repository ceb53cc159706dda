#pragma once
// The working record of the page-layout sheet: the paper, the page numbering with the
// document's two-sided setting, the definitions of left-hand and right-hand pages, and which of
// them the pages' controls edit. Every length is in whole millimetres while the sheet is open.
#include "docmodel/KVPageDef.h"
#include "docmodel/KVPagination.h"
#include "docmodel/KVPaperSize.h"

struct KVPageSetupData {
    KVPaperSize paper;
    KVPagination pagination;
    // The pagination's odd/even setting: two-sided (1), and the side of the first page (1 a
    // left-hand page, 0 a right-hand page).
    BYTE twoSided = 0;
    BYTE startSide = 0;
    KVPageDef leftDef;
    KVPageDef rightDef;
    LONG command = 4344;
    LONG currentPage = 1;
    LONG pageCount = 1;
    BYTE applyAll = 1;
    BYTE target = 0;  // 0 none chosen (one-sided), 1 left-hand pages, 2 right-hand pages, 3 both
    BYTE masterEditing = 0;

    // leftDef when the target is 1, else rightDef.
    KVPageDef& Shown() { return target == 1 ? leftDef : rightDef; }
    // A change goes to leftDef unless the target is 2 and to rightDef unless it is 1.
    template <typename Change>
    void ForEdited(Change change)
    {
        if (target != 2)
            change(leftDef);
        if (target != 1)
            change(rightDef);
    }
    // The paper as a rectangle from the origin (the unit the record is in).
    RECT PaperRect() const { return RECT{0, 0, paper.m_width, paper.m_height}; }
    // Lengths of the paper and both definitions between twips and whole millimetres.
    void ToMillimetres();
    void ToTwips();
};
