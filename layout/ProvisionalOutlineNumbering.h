#pragma once
// Services of the bullet and outline numbering that restoring saved outline numbers calls before
// that numbering offers them.
class KVKivOp;
class KVLine;

// provisional: KVKivOp::RenumberOutlineFrom regenerates the outline numbers from the line on and
// returns the last line changed. Until the numbering exists no number is generated anew, so the
// numbers put back by an undo stay as they were saved; nothing changes and the line comes back.
inline KVLine* RenumberOutlineFrom(KVKivOp* /*context*/, KVLine* line) { return line; }
