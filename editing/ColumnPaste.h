#pragma once
// A column block pasted row by row: each copied row goes into the next line of the flow at the
// caret's horizontal position, rows beyond the text become lines of their own.
class KVClipData;
class KVKivOp;
class KVLine;
class KVUndoPasteBlock;

// The clip data's body lines (adapted to the document already) go into the lines from line
// down, at the x of offset in line; one undo record (8229) per row, the first taking the tables'
// part of begun (the record begun before the clip data was adapted to the document). The first
// line that took a row, or null when nothing was pasted; the last one goes out.
KVLine* PasteColumnRows(KVKivOp& op, KVClipData& clip, KVLine* line, int offset, KVLine** lastOut,
                        const KVUndoPasteBlock* begun = nullptr);
