#pragma once
// provisional: edit-context and page services of the document model that page navigation calls
// before the model offers them. Each does the least navigation needs; the model's own
// operations replace them.
class KVKivOp;
class KVPage;

// KVKivOp::AdjustScrollOrigin: keeps the scroll origin inside the document extent for the
// view's client size. A document narrower than the window is centred (a negative origin), a
// wider one keeps its horizontal origin within 0..extent - width; the vertical origin is kept
// within 0..extent - height. Aligning to the page's left margin is left to the model. Nothing
// without a view.
void AdjustScrollOrigin(KVKivOp& op);

// The layout marks of a page (a 16-bit field and bit 0 of a flag byte) are not in the page
// model yet: nothing to clear.
inline void ClearPageLayoutMarks(KVPage* /*page*/) {}
