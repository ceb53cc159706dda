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
// The paragraphs mxConvertText writes for the file; false (with the result code in `code`)
// when it gives no text.
bool LibraryParagraphs(const std::string& document, const std::string& textFile,
                       std::vector<std::u16string>& out, int& code);

}  // namespace soak
