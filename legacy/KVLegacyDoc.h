#pragma once
// The in-memory form of a document of the older versions 5.00 and 6.00: what its "Contents"
// and compressed streams hold, read by Load, then mapped onto the converter's model of the
// current format and written by it (ConvertAndSave).
#include <functional>
#include <memory>
#include <vector>

#include "legacy/KVConvRecordHolder.h"
#include "legacy/KVLegacyParts.h"
#include "platform/base/Types.h"

class CArchive;
class IStorage;
class KVCompressedStream;
class KVConvertedDoc;
class KVPasswordDlg;

class KVLegacyDoc {
public:
    // Where the load stood when it failed: a failure while the anchored frames or the pictures
    // were read still lets what was loaded be converted.
    enum class LoadPhase { kNone, kAnchoredFrames, kImageStack };

    KVLegacyDoc();
    ~KVLegacyDoc();
    KVLegacyDoc(const KVLegacyDoc&) = delete;
    KVLegacyDoc& operator=(const KVLegacyDoc&) = delete;

    // Creates the reading and the writing stream; false when memory is short.
    bool CreateStreams();

    // Reads the open source storage into the model: 1 when loaded, 0 when the document has a
    // password and the user did not give it. Every other failure leaves as the class library's
    // exceptions (user, archive, file).
    int Load();

    // Maps the model onto the converted document and lets it write itself.
    void ConvertAndSave();
    void ConvertObjects();

    // The mapping steps, in the order ConvertObjects runs them.
    void ConvertDocRecord();
    void ConvertAttributeRecords();
    void ConvertAttachments();
    void ConvertPageList(bool master);
    void ConvertAnchoredFrames();
    void ConvertPageFloatingFrames();
    void ConvertImageStack();
    void ConvertSplitTableBorders();

    IStorage* GetSourceStorage() const { return m_sourceStorage; }
    void SetSourceStorage(IStorage* storage) { m_sourceStorage = storage; }
    LoadPhase GetLoadPhase() const { return m_loadPhase; }
    const BYTE* GetDigest() const { return m_digest; }

    // The password dialog of the open check; tests put their own in place.
    static std::function<std::unique_ptr<KVPasswordDlg>()> s_passwordDialogFactory;

    std::unique_ptr<KVCompressedStream> m_readStream;
    std::unique_ptr<KVCompressedStream> m_writeStream;
    DWORD m_docFlags = 0;
    std::vector<BYTE> m_docRecord;  // 304 bytes once loaded
    KVConvertedDoc* m_convertedDoc = nullptr;
    std::unique_ptr<KVConvRecordHolder> m_formInfo;
    KVLegacyAttributes m_attributes;
    std::unique_ptr<KVConvRecordHolder> m_attachHeader;
    std::vector<std::unique_ptr<KVConvRecordHolder>> m_attachItems;
    std::vector<std::unique_ptr<KVLegacyPage>> m_masterPages;
    std::vector<std::unique_ptr<KVLegacyPage>> m_bodyPages;
    KVLegacyFrameList m_anchoredFrames;
    KVLegacyImgStack m_imageStack;
    // The mapping's work lists: the values of the character nodes that anchor an object, of the
    // body text and of the master pages' text, in text order.
    std::vector<DWORD> m_bodyAnchors;
    std::vector<DWORD> m_masterAnchors;

private:
    void ReadStream(LPCTSTR name, CObject& receiver);
    void ReadPages(CArchive& contents, LPCTSTR prefix, std::vector<std::unique_ptr<KVLegacyPage>>& pages);
    bool HasPassword() const;

    IStorage* m_sourceStorage = nullptr;  // not owned
    BYTE m_digest[8] = {};
    LoadPhase m_loadPhase = LoadPhase::kNone;
};
