#pragma once
// The document's part of the field services: while a document lives, the fields of its text find
// its heading styles and ask it whether a frame is still there. Every document holds one.
class CArchive;
class CKivDoc;
class CDocument;

class KVDocumentFieldServices {
public:
    explicit KVDocumentFieldServices(const CKivDoc* document);
    ~KVDocumentFieldServices();
    KVDocumentFieldServices(const KVDocumentFieldServices&) = delete;
    KVDocumentFieldServices& operator=(const KVDocumentFieldServices&) = delete;

private:
    const CKivDoc* m_document;
};

// The living document at that address as the class library's document, null for any other
// pointer (a document already gone, or no document at all).
CDocument* FindLiveDocument(const CKivDoc* document);
