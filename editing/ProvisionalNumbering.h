#pragma once
// The bullet, outline-number and style services of the formatting commands that typing and
// deletion call before those commands exist.
#include "platform/base/Types.h"

class KVKivOp;
class KVLine;
class KVStyleAttArray;

// Whether the paragraph of its first line carries a bullet or an outline number.
BOOL ParagraphHasNumbering(const KVLine* firstLine);
// The number of the style that follows the style numbered `number` on Enter; -1 when the style
// does not exist or names no existing following style.
int FollowingStyleOf(const KVStyleAttArray& styles, int number);
// provisional: KVKivOp::ApplyStyleByNumber comes with the style commands; until then the new
// paragraph only takes the style's number (set by the caller) and keeps its attributes.
void ApplyStyleByNumber(KVKivOp* context, int number);
// provisional: KVKivOp::ApplyBullet and ApplyOutlineNumbering come with the outline numbering;
// until then the new paragraph takes the bullet index and numbering of the one it follows, and
// its generated number text is made by the next renumbering.
void ContinueNumbering(KVKivOp* context, KVLine* fromParagraph, KVLine* newLine);
// provisional: KVKivOp::DeleteBullet and DeleteOutlineNumber come with the outline numbering
// (their undo record, code 8517, with them); until then the paragraph's generated number
// characters are taken out and its bullet and numbering cleared, and the history is cleared.
int RemoveParagraphNumbering(KVKivOp* context, KVLine* firstLine);
// provisional: KVKivOp::DemoteOutlineLevel and PromoteOutlineLevel come with the outline
// numbering; until then the level does not change (0).
int ChangeOutlineLevel(KVKivOp* context, KVLine* firstLine, BOOL deeper, int variant);
