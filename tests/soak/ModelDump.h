#pragma once
// Every frame of a document with its lines and their nodes, one item per line of text, in the
// order its file stores them. A finding of the undo check keeps the dump of the document as it
// opened and as the undo left it, so that a compare of the two shows what the streams' bytes hide.
#include <string>

class CKivDoc;

namespace soak {

std::string ModelDump(const CKivDoc& doc);

}  // namespace soak
