#pragma once
// The selected table cells as targets of a format change.
#include <vector>

class CKivDoc;
class KVSelectionSet;

// A current table has cells selected.
bool HasCellSelection(const CKivDoc* doc);
// The selection sets of the selected cells' rows; empty without a cell selection.
std::vector<KVSelectionSet*> SelectedCellSets(const CKivDoc* doc);
