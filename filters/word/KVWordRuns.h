#pragma once
// The character and paragraph runs of a Word file being written: one character run per
// character of the text with its CHPX, one paragraph run per paragraph with its PAPX, built from
// the document body's text and paragraph attributes, and the page packers that lay them out on
// formatted disk pages.
#include <array>
#include <memory>
#include <vector>

#include "filters/word/KVWordFkpBuilder.h"
#include "filters/word/KVWordTap.h"
#include "platform/base/Types.h"

class KVContents;
class KVWordPapxList;
class KVWordWriter;
struct KVParaAtt;
struct KVTextAtt;

// Text-attribute codes above the attribute indexes: runs that are not text of an attribute.
namespace wordrun {
inline constexpr WORD kFirstSpecial = 0xFF01;
inline constexpr WORD kLastSpecial = 0xFF0C;
inline constexpr WORD kParagraphMark = 13;
} // namespace wordrun

class KVWordChpxRun {
public:
    static constexpr WORD kNoteMark = 0xFF09;
    static constexpr WORD kObject = 0xFF01;
    static constexpr WORD kCellMark = 0xFF02;
    static constexpr WORD kPicture = 0xFF04;
    static constexpr WORD kFieldMark = 0xFF0B;
    static constexpr WORD kStoryEnd = 0xFF0C;

    virtual ~KVWordChpxRun() = default;

    BYTE variant = 0;
    // Copied from the list when the run is added: the paragraph the character belongs to.
    BYTE paraKind = 0;  // 15 table cell, 16 text box, 19 header, 20 footer
    WORD paraAttr = 0;  // the paragraph attribute
    WORD ilfo = 0;      // the paragraph's list, 0 none
    BYTE ilvl = 0;
    WORD runKind = 0; // the character; 13 a paragraph mark
    WORD attr = 0;    // text-attribute index, or a special code
    LONG charCount = 1;
    DWORD key = 0;
    std::vector<BYTE> chpx = std::vector<BYTE>(1, 0); // length byte, then the sprms

    bool IsSpecial() const { return attr >= wordrun::kFirstSpecial && attr <= wordrun::kLastSpecial; }
};

class KVWordChpxList {
public:
    explicit KVWordChpxList(const KVContents* body = nullptr) : m_body(body) {}
    virtual ~KVWordChpxList() = default;

    // A new run of one character; its CHPX is built unless an earlier run of the same text
    // attribute, variant and key byte lends it (the packer copies that one).
    KVWordChpxRun& AddRun(BYTE variant, WORD runKind, WORD attr, DWORD key, LONG picturePosition, LONG fc);
    // The sprms of a text attribute.
    void BuildChpxFromAttribute(KVWordChpxRun& run, const KVTextAtt& att) const;
    // The CHPX of a picture character: its place in "Data", then the attribute's sprms.
    void BuildPictureChpx(KVWordChpxRun& run, WORD attr, LONG fc) const;
    // The CHPX of a run with a special code.
    void BuildSpecialChpx(KVWordChpxRun& run, WORD code, WORD attr, LONG fc);
    // Character attribute given with a special code (the text attribute whose sprms follow the
    // special ones); 0xFFFF none.
    WORD specialAttr = 0xFFFF;
    // A new run with the fields and the CHPX of another.
    KVWordChpxRun& AddCopy(const KVWordChpxRun& run);

    int Count() const { return static_cast<int>(m_runs.size()); }
    KVWordChpxRun& At(int i) { return *m_runs[static_cast<size_t>(i)]; }
    const KVWordChpxRun& At(int i) const { return *m_runs[static_cast<size_t>(i)]; }

    // Copied into every new run.
    BYTE paraKind = 0;
    WORD paraAttr = 0;
    WORD ilfo = 0;
    BYTE ilvl = 0;
    BYTE hint = 0; // sprmCIdctHint

private:
    const KVContents* m_body;
    std::vector<std::unique_ptr<KVWordChpxRun>> m_runs;
};

class KVWordPapxRun {
public:
    virtual ~KVWordPapxRun() = default;

    // The PAPX from the paragraph attribute of the body (its default entry for an index
    // outside the table).
    void BuildPapx(const KVContents* body);
    // The same with the list that holds the prepared table rows (for a row end).
    void BuildPapx(const KVContents* body, KVWordPapxList* list);

    BYTE paraKind = 0; // 15 table cell, 19 header, 20 footer
    BYTE kind = 2;     // the build variant
    BYTE flags = 0;
    BYTE istd = 0;
    WORD ilvl = 0;
    WORD paraFlags = 0;
    WORD ilfo = 0;
    LONG charCount = 0;
    LONG lineBase = 0; // base size for line spacing, twips; 0 none
    WORD paraAttr = 0;
    WORD extra = 0;
    BYTE tableDepth = 0;
    LONG huge = 0;
    std::array<BYTE, 12> phe{};
    std::vector<BYTE> papx = std::vector<BYTE>(2, 0); // 0, cb', then istd and the sprms

    // The bytes the PAPX takes on its page: 2 × (cb' + 1).
    int WrittenSize() const { return papx.size() >= 2 ? 2 * (papx[1] + 1) : 2; }
};

class KVWordLvl;
// The paragraph and character properties of an exported list level: its first-line offset and
// left indent with the tab after its number, and the size and font of its number.
void BuildLevelPapx(int levelIndex, LONG firstOffset, LONG leftIndent, bool tabFollows, KVWordLvl& lvl);
void BuildLevelChpx(const KVTextAtt& att, KVWordLvl& lvl);

// Two PAPXs are the same over their encoded length.
bool IsSamePapx(const std::vector<BYTE>& a, const std::vector<BYTE>& b);

// A block of "Data": its offset, end, size, and whether it is a picture (else the next bytes
// of the overflow buffer).
struct KVWordDataItem {
    LONG offset = 0;
    LONG end = 0;
    LONG size = 0;
    LONG picture = 0;
};

class KVWordPapxList {
public:
    explicit KVWordPapxList(const KVContents* body = nullptr) : m_body(body) {}
    virtual ~KVWordPapxList();

    // A paragraph of charCount characters with the body's paragraph attribute; its PAPX built.
    KVWordPapxRun& AddParagraph(WORD paraAttr, BYTE kind, LONG charCount, LONG lineBase);
    // The same from the paragraph's last character entry (its paragraph kind, list and depth).
    KVWordPapxRun& AddParagraph(const KVWordChpxRun& mark, BYTE kind, LONG charCount, LONG lineBase);

    // The prepared rows of the exported tables, taken in order by the row ends (kind 5).
    std::vector<std::unique_ptr<KVWordTap>> rows;
    size_t nextRow = 0;
    // Where row properties too long for a page go.
    std::vector<KVWordDataItem>* dataItems = nullptr;
    std::vector<BYTE>* dataOverflow = nullptr;

    int Count() const { return static_cast<int>(m_runs.size()); }
    KVWordPapxRun& At(int i) { return *m_runs[static_cast<size_t>(i)]; }
    const KVWordPapxRun& At(int i) const { return *m_runs[static_cast<size_t>(i)]; }

private:
    const KVContents* m_body;
    std::vector<std::unique_ptr<KVWordPapxRun>> m_runs;
};

// One CHPX page: the runs that fit, their file positions and the page as written.
class KVWordChpxPacker : public KVWordFkpBuilder {
public:
    explicit KVWordChpxPacker(KVWordChpxList& runs) : m_runs(runs) {}
    void CountFit(int& nextEntry, int& pageBytes, int& blockBytes) override;
    void LayOut(int& pageBytes, int& blockBytes) override;
    const std::array<BYTE, kPageSize>& Page() const { return m_page; }

private:
    bool SharesOnPage(size_t index, const KVWordChpxRun& run) const;
    KVWordChpxList& m_runs;
    std::vector<int> m_costs;
    std::array<BYTE, kPageSize> m_page{};
};

// One PAPX page.
class KVWordPapxPacker : public KVWordFkpBuilder {
public:
    explicit KVWordPapxPacker(KVWordPapxList& runs) : m_runs(runs) {}
    void CountFit(int& nextEntry, int& pageBytes, int& blockBytes) override;
    void LayOut(int& pageBytes, int& blockBytes) override;
    const std::array<BYTE, kPageSize>& Page() const { return m_page; }

private:
    KVWordPapxList& m_runs;
    std::vector<int> m_costs;
    std::array<BYTE, kPageSize> m_page{};
};
