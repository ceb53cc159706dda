#pragma once
// The text a document holds, paragraph by paragraph, in the order its file stores it (master
// pages, body pages, the anchored frames of the body and of the master pages), as the
// document-to-text library reads it back: text characters and the shown text of fields, tabs
// left out, a paragraph without text left out. And that library's text of a saved file.
#include <string>
#include <vector>

class CKivDoc;

namespace soak {

std::vector<std::u16string> ModelParagraphs(const CKivDoc& doc);
// The same text by flow: the body text of all pages as one flow, then the note areas' text of
// all pages, then the rest page by page as above. A layout may move lines to another page (a
// document saved with lines still waiting for layout is laid out anew when it opens), and a
// paragraph that crosses a page is then cut by the page's note text at another line; the text of
// each flow and its paragraphs stay. A table cell split over the parts of a table on two pages is
// one flow too, read whole where its first piece stands: the layout may split it elsewhere.
std::vector<std::u16string> ModelParagraphsByFlow(const CKivDoc& doc);
// The paragraphs mxConvertText writes for the file; false (with the result code in `code`)
// when it gives no text.
bool LibraryParagraphs(const std::string& document, const std::string& textFile,
                       std::vector<std::u16string>& out, int& code);

}  // namespace soak
