#pragma once
// provisional: until the older "Attribute" records are read and mapped, the converted document
// gets the "Attribute" records of an empty document, written by the document model's own
// classes, so that the converted file opens. The mapping of the attribute tables replaces this.
class KVConvertedDoc;

void FillEmptyDocumentAttributes(KVConvertedDoc& doc);
