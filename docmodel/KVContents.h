#pragma once
// A document body without a document: the same model objects as CKivDoc but no view, caret,
// undo or password. Importers fill one and write it as a native file; exporters load the native
// file a document wrote into one and translate it. It reads and writes the document file layout
// on a root storage its user supplies, never keyed, without summary information or attached
// files.
//
//   KVContents body;                      // importer
//   body.m_root = CreateCompoundFile(path);
//   COleStreamFile contents; contents.CreateStream(body.m_root, u"Contents", 0x1012);
//   { CArchive ar(&contents, CArchive::store, 4096); body.Serialize(ar); ar.Close(); }
//   contents.Close(); body.m_root->Release();
#include <memory>
#include <vector>

#include "docmodel/CKivDocKeptRecord.h"
#include "docmodel/DocumentImageList.h"
#include "docmodel/KVTableEditor.h"
#include "docmodel/KVCompressedStream.h"
#include "docmodel/KVPageArray.h"
#include "platform/base/CString.h"
#include "platform/base/Types.h"

class CArchive;
class CLabel;
class CObject;
class CPresentObj;
class IStorage;
class KVAttachArray;
class KVBulletArray;
class KVFieldArray;
class KVFontArray;
class KVFormInfo;
class KVFrame;
class KVFrameList;
class KVGrapAtt;
class KVImgStack;
class KVKivOp;
class KVLine;
class KVPage;
class KVPagination;
class PagePrecompressor;
class KVParaAttArray;
class KVScriptList;
class KVStyleAttArray;
class KVTextAttArray;
class KVTypesetInfo;
class RecInf;
class StreamCompressorPool;

class KVContents {
public:
    // The web page: 1000 A4 heights tall with 113-twip margins.
    static constexpr LONG kWebPageHeightMm = 1000 * 297;
    static constexpr LONG kWebPageMargin = 113;
    static constexpr UINT kIdCannotStartCompressing = 9730;
    static constexpr UINT kIdCannotStartDecompressing = 9731;

    // An empty body: the constructed tables, one web page, no body or master page.
    KVContents();
    virtual ~KVContents();
    KVContents(const KVContents&) = delete;
    KVContents& operator=(const KVContents&) = delete;

    // Stores or loads the whole body; ar runs over "Contents" of m_root. Without a root storage
    // the user exception is raised at once. Header, record and named-stream write failures
    // raise the user exception, storage failures the class library's exceptions; every
    // exception reaches the caller.
    void Serialize(CArchive& ar);

    // The frame of that number among the body's anchored frames; null when none.
    KVFrame* FindAnchoredFrame(DWORD frameNumber) const;
    // The first line of the first body page that has body text; null when none.
    KVLine* GetFirstTextLine() const;

    // An importer that has moved past `page` lets its stream be compressed on a worker while it
    // builds the rest; the next store of the pages takes those bytes for each page that still
    // serializes as it did when offered, and ends the offers.
    void PrecompressPage(KVPage& page);

    IStorage* m_root = nullptr;  // not owned
    // Each named stream written is committed at once; an importer that writes a whole new file
    // clears it and commits the root once at its end, so the file is not rewritten per stream.
    bool m_commitEachStream = true;
    WORD m_formatVersion = 10;

    // First, so that it outlives the frames that hold references on its pictures.
    KVImageListPtr m_imageStack;
    std::unique_ptr<KVPagination> m_pagination;
    std::unique_ptr<KVTypesetInfo> m_typesetInfo;
    std::unique_ptr<KVFontArray> m_fonts;
    std::unique_ptr<KVParaAttArray> m_paraAtts;
    std::unique_ptr<KVTextAttArray> m_textAtts;
    std::unique_ptr<KVStyleAttArray> m_styles;
    std::unique_ptr<KVFieldArray> m_fields;
    std::unique_ptr<KVGrapAtt> m_grapAtt;
    std::unique_ptr<KVFrameList> m_masterFrames;
    std::unique_ptr<KVFrameList> m_bodyFrames;
    std::unique_ptr<KVPageArray> m_masterPages;
    std::unique_ptr<KVPageArray> m_bodyPages;
    std::unique_ptr<KVPageArray> m_webPages;
    std::unique_ptr<KVBulletArray> m_bullets;
    std::unique_ptr<KVAttachArray> m_attachments;
    std::unique_ptr<KVKivOp> m_kivOp;
    KVTableEditor m_tableEditor;
    std::unique_ptr<CLabel> m_label;
    std::unique_ptr<KVScriptList> m_scripts;
    std::unique_ptr<CPresentObj> m_presentObj;

    // The fields of the document-information record.
    template <class> friend struct DocInfoRecord;
    DWORD m_flags = 0;
    DWORD m_flags2 = 0;
    DWORD m_frameCounter = 0;
    LONG m_backgroundPicture = 0;
    COLORREF m_backgroundColour = static_cast<COLORREF>(-1);
    RECT m_backgroundRect{};
    BYTE m_optionBytes[4] = {0, 0, 1, 27};
    WORD m_optionWord = 0;
    BYTE m_checkByte = 0;
    BYTE m_storedByte = 0;
    CString m_storedText;
    std::unique_ptr<KVFormInfo> m_formInfo;  // none until a record supplies one

    std::unique_ptr<RecInf> m_recordInfo;  // none after construction

private:
    void StoreContents(CArchive& ar);
    void LoadContents(CArchive& ar);
    void SerializeAttributeEntries(CArchive& ar);
    // The "Attribute" stream; false when its entries could not be read.
    bool LoadAttribute();
    void StoreAttribute();
    void WriteStream(LPCTSTR name, CObject& object);
    // The page arrays, their streams compressed on workers and stored in their order.
    void StorePages(CArchive& ar);
    // Stores bytes the pool compressed (or could not) as the stream they were made for.
    void StoreCompressedStream(const CString& name, const std::vector<BYTE>& bytes, bool compressed);
    void ReadStream(LPCTSTR name, CObject& object);
    void Commit();

    // The body's named streams, for its page arrays.
    class BodyStreams : public KVNamedStreams {
    public:
        explicit BodyStreams(KVContents& body) : m_body(body) {}
        int ReadNamedStream(const CString& name, CObject* object) override;
        int WriteNamedStream(const CString& name, CObject* object) override;
        int HighestPageStream(const CString& prefix) override;

    private:
        KVContents& m_body;
    };

    KVCompressedStream m_stream;
    BodyStreams m_namedStreams{*this};
    StreamCompressorPool* m_compressor = nullptr;  // while the page arrays are stored
    std::unique_ptr<PagePrecompressor> m_precompressor;  // while an importer builds the pages
    bool m_precompressDeclined = false;
};
