// The import driver: the converter's life, the fonts and styles of the Word file, and the walk
// over the main story that hands each stretch of text to the character import, the table import
// or the import of framed paragraphs.
#include <algorithm>

#include "docmodel/KVContents.h"
#include "docmodel/KVFontArray.h"
#include "docmodel/KVFrame.h"
#include "docmodel/KVFrameList.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVPage.h"
#include "docmodel/KVPageArray.h"
#include "docmodel/KVParaAttArray.h"
#include "docmodel/KVStyleAtt.h"
#include "docmodel/KVStyleAttArray.h"
#include "docmodel/KVTextAttArray.h"
#include "filters/word/KVWordChp.h"
#include "filters/word/KVWordConverter.h"
#include "filters/word/KVWordField.h"
#include "filters/word/KVWordPropertySets.h"
#include "filters/word/KVWordReader.h"
#include "filters/word/KVWordStshi.h"
#include "filters/word/KVWordStyle.h"
#include "filters/word/KVWordTable.h"

KVWordConverter::KVWordConverter() : body(std::make_unique<KVContents>())
{
    // 180 to the left and right, nothing above and below.
    wrapDistances = RECT{180, 0, 180, 0};
}

KVWordConverter::~KVWordConverter() = default;

// Returns 0 without a reader or without fonts, which makes ImportDocument give up before it
// touches the pages.
int KVWordConverter::ImportFonts()
{
    if (!reader || reader->fonts.empty())
        return 0;
    for (size_t i = 0; i < reader->fonts.size(); ++i) {
        const LOGFONT* font = reader->GetFontInfo(static_cast<int>(i));
        // Skipped fonts shift the ones after them, so an index into m_fonts need not be the file's
        // font number. Fonts are therefore matched by face name, as in ConvertStyle and
        // ImportRuby.
        if (!font || CString(font->lfFaceName) == CString(u"Serif"))
            continue;
        KVFontRecord record{};
        record.logFont = *font;
        body->m_fonts->Add(record);
    }
    return 1;
}

// Fills in everything but the links to other styles. Those are set by ImportStyles once all styles
// exist, since a style may refer to one that comes later.
void KVWordConverter::ConvertStyle(KVStyleAtt& style, const KVWordStyle& wordStyle, WORD number)
{
    style.m_name = wordStyle.name;
    const KVWordChp& chp = wordStyle.props->chp;
    const auto faceOf = [&](int ftc) {
        const LOGFONT* font = reader->GetFontInfo(ftc);
        return font ? CString(font->lfFaceName) : CString();
    };
    style.m_faceWide = faceOf(chp.ftcFE);
    style.m_faceLatin = chp.ftcFE == chp.ftcAscii ? style.m_faceWide : faceOf(chp.ftcAscii);
    style.m_number = number;
    KVParaAtt para;
    para.byte68 = 0;
    ConvertParaProps(para, wordStyle.props->pap);
    style.m_para.att = para;
    KVTextAtt text;
    text.SetDefault();
    ConvertCharProps(text, chp);
    style.m_textAtt = text;
}

// Works in two passes: the first adds the named styles, the second resolves base and next style.
// Without a style sheet header the first pass adds nothing.
void KVWordConverter::ImportStyles()
{
    const size_t count = g_pWordStshi ? g_pWordStshi->cstd : 0;
    for (size_t i = 0; i < count && i < reader->styles.size(); ++i) {
        const KVWordStyle* wordStyle = reader->styles[i].get();
        if (!wordStyle || wordStyle->name.IsEmpty())
            continue;
        KVStyleAtt style;
        // Numbers follow the body's list and not the file's: with two styles present the next one
        // gets 3, however many unnamed ones were skipped. That is why the second pass goes through
        // MapStyleIndex.
        ConvertStyle(style, *wordStyle, static_cast<WORD>(body->m_styles->Count() + 1));
        body->m_styles->AddStyle(style);
    }
    for (int i = 0; i < body->m_styles->Count(); ++i) {
        KVStyleAtt* style = body->m_styles->StyleAt(i);
        if (!style)
            continue;
        const KVWordStyle* wordStyle = reader->FindStyleByName(style->m_name);
        if (!wordStyle)
            continue;
        if (wordStyle->istdBase != KVWordStyle::kNoBase)
            style->m_basedOn = static_cast<WORD>(MapStyleIndex(wordStyle->istdBase));
        style->m_next = static_cast<WORD>(MapStyleIndex(wordStyle->istdNext));
    }
}

// The order matters: the property sets must exist before the first section is copied into
// g_pWordSep, and the pages need that section. Returns 1 only when the whole import went through.
int KVWordConverter::ImportDocument()
{
    if (!reader || !body || !ImportFonts())
        return 0;
    CreateWordPropertySets();
    ImportStyles();
    body->m_bodyPages->RemoveAll();
    body->m_masterPages->RemoveAll();
    if (reader->sections.empty())
        return 0;
    g_pWordSep->CopyFrom(*reader->sections[0]);
    reader->currentSection = 0;
    // Every document has a master page; one from the first section, as a reopened document
    // would otherwise get it.
    if (!AddPage(FALSE, FALSE))
        return 0;
    precompressPages = !HasHeaderFooterStories();
    if (!AddPage(TRUE, FALSE))
        return 0;
    ImportMainText();
    // A document that would need more pages than the limit is damaged: nothing half-made is
    // handed on.
    if (pageLimitReached)
        return 0;
    ImportHeadersFooters();
    FinishPages();
    // Comes last because it matches finished frames to the drawing's shapes, and text, headers and
    // footers may still add frames before this point.
    ReorderAnchoredFrames();
    return 1;
}

// The stories share one run of positions, one after the other. With 1000 characters of main text,
// 50 of footnotes, 30 of headers and no macros or annotations, endnotes start at 1080.
LONG KVWordConverter::EndnoteStart() const
{
    return reader->ccpText + reader->ccpFtn + reader->ccpHdd + reader->ccpMcr + reader->ccpAtn;
}

// Gives 0 for main text, 1 for footnotes, 2 for headers and footers, 3 for endnotes and 4 for the
// rest. With the lengths 1000, 50 and 30, position 1000 is in story 1, 1050 in story 2 and 1080 in
// story 3 if there are endnotes.
int KVWordConverter::StoryOf(LONG cp) const
{
    if (cp < reader->ccpText)
        return 0;
    if (reader->ccpFtn > 0 && cp < reader->ccpText + reader->ccpFtn)
        return 1;
    if (reader->ccpHdd > 0 && cp < reader->ccpText + reader->ccpFtn + reader->ccpHdd)
        return 2;
    const LONG endnotes = EndnoteStart();
    if (reader->ccpEdn > 0 && cp >= endnotes && cp < endnotes + reader->ccpEdn)
        return 3;
    return 4;
}

void KVWordConverter::SaveStory(KVWordStoryState& s) const
{
    // The values go in by position, so their order must match KVWordStoryState. A value added here
    // has to be put back in RestoreStory as well.
    s = KVWordStoryState{largestSize, newParagraph, lineWidth, previousListLevel,
                         previousListOverride, spaceSize, lastSize, usedHeight, lineCounter,
                         paraAtt, widthLimit};
}

void KVWordConverter::RestoreStory(const KVWordStoryState& s)
{
    largestSize = s.largestSize;
    newParagraph = s.newParagraph;
    lineWidth = s.lineWidth;
    previousListLevel = s.previousListLevel;
    previousListOverride = s.previousListOverride;
    spaceSize = s.spaceSize;
    lastSize = s.lastSize;
    usedHeight = s.usedHeight;
    lineCounter = s.lineCounter;
    paraAtt = s.paraAtt;
    widthLimit = s.widthLimit;
}

// Reads at the reader's current place without moving it on; the caller sets currentCp before and
// calls AdvanceText after.
void KVWordConverter::ImportSpan(LONG span, KVLineList* lines)
{
    const std::vector<WCHAR> chars = ReadTextChars(reader->currentFc, span, reader->currentPieceWide);
    // A stream cut short gives fewer characters; the missing ones are not there to import.
    if (!chars.empty())
        ImportRun(currentCp, static_cast<LONG>(chars.size()), lines, chars.data());
}

void KVWordConverter::MoveToNextPageBoundary()
{
    if (pageBodyHeight <= 0 || pageBodyHeight == kLargest)
        return;
    // Always moves forward: with a height of 10000, 12000 becomes 20000, and 20000, already on a
    // boundary, becomes 30000. The sum is made in 64 bits and capped below kLargest, which stands
    // for a page without limit.
    const LONGLONG next = (LONGLONG{usedHeight} / pageBodyHeight + 1) * pageBodyHeight;
    usedHeight = static_cast<LONG>(std::min<LONGLONG>(next, kLargest - 1));
}

// Turns the height used up into new pages, but only at the start of a paragraph. With a height of
// 10000 and 25000 used, full is 1, the loop adds two pages and 5000 remains as used on the last.
// The caller's lines then point to the new page's list.
void KVWordConverter::AddPagesForUsedHeight(KVLineList*& lines)
{
    if (!newParagraph || pageBodyHeight <= 0 || pageBodyHeight == kLargest ||
        usedHeight < pageBodyHeight)
        return;
    const LONG full = (usedHeight - pageBodyHeight) / pageBodyHeight;
    // Kept so that the remainder is taken with the same height as the page count, even if AddPage
    // changes pageBodyHeight.
    const LONG height = pageBodyHeight;
    for (LONG i = 0; i <= full && !pageLimitReached; ++i)
        AddPage(TRUE, FALSE);
    lines = GetFrameLineList();
    usedHeight %= height;
    if (columnBlocks) {
        columnBlocks->pageHoldsBlock = 0;
        columnBlocks->block = 0;
    }
    lineCounter = 0;
}

// Prepares the run at cp and seeks only when the current piece is used up. False means that no
// text can be read there, and the caller must stop.
bool KVWordConverter::BeginTextRun(LONG cp, KVWordTextCursor& cursor, KVWordTextRun& run)
{
    if (reader->charsLeftInPiece <= 0) {
        SeekCp(cp, cursor);
        if (reader->charsLeftInPiece <= 0)
            return false; // no piece holds the position
    }
    run.fc = reader->currentFc;
    run.width = reader->currentPieceWide ? 2 : 1;
    run.end = reader->FindPapxRun(run.fc, reader->currentPiece);
    run.charsLeft = reader->charsLeftInPiece;
    // Properties are built once at the start of a paragraph; further runs of the same paragraph go
    // on using them through g_pWordPap.
    if (newParagraph)
        reader->BuildParagraphProperties(FALSE);
    return true;
}

// Moves the file offset, the rest of the piece and the character position together. Ten wide
// characters add 20 to the offset, take 10 from the piece and add 10 to cp.
void KVWordConverter::AdvanceText(LONG span, LONG& cp)
{
    reader->currentFc += span * (reader->currentPieceWide ? 2 : 1);
    reader->charsLeftInPiece -= span;
    cp += span;
}

namespace {

bool IsFramedParagraph(const KVWordPap& pap)
{
    return (pap.wr == 2 && pap.dcs == 25) || (pap.wr != 0 && pap.istd >= 15 && pap.istd <= 17);
}

} // namespace

// Each round takes one framed paragraph group, one table or one span of text, and moves cp forward
// by at least one. Gives 0 if the start or the note area cannot be set up, -1 if a table fails and
// 1 otherwise, also when the page limit ends the loop early.
int KVWordConverter::ImportStoryText(LONG cp, LONG endCp, KVLineList*& lines, BOOL mainText)
{
    KVWordTextCursor cursor;
    if (!SeekCp(cp, cursor))
        return 0;
    const LONG footnoteEnd = reader->ccpText + reader->ccpFtn;
    const LONG endnoteStart = EndnoteStart();
    while (cp < endCp && !pageLimitReached) {
        KVWordTextRun run;
        if (!BeginTextRun(cp, cursor, run))
            break;
        const LONG runEnd = run.end;
        const int story = StoryOf(cp);
        const KVWordPap& pap = *g_pWordPap;

        // The state flags keep text inside a frame, table or header from starting another frame.
        // If the frame import does not get past cp, the text is imported as ordinary text below,
        // so the loop cannot stand still.
        if (story == 0 && IsFramedParagraph(pap) && !inFrame && !inTable && !headerFlag) {
            inFrame = 1;
            const LONG next = ImportFramedParagraphs(cp, lines);
            inFrame = 0;
            if (next > cp) {
                cp = next;
                // The nested import read text of its own, so the reader is set to the new position
                // before the next run.
                SeekCp(cp, cursor);
                AddPagesForUsedHeight(lines);
                continue;
            }
        }
        if (story == 0 && pap.fInTable == 1 && !inTable && !inFrame) {
            inTable = 1;
            const LONG next = CollectTableRows(cp, runEnd, 1, nullptr);
            if (next < 0) {
                inTable = 0;
                return -1;
            }
            KVFrame* table = FlushPendingTable(lines, nullptr);
            // Only a table placed in the text uses up height on the page; an anchored one leaves
            // the text flow as it is.
            if (table && table->IsPlacedInText())
                usedHeight = static_cast<LONG>(std::min<LONGLONG>(LONGLONG{usedHeight} + table->GetHeight(FALSE), kLargest - 1));
            if (pendingAnchor) {
                auto* line = new KVLine;
                // The line takes over the nodes; release keeps pendingAnchor from deleting them
                // too and leaves it empty for the next table.
                line->m_pNodes = pendingAnchor.release();
                line->m_flags[2] |= 0x03;
                lines->AddTail(line);
            }
            inTable = 0;
            if (next > cp) {
                cp = next;
                SeekCp(cp, cursor);
                // Text after a table begins a paragraph: BeginTextRun then builds its properties
                // anew, and AddPagesForUsedHeight, which acts only at a paragraph start, can add
                // pages for the table's height.
                newParagraph = 1;
                AddPagesForUsedHeight(lines);
                continue;
            }
        }

        LONG span = run.Span();
        span = std::clamp<LONG>(span, 1, reader->charsLeftInPiece);
        // A span never crosses from one story into the next.
        const LONG storyEnd = story == 0   ? reader->ccpText
                              : story == 1 ? footnoteEnd
                              : story == 3 ? endnoteStart + reader->ccpEdn
                                           : endCp;
        // At least one character is taken so that the loop advances. A run of 40 characters at
        // position 990 in a main text of 1000 is cut to 10.
        span = std::clamp<LONG>(std::min(span, storyEnd - cp), 1, endCp - cp);
        bool import = true;
        // In the main walk only main text, footnotes and endnotes are imported. Other stories are
        // stepped over, and ImportDocument has headers and footers imported afterwards.
        if (mainText) {
            if (story == 1) {
                // The note area is made once, at the first footnote position. kLargest switches
                // page breaking off for the notes.
                if (cp == reader->ccpText) {
                    if (!CreateNoteArea())
                        return 0;
                    pageBodyHeight = kLargest;
                    lines = GetFrameLineList();
                    lineCounter = 0;
                }
                // The last character of the story is not imported. With footnotes from 1000 to
                // 1050, a span reaching the end is cut to stop at 1049; at 1049 itself the span
                // would be 0, so one character is stepped over instead.
                if (cp + span >= footnoteEnd) {
                    span = std::max<LONG>(footnoteEnd - 1 - cp, 0);
                    if (span == 0) {
                        span = 1;
                        import = false;
                    }
                }
            } else if (story == 3) {
                // Endnotes go on in the first frame of the last body page, after the lines it
                // already holds.
                if (cp == endnoteStart && body->m_bodyPages->GetSize() > 0) {
                    currentPage = body->m_bodyPages->GetAt(body->m_bodyPages->GetSize() - 1);
                    currentFrame = currentPage->m_bodyList->GetHead();
                    lines = GetFrameLineList();
                    lineCounter = lines ? lines->GetCount() : 0;
                }
                const LONG end = endnoteStart + reader->ccpEdn;
                if (cp + span >= end) {
                    span = std::max<LONG>(end - 1 - cp, 0);
                    if (span == 0) {
                        span = 1;
                        import = false;
                    }
                }
            } else if (story != 0) {
                import = false;
            }
        }
        if (import && lines) {
            currentCp = cp;
            ImportSpan(span, lines);
            // A continuous section may have moved the text on into a new column block.
            if (currentFrame && currentFrame->GetLineList() && currentFrame->GetLineList() != lines &&
                story == 0) {
                lines = currentFrame->GetLineList();
                lineCounter = lines->GetCount();
            }
        }
        AdvanceText(span, cp);
        if (story == 0 || story == 3 || !mainText)
            AddPagesForUsedHeight(lines);
    }
    return 1;
}

void KVWordConverter::ImportMainText()
{
    // Piece positions include the end of the last piece, so fewer than two entries mean no text.
    // The last entry ends the walk, which takes it through all stories and not just the main text.
    if (reader->pieceCps.size() < 2)
        return;
    KVLineList* lines = GetFrameLineList();
    if (!lines)
        return;
    ImportStoryText(0, reader->pieceCps.back(), lines, TRUE);
}
