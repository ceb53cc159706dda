#pragma once
// The rules of text written on manuscript and grid paper: every character takes a whole or a
// half cell of the form's grid, two narrow characters share a cell, and a paragraph may start
// one cell in unless it continues speech or begins with a number.
#include <vector>

#include "platform/base/Types.h"

class CKivDoc;
class KVLine;
struct KVCharNode;

bool IsClosingQuoteChar(WORD code);
// The node before the paragraph mark is a character that closes a quotation.
BOOL LineEndsWithClosingQuote(const KVLine* line);
// The line begins with digits directly followed by "." (1., 12., 123.).
BOOL StartsWithNumberPeriod(const KVLine* line);
// The first three characters hold one of the particles that continue quoted speech.
BOOL StartsWithQuoteParticle(const KVLine* line);
// Whether a paragraph's first line on an indenting form starts one cell in.
BOOL GetsFirstCellIndent(const KVLine* line, const KVLine* previous);

// The document is written on a paper form of any kind, letter paper included.
bool IsOnPaperForm(const CKivDoc* doc);

// The character size of body text on a form whose cells are that high.
int GetPaperFormCharSize(LONG cellHeight);

// What measuring a node on the grid needs to know about it.
struct GridNode {
    WORD code = 0;
    bool text = false;          // a text character (not a mark, anchor or field)
    bool noteMark = false;      // a note or control mark
    bool zeroWidth = false;     // the attribute's zero-width bit
    bool raised = false;        // superscript or subscript
    LONG objectWidth = -1;      // an object placed in the text: its width
};

// The advances in cell units of a line's nodes (Korean and wide characters, capitals and signs a
// cell; small letters, digits, "'", ".", "," and spaces half a cell; a tab two cells; a line feed
// and zero-width characters nothing); nodes past the available width get 0.
std::vector<LONG> MeasureGridAdvances(const std::vector<GridNode>& nodes, LONG cell, LONG available);
// The start of every node on the grid and, as the last entry, the end of the line: narrow
// characters pair up in a cell, "." and "," join the digit or letter before them, and anything
// else after a half-used cell starts at the next cell boundary.
std::vector<LONG> PlaceGridNodes(const std::vector<GridNode>& nodes, const std::vector<LONG>& advances, LONG cell);
