#pragma once
// Every line of a paragraph holds the paragraph's attribute index and style number: an edit of a
// paragraph's shape stores the new index in each of its lines, and the layout gives the lines it
// makes the ones of the line they come from. A paragraph whose lines disagree saves that way, and
// an edit of it later gives all of them one value, which its undo does not take back.
#include <string>

class CKivDoc;

namespace soak {

// What the first paragraph found with lines that disagree holds; empty when none does.
std::string ParagraphWithDisagreeingLines(const CKivDoc& doc);
// Every flow of text (a body, a cell, a text box, a note) ends with a paragraph end: the text
// after the last one would be no paragraph to a reader of the file. The first flow found that
// does not; empty when every flow does.
std::string FlowWithoutParagraphEnd(const CKivDoc& doc);

}  // namespace soak
