/*
 * Builds the property blocks of a Word file's character runs and paragraphs and packs them into
 * formatted disk pages. Adding a run or paragraph to a list builds its block at once, from the
 * list's current state, so additions must follow text order. A packer's CountFit then picks the
 * runs that fit one page and moves nextEntry past them, and LayOut writes that page from the
 * counted entries, so it must come second. LayOut also moves the file position to the end of the
 * page, which is where the next page starts.
 */
#include "filters/word/KVWordRuns.h"

#include <algorithm>
#include <cstdlib>

#include "filters/word/KVWordTap.h"

#include "docmodel/KVContents.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/word/WordBytes.h"
#include "filters/word/WordValueMaps.h"

namespace {

// Sprm bytes of one build: the operation and its operand, little-endian.
struct SprmBytes {
    std::vector<BYTE>& out;
    // Operations added so far; BuildPapx pads by whether this is odd, so rows merged in from
    // another builder must add their count too.
    int count = 0;

    // Appends one operation whose operand has a fixed size. Operations with a length of their own
    // must go through AddBytes.
    void Add(WORD sprm, DWORD operand)
    {
        out.push_back(static_cast<BYTE>(sprm));
        out.push_back(static_cast<BYTE>(sprm >> 8));
        int size = 0;
        // The top three bits of the code give the operand size: 0x4A43 >> 13 is 2, so two bytes;
        // 0x6A03 >> 13 is 3, so four. The value 6 (0xD605, 0xC60D) means variable length and
        // writes no operand here.
        switch (sprm >> 13) {
        case 0: case 1: size = 1; break;
        case 2: case 4: case 5: size = 2; break;
        case 3: size = 4; break;
        case 7: size = 3; break;
        default: size = 0; break;
        }
        for (int i = 0; i < size; ++i)
            out.push_back(static_cast<BYTE>(operand >> (8 * i)));
        ++count;
    }
    // The operand must already start with its own length field, since nothing is added between the
    // code and the bytes.
    void AddBytes(WORD sprm, const std::vector<BYTE>& operand)
    {
        out.push_back(static_cast<BYTE>(sprm));
        out.push_back(static_cast<BYTE>(sprm >> 8));
        out.insert(out.end(), operand.begin(), operand.end());
        ++count;
    }
};

// Returns a copy, and the default attribute when there is no body, no table or the index is past
// its end, so callers need no check of their own.
KVTextAtt TextAttOf(const KVContents* body, WORD index)
{
    if (body && body->m_textAtts && index < body->m_textAtts->GetSize())
        return (*body->m_textAtts)[index];
    KVTextAtt att;
    att.SetDefault();
    return att;
}

// Same fallback as TextAttOf, with a freshly constructed attribute as the default.
KVParaAtt ParaAttOf(const KVContents* body, WORD index)
{
    if (body && body->m_paraAtts && index < body->m_paraAtts->GetSize())
        return (*body->m_paraAtts)[index];
    return KVParaAtt();
}

// The running count of a page being filled: each run placed costs its file position and offset
// entry (perRun bytes) and its property block when the page does not hold that block yet.
struct PageCount {
    std::vector<DWORD>& entries;
    std::vector<DWORD>& charCounts;
    std::vector<int>& costs;
    // Four bytes of file position plus the entry: 5 for characters (4 + 1), 17 for paragraphs (4 +
    // 13).
    int perRun;
    int reserve; // room kept for the closing FC and the entry count
    int& pageBytes;
    int& blockBytes;
    // Blocks that cost space on this page. Each is charged one extra byte, the most that even
    // alignment can waste on it.
    int distinct = 0;

    // Places the run; true when the page is full with it.
    bool Place(int index, LONG chars, int cost)
    {
        if (cost)
            ++distinct;
        // The test below uses the count before this run, because reserve already includes its
        // perRun bytes: 9 is 5 + 4 and 21 is 17 + 4.
        const int before = pageBytes;
        entries.push_back(static_cast<DWORD>(index));
        // A negative count would turn into a huge unsigned one and wreck the file positions, so it
        // becomes 0.
        charCounts.push_back(static_cast<DWORD>(std::max<LONG>(chars, 0)));
        costs.push_back(cost);
        pageBytes += perRun + cost;
        blockBytes += cost;
        return before + cost + distinct + reserve > 510;
    }
    // Takes the last run back when the page overflows with it; the runs taken back, 0 or 1.
    int Finish()
    {
        // Place stops the loop at a total of 511 or more, but 511 still fits below the count byte,
        // so the last run goes back from 512 on. A lone run stays in any case; otherwise nextEntry
        // would not move and packing would never end.
        if (pageBytes + distinct + 4 <= 511 || entries.size() <= 1)
            return 0;
        pageBytes -= perRun + costs.back();
        blockBytes -= costs.back();
        entries.pop_back();
        charCounts.pop_back();
        costs.pop_back();
        return 1;
    }
};

// File positions of a page's runs: 16-bit characters from start on.
void SetPositions(std::vector<LONG>& fc, LONG start, const std::vector<DWORD>& counts)
{
    // One position more than there are runs, the last being the end of the page's text. Start 1024
    // with counts 1 and 3 gives 1024, 1026, 1032.
    fc.assign(counts.size() + 1, start);
    for (size_t j = 0; j < counts.size(); ++j)
        fc[j + 1] = fc[j] + 2 * static_cast<LONG>(counts[j]);
}

// Places a property block of size bytes on the page, below the blocks placed so far and ending
// before byte limit, on an even offset (a pad byte follows it when needed); its word offset.
BYTE PlaceFromEnd(std::array<BYTE, KVWordFkpBuilder::kPageSize>& page, const std::vector<BYTE>& block,
                  int size, int limit, int& placed, BYTE& pad)
{
    // The entry stores the offset in words, so a block must start on an even byte. With limit 511,
    // a 6-byte first block would start at 505; the pad moves it to 504, word offset 252, and
    // placed becomes 7. A 4-byte block after it starts at 500 with no pad.
    pad = (limit - size - placed) % 2 != 0;
    const int start = limit - size - placed - pad;
    // When size exceeds the block, the bytes beyond its end keep the zeros the page was filled
    // with.
    for (int b = 0; b < size && static_cast<size_t>(b) < block.size(); ++b)
        page[static_cast<size_t>(start + b)] = block[static_cast<size_t>(b)];
    placed += size + pad;
    return static_cast<BYTE>(start / 2);
}

// Lays a page out: the runs' file positions, each run's property block placed once (blockOf
// gives null for a run without one; a run sharing an earlier run's block takes its offset),
// then the FCs, the entries (entry writes run j's with its offset) and the run count.
template <typename BlockOf, typename Shares, typename Entry>
void LayOutRuns(KVWordFkpBuilder& b, std::array<BYTE, KVWordFkpBuilder::kPageSize>& page, BlockOf blockOf,
                Shares shares, size_t entrySize, Entry entry)
{
    const size_t n = b.m_entries.size();
    SetPositions(b.m_fc, b.m_filePosition, b.m_charCounts);
    b.m_shared.assign(n, 0);
    b.m_pad.assign(n, 0);
    // Word offset of each run's block. 0 stands for no block, which is safe from confusion because
    // the start of the page holds file positions.
    std::vector<BYTE> offsets(n, 0);
    page.fill(0);
    int placed = 0;
    for (size_t j = 0; j < n; ++j) {
        int size = 0;
        const std::vector<BYTE>* block = blockOf(j, size);
        if (!block)
            continue;
        // Takes the offset of the first earlier run that has a block and shares it. The sharing
        // rule must agree with the one CountFit used, or more bytes are placed here than were
        // counted.
        for (size_t k = 0; k < j && !b.m_shared[j]; ++k) {
            if (offsets[k] && shares(j, k)) {
                offsets[j] = offsets[k];
                b.m_shared[j] = 1;
            }
        }
        if (!b.m_shared[j])
            offsets[j] = PlaceFromEnd(page, *block, size, 511, placed, b.m_pad[j]);
    }
    // The n + 1 positions come first and the entries follow directly. With three runs the
    // positions fill bytes 0 to 15 and the entries start at byte 16.
    for (size_t j = 0; j <= n; ++j)
        PutLEDWord(page.data() + 4 * j, static_cast<DWORD>(b.m_fc[j]));
    for (size_t j = 0; j < n; ++j)
        entry(j, page.data() + 4 * (n + 1) + entrySize * j, offsets[j]);
    page[KVWordFkpBuilder::kPageSize - 1] = static_cast<BYTE>(n);
    // The next page continues from here, so each counted page must be laid out once and in order.
    b.m_filePosition = b.m_fc[n];
}

} // namespace

// Takes a snapshot of the list's paragraph fields, so the caller must set paraKind, paraAttr, ilfo
// and ilvl before adding the paragraph's characters. The returned reference stays valid as the
// list grows, since each run is allocated separately.
KVWordChpxRun& KVWordChpxList::AddRun(BYTE variant, WORD runKind, WORD attr, DWORD key, LONG picturePosition, LONG)
{
    auto run = std::make_unique<KVWordChpxRun>();
    run->variant = variant;
    run->paraKind = paraKind;
    run->paraAttr = paraAttr;
    run->ilfo = ilfo;
    run->ilvl = ilvl;
    run->runKind = runKind;
    run->attr = attr;
    run->key = key;
    // A lent run keeps its one-byte empty CHPX until KVWordChpxPacker::CountFit copies the real
    // one, which saves rebuilding the same sprms for each character.
    bool lent = false;
    if (!run->IsSpecial()) {
        for (const auto& earlier : m_runs) {
            if (earlier->attr == attr && earlier->variant == variant && (earlier->key & 0xFF) == (key & 0xFF)) {
                lent = true;
                break;
            }
        }
    }
    if (run->IsSpecial())
        BuildSpecialChpx(*run, attr, specialAttr, picturePosition);
    else if (!lent)
        BuildChpxFromAttribute(*run, TextAttOf(m_body, attr));
    m_runs.push_back(std::move(run));
    return *m_runs.back();
}

void KVWordChpxList::BuildPictureChpx(KVWordChpxRun& run, WORD attr, LONG fc) const
{
    std::vector<BYTE> bytes;
    SprmBytes sprms{bytes};
    sprms.Add(0x6A03, static_cast<DWORD>(fc));
    sprms.Add(0x4A30, 16);
    sprms.Add(0x0855, 1);
    if (attr != 0xFFFF) {
        // The attribute's sprms are built into a scratch copy, which keeps the run kind that
        // decides what is written. Its first byte is skipped because it is the copy's own length.
        KVWordChpxRun text = run;
        BuildChpxFromAttribute(text, TextAttOf(m_body, attr));
        bytes.insert(bytes.end(), text.chpx.begin() + 1, text.chpx.end());
    }
    // The length is one byte, so it is capped at 255 and the data is cut to the same count to keep
    // the two in step.
    run.chpx.assign(1, static_cast<BYTE>(std::min<size_t>(bytes.size(), 255)));
    run.chpx.insert(run.chpx.end(), bytes.begin(), bytes.begin() + run.chpx[0]);
}

void KVWordChpxList::BuildSpecialChpx(KVWordChpxRun& run, WORD code, WORD attr, LONG fc)
{
    // The hint flips at each field mark: the first turns it on, the second off. While it is on,
    // BuildChpxFromAttribute adds the hint sprm, so the result depends on runs being added in text
    // order.
    if (code == KVWordChpxRun::kFieldMark)
        hint = hint ? 0 : 1;
    std::vector<BYTE> bytes;
    SprmBytes sprms{bytes};
    switch (code) {
    case KVWordChpxRun::kNoteMark:
        // BuildPictureChpx fills run.chpx itself, so the common ending below must be skipped.
        BuildPictureChpx(run, attr, fc);
        return;
    case KVWordChpxRun::kObject:
    case KVWordChpxRun::kFieldMark:
        sprms.Add(0x6A03, 0);
        sprms.Add(0x0855, 1);
        sprms.Add(0x486D, 0x0400);
        sprms.Add(0x486E, 0x0400);
        sprms.Add(0x0875, 1);
        sprms.Add(0x286F, 1);
        break;
    case KVWordChpxRun::kCellMark:
    case KVWordChpxRun::kStoryEnd:
        // Four zero bytes rather than an empty block: the length byte becomes 4, so the run gets a
        // block on the page and its entry is not 0.
        bytes.assign(4, 0);
        break;
    case KVWordChpxRun::kPicture:
        sprms.Add(0x6A03, static_cast<DWORD>(fc));
        sprms.Add(0x0855, 1);
        break;
    // Codes without a case end up with length 0 and so take no block.
    default:
        break;
    }
    run.chpx.assign(1, static_cast<BYTE>(bytes.size()));
    run.chpx.insert(run.chpx.end(), bytes.begin(), bytes.end());
}

// Nothing comes from the list's current paragraph fields, unlike AddRun; the copy keeps those of
// the run it was made from.
KVWordChpxRun& KVWordChpxList::AddCopy(const KVWordChpxRun& run)
{
    m_runs.push_back(std::make_unique<KVWordChpxRun>(run));
    return *m_runs.back();
}

// Writes sprms mostly where the attribute departs from the default, but the two font faces go out
// for each kind that takes the full set.
void KVWordChpxList::BuildChpxFromAttribute(KVWordChpxRun& run, const KVTextAtt& att) const
{
    std::vector<BYTE> bytes;
    SprmBytes sprms{bytes};
    const WORD kind = run.runKind;
    // Kind 7 and kinds 12 to 14, which include the paragraph mark (13), get at most the size sprm.
    if (kind != 7 && (kind < 12 || kind > 14)) {
        const WORD shape = att.shape;
        if ((shape & 3) == 1)
            sprms.Add(0x2A48, 1);
        else if ((shape & 3) == 2)
            sprms.Add(0x2A48, 2);
        if (shape & 0x0080)
            sprms.Add(0x0838, 1);
        if (shape & 0x0800)
            sprms.Add(0x0839, 1);
        if (shape & 0x1000)
            sprms.Add(0x0837, 1);
        if (shape & 0x2000)
            sprms.Add(0x2A3E, 1);
        if (shape & 0x4000)
            sprms.Add(0x0836, 1);
        if (shape & 0x8000)
            sprms.Add(0x0835, 1);
        // Spacing is a percentage of the character size: 10 at size 200 gives 20.
        if (att.letterSpacing != 0)
            sprms.Add(0x8840, static_cast<WORD>(static_cast<SHORT>(att.letterSpacing * att.sizeLatin / 100)));
        if (att.widthLatin != 100 && att.widthLatin != 0)
            sprms.Add(0x4852, att.widthLatin);
        // This bit swaps the colours: the text takes the background colour, or white without one,
        // and the shading takes the text colour.
        if (shape & 0x0040) {
            sprms.Add(0x6870, att.backgroundOn ? static_cast<DWORD>(att.backColor) : 0xFFFFFFu);
            // Index 0 would mean automatic colour, so a text colour of 0 and a failed match both
            // use 1, giving 1 << 5 = 0x20.
            const BYTE ico = att.textColor ? ColorToIco(static_cast<COLORREF>(att.textColor)) : 1;
            sprms.Add(0x4866, static_cast<WORD>((ico ? ico : 1) << 5));
        } else {
            if (att.textColor != 0)
                sprms.Add(0x6870, static_cast<DWORD>(att.textColor));
            // The background goes out as a palette index in the five bits above the lowest five,
            // so index 7 is written as 0xE0.
            if (att.backgroundOn)
                sprms.Add(0x4866, static_cast<WORD>((ColorToIco(static_cast<COLORREF>(att.backColor)) & 0x1F) << 5));
        }
        sprms.Add(0x4A50, att.faceWide);
        sprms.Add(0x4A4F, att.faceLatin);
        if (hint)
            sprms.Add(0x286F, 1);
    }
    // Size 200 is taken as the default and left out; 240 is written as 24.
    if (att.sizeLatin != 200)
        sprms.Add(0x4A43, static_cast<WORD>(att.sizeLatin / 10));
    run.chpx.assign(1, static_cast<BYTE>(std::min<size_t>(bytes.size(), 255)));
    run.chpx.insert(run.chpx.end(), bytes.begin(), bytes.begin() + run.chpx[0]);
}

namespace {

void AddBrc80(std::vector<BYTE>& out, const KVWordBorder& border)
{
    const DWORD v = PackBrc80(border);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// Writes the low bytes of v, lowest first. With two bytes, a negative value keeps its 16-bit two's
// complement form.
void AddLE(std::vector<BYTE>& out, DWORD v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// The sprms of a table-row end from its prepared row.
void AppendRowSprms(SprmBytes& sprms, KVWordTap& tap)
{
    // Bounds the loops below to the cell arrays, whatever itcMac says.
    const int n = std::min<int>(tap.itcMac, KVWordTap::kMaxCells);
    sprms.Add(0x2416, 1);
    // The outermost table marks its row end with one sprm, nested tables with two others.
    if (tap.itap == 1)
        sprms.Add(0x2417, 1);
    if (tap.itap >= 2) {
        sprms.Add(0x244B, 1);
        sprms.Add(0x244C, 1);
    }
    sprms.Add(0x6649, tap.itap);
    sprms.Add(0x9602, static_cast<WORD>(tap.dxaGapHalf));
    if (tap.fTableHeader)
        sprms.Add(0x3404, 1);
    if (tap.dyaRowHeight != 360)
        sprms.Add(0x9407, static_cast<WORD>(tap.dyaRowHeight));
    for (int i = 0; i < n; ++i) {
        // One merged or marked cell is enough for the row, so the search stops there. Clearing
        // wUnused changes the prepared row, so building from it a second time could give different
        // sprms.
        if (tap.rgtc[i].fVertMerge || tap.rgtc[i].wUnused == 1) {
            sprms.Add(0x3403, 1);
            tap.rgtc[i].wUnused = 0;
            break;
        }
    }
    // The length byte 24 stands for six borders of four bytes, so rgbrcTable has to hold six.
    std::vector<BYTE> op{24};
    for (const KVWordPaddedBorder& b : tap.rgbrcTable)
        AddBrc80(op, b);
    sprms.AddBytes(0xD605, op);

    op.clear();
    // This operation's two-byte length counts one more than the bytes that follow. With 3 cells it
    // is 2 × 5 + 60 = 70, while 1 count byte, 8 bytes of edges and 60 of cells make 69.
    AddLE(op, static_cast<DWORD>(2 * (n + 2) + 20 * n), 2);
    op.push_back(static_cast<BYTE>(n));
    // n cells have n + 1 edges, hence the inclusive bound.
    for (int i = 0; i <= n; ++i)
        AddLE(op, static_cast<WORD>(tap.rgdxaCenterAlt[i]), 2);
    for (int i = 0; i < n; ++i) {
        const KVWordTc& tc = tap.rgtc[i];
        // Each field is masked to its width so a stray value cannot spill into its neighbour. A
        // cell with fVertMerge 1 and vertAlign 1 alone gives 0x20 | 0x80 = 0xA0.
        const WORD flags = static_cast<WORD>((tc.fFirstMerged & 1) | (tc.fMerged & 1) << 1 | (tc.fVertical & 1) << 2 |
                                             (tc.fBackward & 1) << 3 | (tc.fRotateFont & 1) << 4 |
                                             (tc.fVertMerge & 1) << 5 | (tc.fVertRestart & 1) << 6 |
                                             (tc.vertAlign & 3) << 7 | (tc.fUnused & 7) << 9);
        AddLE(op, flags, 2);
        AddLE(op, 0, 2);
        AddBrc80(op, tc.brcTop);
        AddBrc80(op, tc.brcLeft);
        AddBrc80(op, tc.brcBottom);
        AddBrc80(op, tc.brcRight);
    }
    sprms.AddBytes(0xD608, op);

    // Position and distances are written for a row with a nonzero tpc, and a distance of 0 is left
    // out.
    if (tap.tpc != 0) {
        sprms.Add(0x360D, tap.tpc);
        sprms.Add(0x940E, static_cast<WORD>(tap.dxaAbs));
        sprms.Add(0x940F, static_cast<WORD>(tap.dyaAbs));
        const std::pair<WORD, LONG> distances[] = {{0x9410, tap.dxaFromText}, {0x941E, tap.dxaFromTextRight},
                                                   {0x9411, tap.dyaFromText}, {0x941F, tap.dyaFromTextBottom}};
        for (const auto& [sprm, value] : distances) {
            if (value != 0)
                sprms.Add(sprm, static_cast<WORD>(value));
        }
    }

    bool shaded = false;
    // The shading operand lists cells by position, so one cell off the defaults makes the leading
    // cells go out too, plain ones included.
    for (int i = 0; i < n; ++i) {
        const KVWordShading& shd = tap.rgshd[i];
        shaded = shaded || shd.cvFore != KVWordShading::kAuto || shd.cvBack != 0x00FFFFFF || shd.ipat != 0;
    }
    if (shaded) {
        // The operand's length is one byte: 25 cells at most carry their shading.
        const int m = std::min(n, 25);
        op.assign(1, static_cast<BYTE>(10 * m));
        for (int i = 0; i < m; ++i) {
            AddLE(op, tap.rgshd[i].cvFore, 4);
            AddLE(op, tap.rgshd[i].cvBack, 4);
            AddLE(op, tap.rgshd[i].ipat, 2);
        }
        sprms.AddBytes(0xD612, op);
    }
    // Here and in the next operation, 0 and n bound the cells covered, n itself excluded, so the
    // whole row is meant.
    sprms.AddBytes(0xD632, {6, 0, static_cast<BYTE>(n), 0x0A, 3, 0, 0});
    const WORD padding = tap.PaddingDefault(KVWordTap::kLeft);
    sprms.AddBytes(0xD634, {6, 0, static_cast<BYTE>(n), 0x0A, 3, static_cast<BYTE>(padding),
                            static_cast<BYTE>(padding >> 8)});

    // Writes one side of one cell, the range i to i + 1 naming just that cell. A border of type 0
    // writes nothing, not even its colour; a colour of 0 or -1 leaves out the second sprm.
    auto setBrc = [&](int i, BYTE mask, const KVWordBorder& border, LONG colour) {
        if (border.type == 0)
            return;
        // 7 is three bytes of range and side plus the four-byte border. The coloured form below
        // has 11: the same three plus eight.
        std::vector<BYTE> b{7, static_cast<BYTE>(i), static_cast<BYTE>(i + 1), mask};
        AddBrc80(b, border);
        sprms.AddBytes(0xD620, b);
        if (colour != 0 && colour != -1) {
            std::vector<BYTE> c{11, static_cast<BYTE>(i), static_cast<BYTE>(i + 1), mask};
            AddLE(c, static_cast<DWORD>(colour), 4);
            c.push_back(static_cast<BYTE>(border.width));
            c.push_back(static_cast<BYTE>(border.type));
            c.push_back(0);
            c.push_back(0);
            sprms.AddBytes(0xD62F, c);
        }
    };
    for (int i = 0; i < n; ++i) {
        setBrc(i, 0x04, tap.rgtc[i].brcBottom, tap.exportColours[4][i]);
        setBrc(i, 0x08, tap.rgtc[i].brcRight, tap.exportColours[5][i]);
    }
    bool coloured = false;
    for (int set = 0; set < 4; ++set)
        for (int i = 0; i < n; ++i)
            coloured = coloured || (tap.exportColours[set][i] != 0 && tap.exportColours[set][i] != -1);
    // One real colour in any of the four sets makes all four sides go out, with 0 written for a
    // cell whose colour is -1.
    if (coloured) {
        // Top, left, bottom, right; the prepared sets are left, top, right, bottom.
        static constexpr std::pair<WORD, int> kCv[] = {{0xD61A, 1}, {0xD61B, 0}, {0xD61C, 3}, {0xD61D, 2}};
        // The length is one byte: 63 cells take 252 bytes, while 64 would need 256.
        const int m = std::min(n, 63);
        for (const auto& [sprm, set] : kCv) {
            op.assign(1, static_cast<BYTE>(4 * m));
            for (int i = 0; i < m; ++i) {
                const LONG c = tap.exportColours[set][i];
                AddLE(op, c == -1 ? 0u : static_cast<DWORD>(c), 4);
            }
            sprms.AddBytes(sprm, op);
        }
    }
}

} // namespace

KVWordPapxList::~KVWordPapxList() = default;

// Without a list there are no prepared rows, so a row end (kind 5) built this way gets no row
// sprms.
void KVWordPapxRun::BuildPapx(const KVContents* body)
{
    BuildPapx(body, nullptr);
}

void KVWordPapxRun::BuildPapx(const KVContents* body, KVWordPapxList* list)
{
    // The four leading bytes are the zero, the length count and the two-byte style index; the
    // first two are settled at the end, once the size is known.
    std::vector<BYTE> bytes(4, 0);
    // Headers and footers force their own style; other paragraphs keep the istd already set on the
    // run.
    if (paraKind == 19)
        istd = 15;
    else if (paraKind == 20)
        istd = 16;
    bytes[2] = istd;
    SprmBytes sprms{bytes};
    const KVParaAtt att = ParaAttOf(body, paraAttr);
    auto format = [&] {
        // Alignments 1 and 2 trade places in the file's numbering, 3 and 4 stay, and the rest
        // become 0.
        static constexpr BYTE kJc[] = {0, 2, 1, 3, 4};
        const int align = att.GetAlignment();
        sprms.Add(0x2403, align >= 1 && align <= 4 ? kJc[align] : 0);
        if (att.options & 0x80)
            sprms.Add(0x2434, 1);
        // 240 is single spacing, kept when there is no base size. Otherwise the line height is
        // measured against 130% of the base: base 200 at 160% gives 320 / 260 × 240, cut to 295.
        // The exact kind (bit 2) wins over the percentage and is stored negative.
        LONG dyaLine = 240;
        if (lineBase > 0) {
            if (att.spacingKind & 2) {
                dyaLine = -att.lineSpacing;
            } else {
                const double line = (att.spacingKind & 1) ? double(lineBase) * att.lineSpacing / 100
                                                          : double(lineBase) + att.lineSpacing;
                dyaLine = static_cast<LONG>(line / (double(lineBase) * 130 / 100) * 240);
            }
        }
        const bool exact = lineBase > 0 && (att.spacingKind & 2);
        // The high word tells a multiple (1) from an exact height (0). Single spacing becomes
        // 0x100F0, an exact 300 becomes 0xFED4.
        sprms.Add(0x6412, (static_cast<DWORD>(dyaLine) & 0xFFFF) | (exact ? 0u : 0x10000u));
        const LONG first = att.firstIndent;
        if (att.leftIndent != 0) {
            // In the attribute, leftIndent is where the first line starts, while Word wants the
            // left edge of the other lines. With 400 and a first indent of -200 the result is 600;
            // with +200 it is 200. The first line starts at 400 in both cases.
            const LONG left = first < 0 ? att.leftIndent + std::labs(first)
                              : first > 0 ? att.leftIndent - first : att.leftIndent;
            sprms.Add(0x840F, static_cast<WORD>(left));
        }
        if (att.rightIndent != 0)
            sprms.Add(0x840E, static_cast<WORD>(att.rightIndent));
        if (att.spaceBefore != 0)
            sprms.Add(0xA413, att.spaceBefore);
        if (att.spaceAfter != 0)
            sprms.Add(0xA414, att.spaceAfter);
        if (first != 0) {
            sprms.Add(0x8411, static_cast<WORD>(first));
            sprms.Add(0x8460, static_cast<WORD>(first));
        }
    };
    auto tabs = [&] {
        int n = 0;
        // The first position of 0 ends the tab list, even if later slots are filled.
        while (n < KVParaAtt::kMaxTabs && att.tabPos[n] != 0)
            ++n;
        if (n == 0)
            return;
        std::vector<BYTE> operand;
        // Two count bytes, 2n bytes of positions and n descriptors: three tabs give 11.
        operand.push_back(static_cast<BYTE>(3 * n + 2));
        operand.push_back(0); // no deletions
        operand.push_back(static_cast<BYTE>(n));
        for (int i = 0; i < n; ++i) {
            operand.push_back(static_cast<BYTE>(att.tabPos[i]));
            operand.push_back(static_cast<BYTE>(att.tabPos[i] >> 8));
        }
        for (int i = 0; i < n; ++i) {
            const BYTE kind = att.tabKind[i];
            // Tab kinds 1 and 2 trade places as the alignments do. The leader goes in from bit 3
            // up, so kind 1 with a dotted leader is 2 | 1 << 3 = 0x0A.
            const BYTE jc = kind == 1 ? 2 : kind == 2 ? 1 : kind == 3 ? 3 : 0;
            const WORD fill = att.tabFill[i];
            const BYTE tlc = fill == u'-' ? 2 : fill == u'.' ? 1 : fill == u'_' ? 3 : fill == 0xA1A6 ? 4 : 0;
            operand.push_back(static_cast<BYTE>(jc | tlc << 3));
        }
        sprms.AddBytes(0xC60D, operand);
    };
    auto lists = [&] {
        if (ilfo != 0) {
            sprms.Add(0x260A, ilvl);
            sprms.Add(0x460B, ilfo);
        }
    };
    switch (kind) {
    case 2:
    case 3:
        format();
        tabs();
        lists();
        if (paraKind == 15) {
            sprms.Add(0x2416, 1);
            sprms.Add(0x6649, tableDepth);
        }
        break;
    case 4:
        format();
        lists();
        if (paraKind == 15) {
            sprms.Add(0x2416, 1);
            sprms.Add(0x6649, tableDepth);
            // A nested cell ends with an ordinary paragraph mark in the text, so this sprm is what
            // makes it a cell end.
            if (tableDepth > 1)
                sprms.Add(0x244B, 1);
        }
        break;
    case 5:
        lists();
        // Each row end takes the next prepared row, so rows must be in the order in which the row
        // ends are added. Once they run out, a row end carries no row sprms.
        if (list && list->nextRow < list->rows.size()) {
            std::vector<BYTE> row;
            SprmBytes rowSprms{row};
            AppendRowSprms(rowSprms, *list->rows[list->nextRow++]);
            const size_t papxBytes = bytes.size();
            // With no list sprms, papxBytes is 4 and a row of 475 bytes stays (237 words) while
            // one of 476 goes to "Data". Without both buffers the row stays in the PAPX whatever
            // its size.
            if ((row.size() + papxBytes - 4) / 2 > 237 && list->dataItems && list->dataOverflow) {
                // Too long for a page: the row's sprms go to "Data", the PAPX points at them.
                KVWordDataItem item;
                item.offset = list->dataItems->empty() ? 0 : list->dataItems->back().end;
                // The two extra bytes are the length word written ahead of the sprms.
                item.size = static_cast<LONG>(row.size() + 2);
                item.end = item.offset + item.size;
                list->dataItems->push_back(item);
                AddLE(*list->dataOverflow, static_cast<WORD>(row.size()), 2);
                list->dataOverflow->insert(list->dataOverflow->end(), row.begin(), row.end());
                sprms.Add(0x6646, static_cast<DWORD>(item.offset));
                huge = 1;
            } else {
                bytes.insert(bytes.end(), row.begin(), row.end());
                // The row's operations count towards the padding parity below.
                sprms.count += rowSprms.count;
            }
        }
        break;
    case 9:
        sprms.Add(0x2431, 1);
        sprms.Add(0x2434, 1);
        break;
    default: break; // 6, 7, 8: the style only
    }
    // These zeros keep the shortened count below from cutting off sprms. One three-byte sprm makes
    // 7 bytes, padded to 10; the count is 3 and 2 × (3 + 1) = 8 bytes reach the page.
    if (!huge) {
        bytes.push_back(0);
        bytes.push_back(0);
        if (sprms.count % 2)
            bytes.push_back(0);
    }
    if (bytes.size() % 2)
        bytes.push_back(0);
    bytes[0] = 0;
    // A huge PAPX has no trailing zeros, so its whole length counts: 4 bytes plus the six-byte
    // pointer sprm give 4, and all 10 bytes are written.
    const size_t counted = huge ? (bytes.size() - 2) / 2 : (bytes.size() - 4) / 2;
    bytes[1] = static_cast<BYTE>(std::min<size_t>(counted, 255));
    papx = std::move(bytes);
}

bool IsSamePapx(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    if (a.size() < 2 || b.size() < 2 || a[1] != b[1])
        return false;
    // Compares just the bytes that reach the page, so trailing padding makes no difference, and
    // stays within both buffers. Blocks shorter than two bytes never match.
    const size_t n = std::min<size_t>(2 * (a[1] + 1), std::min(a.size(), b.size()));
    return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
}

KVWordPapxRun& KVWordPapxList::AddParagraph(WORD paraAttr, BYTE kind, LONG charCount, LONG lineBase)
{
    auto run = std::make_unique<KVWordPapxRun>();
    run->paraAttr = paraAttr;
    run->kind = kind;
    run->charCount = charCount;
    run->lineBase = lineBase;
    // Passing this list lets a row end take its prepared row and move nextRow on, so adding a
    // paragraph can change the list beyond its new run.
    run->BuildPapx(m_body, this);
    m_runs.push_back(std::move(run));
    return *m_runs.back();
}

KVWordPapxRun& KVWordPapxList::AddParagraph(const KVWordChpxRun& mark, BYTE kind, LONG charCount, LONG lineBase)
{
    auto run = std::make_unique<KVWordPapxRun>();
    run->paraAttr = mark.paraAttr;
    run->paraKind = mark.paraKind;
    run->ilfo = mark.ilfo;
    run->ilvl = mark.ilvl;
    // On a paragraph's last character the low byte of the key holds the table depth.
    run->tableDepth = static_cast<BYTE>(mark.key & 0xFF);
    run->kind = kind;
    run->charCount = charCount;
    run->lineBase = lineBase;
    run->BuildPapx(m_body, this);
    m_runs.push_back(std::move(run));
    return *m_runs.back();
}

// ---- CHPX pages ----

bool KVWordChpxPacker::SharesOnPage(size_t placed, const KVWordChpxRun& run) const
{
    // The same rule as the sharing test in LayOut; change both together, or the counted size no
    // longer matches the page.
    if (run.IsSpecial())
        return false;
    for (size_t k = 0; k < placed; ++k) {
        const KVWordChpxRun& other = m_runs.At(static_cast<int>(m_entries[k]));
        if (!other.IsSpecial() && other.attr == run.attr && other.variant == run.variant && other.chpx[0] != 0)
            return true;
    }
    return false;
}

void KVWordChpxPacker::CountFit(int& nextEntry, int& pageBytes, int& blockBytes)
{
    PageCount page{m_entries, m_charCounts, m_costs, 5, 9, pageBytes, blockBytes};
    int index = std::max(nextEntry, 0);
    const int count = m_runs.Count();
    while (index < count) {
        KVWordChpxRun& run = m_runs.At(index);
        // Fills in the CHPX that AddRun left empty, from the first run in the whole list with the
        // same attribute and variant. Paragraph marks are left out and stay without a block.
        if (run.chpx[0] == 0 && run.runKind != wordrun::kParagraphMark) {
            for (int i = 0; i < count; ++i) {
                const KVWordChpxRun& other = m_runs.At(i);
                if (other.attr == run.attr && other.variant == run.variant && other.chpx[0] != 0) {
                    run.chpx = other.chpx;
                    break;
                }
            }
        }
        // The extra byte is the length byte. A run with no block, or with one already on the page,
        // costs its perRun bytes alone.
        const int cost = run.chpx[0] != 0 && !SharesOnPage(m_entries.size(), run) ? run.chpx[0] + 1 : 0;
        ++index;
        if (page.Place(index - 1, run.charCount, cost))
            break;
    }
    // The run taken back, if any, becomes the first one of the next page.
    nextEntry = index - page.Finish();
}

void KVWordChpxPacker::LayOut(int&, int&)
{
    auto run = [this](size_t j) -> const KVWordChpxRun& { return m_runs.At(static_cast<int>(m_entries[j])); };
    LayOutRuns(
        *this, m_page,
        [&](size_t j, int& size) -> const std::vector<BYTE>* {
            // A length of 0 gives no block, so the run's entry stays 0.
            size = run(j).chpx[0] + 1;
            return run(j).chpx[0] ? &run(j).chpx : nullptr;
        },
        [&](size_t j, size_t k) {
            // Special runs never share, since their blocks can differ, as by picture position,
            // under the same code.
            return !run(j).IsSpecial() && !run(k).IsSpecial() && run(j).attr == run(k).attr &&
                   run(j).variant == run(k).variant;
        },
        1, [](size_t, BYTE* at, BYTE offset) { *at = offset; });
}

// ---- PAPX pages ----

void KVWordPapxPacker::CountFit(int& nextEntry, int& pageBytes, int& blockBytes)
{
    PageCount page{m_entries, m_charCounts, m_costs, 17, 21, pageBytes, blockBytes};
    int index = std::max(nextEntry, 0);
    const int count = m_runs.Count();
    while (index < count) {
        const KVWordPapxRun& run = m_runs.At(index);
        bool same = false;
        // Paragraphs share by the built bytes, not by attribute, so different attributes that
        // encode alike use one block.
        for (DWORD placed : m_entries)
            same = same || IsSamePapx(m_runs.At(static_cast<int>(placed)).papx, run.papx);
        ++index;
        if (page.Place(index - 1, run.charCount, same ? 0 : run.WrittenSize()))
            break;
    }
    nextEntry = index - page.Finish();
}

void KVWordPapxPacker::LayOut(int&, int&)
{
    auto run = [this](size_t j) -> const KVWordPapxRun& { return m_runs.At(static_cast<int>(m_entries[j])); };
    LayOutRuns(
        *this, m_page,
        [&](size_t j, int& size) -> const std::vector<BYTE>* {
            // Each paragraph has a block, if only for its style, so null is never returned here.
            size = run(j).WrittenSize();
            return &run(j).papx;
        },
        [&](size_t j, size_t k) { return IsSamePapx(run(j).papx, run(k).papx); }, 13,
        [&](size_t j, BYTE* at, BYTE offset) {
            // An entry is 13 bytes: the block's word offset and the 12 bytes of phe.
            at[0] = offset;
            std::copy(run(j).phe.begin(), run(j).phe.end(), at + 1);
        });
}
