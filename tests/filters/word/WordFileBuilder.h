#pragma once
// Builds small Word 97 files for the reader tests: a "WordDocument" stream with its file
// information block, text, section properties and formatted pages, and a table stream with the
// tables the block points to, in a compound file held in memory or saved to a path.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "WordTestSupport.h"
#include "filters/word/KVWordFfn.h"
#include "filters/word/KVWordReader.h"
#include "platform/base/CString.h"
#include "platform/storage/ComRef.h"
#include "platform/storage/Storage.h"

namespace wordfile {

using Bytes = std::vector<BYTE>;

// FIB offsets of the fc/lcb pairs the tests place tables at.
enum FibPair : size_t {
    kStshf = 162,
    kPlcffndRef = 170,
    kPlcffndTxt = 178,
    kPlcfSed = 202,
    kPlcfBteChpx = 250,
    kPlcfBtePapx = 258,
    kSttbfFfn = 274,
    kSttbfBkmk = 322,
    kPlcfBkf = 330,
    kPlcfBkl = 338,
    kDop = 402,
    kClx = 418,
    kPlcfendRef = 522,
    kPlcfendTxt = 530,
    kDggInfo = 554,
    kPlcftxbxTxt = 602,
    kPlcfHdrtxbxTxt = 618,
    kPlfLst = 738,
    kPlfLfo = 746,
};

inline void PutU16(Bytes& b, size_t at, WORD v)
{
    if (b.size() < at + 2)
        b.resize(at + 2);
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}
inline void PutU32(Bytes& b, size_t at, DWORD v)
{
    PutU16(b, at, static_cast<WORD>(v));
    PutU16(b, at + 2, static_cast<WORD>(v >> 16));
}
inline void Append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// A UTF-16 string as a 16-bit count and its units.
inline Bytes CountedString(const std::u16string& text)
{
    Bytes b;
    AppendU16(b, static_cast<WORD>(text.size()));
    for (char16_t c : text)
        AppendU16(b, c);
    return b;
}

// One record of the drawing layer: version, instance, type, then the body.
inline Bytes ArtRecord(WORD ver, WORD instance, WORD type, const Bytes& body)
{
    Bytes b;
    AppendU16(b, static_cast<WORD>(ver | instance << 4));
    AppendU16(b, type);
    AppendU32(b, static_cast<DWORD>(body.size()));
    Append(b, body);
    return b;
}
inline Bytes Container(WORD type, std::initializer_list<Bytes> children)
{
    Bytes body;
    for (const Bytes& child : children)
        Append(body, child);
    return ArtRecord(0xF, 0, type, body);
}
inline Bytes Fsp(WORD shapeType, DWORD spid, DWORD flags)
{
    Bytes body;
    AppendU32(body, spid);
    AppendU32(body, flags);
    return ArtRecord(2, shapeType, 0xF00A, body);
}
inline constexpr DWORD kGroup = 1, kChild = 2, kPatriarch = 4;

// A style record (STD with its leading length): a paragraph style with a name and UPXs.
inline Bytes Style(WORD sti, WORD istdBase, const std::u16string& name, WORD istd,
                   const Bytes& papSprms = {}, const Bytes& chpSprms = {})
{
    Bytes std;
    AppendU16(std, sti);
    AppendU16(std, static_cast<WORD>(1 | istdBase << 4)); // paragraph style
    AppendU16(std, static_cast<WORD>(2 | istd << 4));     // two UPXs, next style itself
    AppendU16(std, 0);
    AppendU16(std, 0);
    Append(std, CountedString(name));
    AppendU16(std, 0); // name terminator
    AppendU16(std, static_cast<WORD>(papSprms.size() + 2));
    AppendU16(std, istd);
    Append(std, papSprms);
    if (papSprms.size() & 1)
        std.push_back(0);
    AppendU16(std, static_cast<WORD>(chpSprms.size()));
    Append(std, chpSprms);
    if (chpSprms.size() & 1)
        std.push_back(0);
    Bytes b;
    AppendU16(b, static_cast<WORD>(std.size()));
    Append(b, std);
    return b;
}

inline Bytes FontRecord(const char16_t* name)
{
    KVWordFfn ffn(name);
    return WrittenBytes([&](CArchive& ar) { return ffn.Write(ar); });
}

class Builder {
public:
    static constexpr size_t kTextStart = 0x400;

    Builder() : m_document(kTextStart, 0) {}

    void SetFib16(size_t at, WORD v) { PutU16(m_document, at, v); }
    void SetFib32(size_t at, DWORD v) { PutU32(m_document, at, v); }
    DWORD Fib32(size_t at) const { return LoadU32(m_document.data() + at); }
    // Appends a table to the table stream and points the fc/lcb pair at it.
    DWORD Place(size_t pair, const Bytes& bytes)
    {
        const DWORD fc = static_cast<DWORD>(m_table.size());
        Append(m_table, bytes);
        SetFib32(pair, fc);
        SetFib32(pair + 4, static_cast<DWORD>(bytes.size()));
        return fc;
    }
    // Appends bytes to "WordDocument"; returns where they start.
    DWORD AddToDocument(const Bytes& bytes)
    {
        const DWORD at = static_cast<DWORD>(m_document.size());
        Append(m_document, bytes);
        return at;
    }
    // Pads "WordDocument" to the next 512-byte page; returns the page number.
    DWORD NextPage()
    {
        m_document.resize((m_document.size() + 511) / 512 * 512);
        return static_cast<DWORD>(m_document.size() / 512);
    }

    Bytes& Document() { return m_document; }
    Bytes& Table() { return m_table; }
    void SetTableName(const char16_t* name) { m_tableName = name; }
    void SetData(const Bytes& data)
    {
        m_data = data;
        m_hasData = true;
    }

    // A storage in memory holding the streams; the caller releases it.
    IStorage* Storage() const
    {
        IStorage* storage = nullptr;
        StgCreateDocfile(nullptr, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, &storage);
        if (storage)
            Fill(storage);
        return storage;
    }
    bool Save(const std::string& path) const
    {
        ComRef<IStorage> storage;
        if (FAILED(StgCreateDocfile(CString::FromUtf8(path), STGM_CREATE | STGM_READWRITE |
                                                               STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED,
                                    0, storage.Out())))
            return false;
        Fill(storage.Get());
        return SUCCEEDED(storage->Commit(0));
    }

private:
    static void AddStream(IStorage* storage, const char16_t* name, const Bytes& bytes)
    {
        ComRef<IStream> stream;
        storage->CreateStream(name, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                              stream.Out());
        ULONG written = 0;
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    }
    void Fill(IStorage* storage) const
    {
        AddStream(storage, u"WordDocument", m_document);
        AddStream(storage, m_tableName, m_table);
        if (m_hasData)
            AddStream(storage, u"Data", m_data);
    }

    Bytes m_document;
    Bytes m_table;
    Bytes m_data;
    bool m_hasData = false;
    const char16_t* m_tableName = u"1Table";
};

// A whole small document: one piece of 8-bit text, one section whose SEPX sets the page size,
// one character and one paragraph page, two styles, two fonts and a Word 97 DOP. The other
// tables are added by the tests.
struct Document {
    std::string text = "Hello world\r";
    Bytes sepx;               // the section's sprms
    DWORD dopSize = 500;
    Builder builder;

    Document()
    {
        AppendU16(sepx, 0xB01F); // sprmSXaPage
        AppendU16(sepx, 11906);
        AppendU16(sepx, 0xB020); // sprmSYaPage
        AppendU16(sepx, 16838);
    }

    Builder& Build()
    {
        Builder& b = builder;
        b.SetFib16(0, 0xA5EC);   // wIdent
        b.SetFib16(2, 0x00C1);   // nFib
        b.SetFib16(6, 0x0409);   // lid
        b.SetFib16(10, 0x0200);  // the table stream is "1Table"
        b.SetFib16(12, 0x00BF);  // nFibBack
        const DWORD textEnd = static_cast<DWORD>(Builder::kTextStart + text.size());
        b.SetFib32(24, Builder::kTextStart); // fcMin
        b.SetFib32(28, textEnd);             // fcMac
        b.SetFib16(32, 14);                  // csw
        b.SetFib16(62, 22);                  // cslw
        b.SetFib32(76, static_cast<DWORD>(text.size())); // ccpText
        b.SetFib16(152, 93);                 // cbRgFcLcb
        b.AddToDocument(Bytes(text.begin(), text.end()));

        // Character page: one run without properties.
        const DWORD chpxPage = b.NextPage();
        Bytes page(512, 0);
        PutU32(page, 0, Builder::kTextStart);
        PutU32(page, 4, textEnd);
        page[511] = 1;
        b.AddToDocument(page);
        // Paragraph page: one run whose PAPX names style 0.
        const DWORD papxPage = b.NextPage();
        page.assign(512, 0);
        PutU32(page, 0, Builder::kTextStart);
        PutU32(page, 4, textEnd);
        page[8] = 0xF0; // the PAPX at byte 480
        page[480] = 1;  // cb: the style index only
        page[511] = 1;
        b.AddToDocument(page);
        b.NextPage();
        Bytes sepxRecord;
        AppendU16(sepxRecord, static_cast<WORD>(sepx.size()));
        Append(sepxRecord, sepx);
        const DWORD fcSepx = b.AddToDocument(sepxRecord);
        // Streams below 4096 bytes live in the mini stream, which some readers refuse for the
        // main stream.
        b.Document().resize(std::max<size_t>(b.Document().size(), 4608));
        b.SetFib32(64, static_cast<DWORD>(b.Document().size())); // cbMac

        Bytes stsh;
        AppendU16(stsh, 18);
        AppendU16(stsh, 2);  // cstd
        AppendU16(stsh, 10); // cbSTDBaseInFile
        AppendU16(stsh, 1);
        AppendU16(stsh, 91);
        AppendU16(stsh, 15);
        AppendU16(stsh, 0);
        AppendU16(stsh, 0);
        AppendU16(stsh, 1);
        AppendU16(stsh, 0);
        Append(stsh, Style(0, 0xFFF, u"Normal", 0));
        Append(stsh, Style(65, 0xFFF, u"Default Paragraph Font", 1));
        Append(stsh, extraStyles);
        b.Place(kStshf, stsh);

        Bytes sed;
        AppendU32(sed, 0);
        AppendU32(sed, static_cast<DWORD>(text.size()));
        AppendU16(sed, 0);
        AppendU32(sed, fcSepx);
        AppendU16(sed, 0);
        AppendU32(sed, 0xFFFFFFFF);
        b.Place(kPlcfSed, sed);

        Bytes bte;
        AppendU32(bte, Builder::kTextStart);
        AppendU32(bte, textEnd);
        AppendU32(bte, chpxPage);
        b.Place(kPlcfBteChpx, bte);
        PutU32(bte, 8, papxPage);
        b.Place(kPlcfBtePapx, bte);

        Bytes ffn;
        AppendU16(ffn, 2);
        AppendU16(ffn, 0);
        Append(ffn, FontRecord(u"Times New Roman"));
        Append(ffn, FontRecord(u"Symbol"));
        b.Place(kSttbfFfn, ffn);

        b.Place(kDop, Bytes(dopSize, 0));

        Bytes clx = prcs;
        clx.push_back(2);
        AppendU32(clx, 16);
        AppendU32(clx, 0);
        AppendU32(clx, static_cast<DWORD>(text.size()));
        AppendU16(clx, 0);
        AppendU32(clx, 0x40000000 | (Builder::kTextStart * 2));
        AppendU16(clx, pieceModifier);
        b.Place(kClx, clx);
        return b;
    }

    Bytes extraStyles; // STDs after the two built-in ones
    Bytes prcs;        // Prc entries before the piece table
    WORD pieceModifier = 0;
};

// A built file opened and read; the process-wide streams are released before the storage goes.
struct Opened {
    ComRef<IStorage> storage;
    std::unique_ptr<KVWordReader> reader;
    int result = 0;

    explicit Opened(const Builder& builder)
        : storage(builder.Storage()), reader(std::make_unique<KVWordReader>(storage.Get()))
    {
        result = reader->Read();
    }
    ~Opened() { ReleaseWordStreams(); }
};

// The bytes of a stream of a compound file; empty when it has none.
inline Bytes StreamBytes(IStorage* storage, const char16_t* name)
{
    Bytes bytes;
    ComRef<IStream> stream;
    if (FAILED(storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.Out())))
        return bytes;
    BYTE buffer[4096];
    ULONG got = 0;
    while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &got)) && got > 0)
        bytes.insert(bytes.end(), buffer, buffer + got);
    return bytes;
}

} // namespace wordfile
