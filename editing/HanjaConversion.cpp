/*
 * Converts Korean text between Hangul and Hanja at the caret or over a block, using a dictionary
 * library bound at run time. OnHanjaConvert binds that library, then RunHanjaConversion chooses a
 * path for one character, one word or a longer stretch. The paths walk nodes as flow-ordered
 * places and edit through ReplaceRun, which lays the text out again and returns the place after
 * the new text. Library pointers, candidates, options and the current context share one
 * process-wide state, so binding must precede the paths that call those pointers untested. During
 * a block walk, word replacements leave a resume place there instead of moving the caret.
 */
#include "editing/HanjaConversion.h"

#include <algorithm>
#include <string>

#include "docmodel/ActiveDocument.h"
#include "docmodel/CKivDoc.h"
#include "docmodel/KVCaret.h"
#include "docmodel/KVCharNodeArray.h"
#include "docmodel/KVKivOp.h"
#include "docmodel/KVLine.h"
#include "docmodel/KVLineList.h"
#include "docmodel/KVTextAttArray.h"
#include "docmodel/KVTextPos.h"
#include "docmodel/KVTextPosInfo.h"
#include "docmodel/KVUndoManager.h"
#include "docmodel/LineHolder.h"
#include "docmodel/TextFlow.h"
#include "platform/base/CodePage.h"
#include "platform/base/DynamicLibrary.h"
#include "platform/ideodic/Ideodic.h"
#include "platform/ui/MessageBox.h"

namespace {
constexpr int kCandidates = 12;
// One unit more than kMaxWord, so a row can hold eight characters and a closing zero.
constexpr int kCandidateWidth = 9;
constexpr int kMaxWord = 8;
constexpr const char16_t* kLibraryMissing = u"한자 사전 라이브러리를 불러올 수 없습니다.";
constexpr const char16_t* kNoWordQuestion = u"해당 한자 단어가 없습니다.\n한자 단어를 등록하시겠습니까?";

// The process-wide conversion state.
struct HanjaState {
    HMODULE module = nullptr;
    BOOL bound = FALSE;
    PFN_IsHanguel isHanguel = nullptr;
    PFN_IsHanja isHanja = nullptr;
    PFN_IsExtHanja isExtHanja = nullptr;
    PFN_KivStringToScrString kivToScr = nullptr;
    PFN_ScrStringToKivString scrToKiv = nullptr;
    PFN_GetHanjaCount getHanjaCount = nullptr;
    PFN_GetHanjaWordArray getWordArray = nullptr;
    PFN_GetHanjaWordArray getWordSortedArray = nullptr;
    PFN_KivHanjaToKivHanguel hanjaToHangul = nullptr;
    PFN_HJCSelDlg charDialog = nullptr;
    PFN_HJWSelDlg wordDialog = nullptr;
    PFN_HJWOptDlg optionDialog = nullptr;
    PFN_HGWInDlg registerDialog = nullptr;
    PFN_GetAbbrWord getAbbrWord = nullptr;
    PFN_AbbrDlg phraseDialog = nullptr;
    PFN_Unused unused[5] = {};
    // A flat table of 12 rows by 9 units. Both dimensions are passed to the library with it, and
    // row 0 starts at the first element.
    WCHAR candidates[kCandidates * kCandidateWidth] = {};
    int32_t candidateCount = 0;
    int chosenIndex = 0;
    int format = hanja_format::kHanjaOnly;
    int32_t toHangul = 0;
    // RunHanjaConversion does not reset these, so choices made in a dialog carry over to the next
    // command until the library binding is reset.
    ideodic::Options options;
    // While set, ReplaceWordWithHanja and ReplaceWordWithHangul record where to go on in
    // resumeLine and resumeOffset and leave the caret alone.
    BOOL blockWalk = FALSE;
    KVLine* resumeLine = nullptr;
    int resumeOffset = 0;
    KVKivOp* context = nullptr;
};
HanjaState& State()
{
    static HanjaState state;
    return state;
}

template <class T> void Bind(T& slot, const char* name)
{
    // A name the library does not export gives a null slot, which BindHanjaLibrary checks for
    // afterwards. The cast is unchecked, so the slot's type must match the exported function's
    // signature.
    slot = reinterpret_cast<T>(GetProcAddress(State().module, name));
}

bool IsHangulSyllable(WORD c) { return c >= 0xAC00 && c <= 0xD7A3; }
bool IsHangulLetter(WORD c) { return c >= 0x3130 && c <= 0x318F; }
bool IsIdeograph(WORD c) { return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FAF) || (c >= 0xF900 && c <= 0xFAFF); }

CKivDoc* Document()
{
    HanjaState& s = State();
    // The running command's document wins over the active one, so an edit stays in the document
    // the command was started for.
    if (s.context && s.context->m_document)
        return s.context->m_document;
    return GetActiveKivDoc();
}
KVCaret* Caret()
{
    CKivDoc* doc = Document();
    return doc ? doc->GetCaret() : nullptr;
}

bool IsRubyNode(const KVCharNode& node)
{
    CKivDoc* doc = Document();
    if (!doc || !doc->m_textAtts)
        return false;
    const KVTextAtt& att = doc->m_textAtts->GetAttOrDefault(node.attIndex);
    // Either of the two low flag bits is enough. With no document or attribute table the answer is
    // false, and the node is treated as ordinary text.
    return (att.rubyFlags & 0x3) != 0;
}

bool IsAnyHanja(WORD code)
{
    HanjaState& s = State();
    // The null tests make this false for any code before the library is bound, so callers can ask
    // without binding first.
    return (s.isHanja && s.isHanja(code)) || (s.isExtHanja && s.isExtHanja(code, 0));
}

// A place in the text; the end of a line names the next line's start.
struct Place {
    KVLine* line = nullptr;
    int offset = 0;
};
Place Normalize(Place p)
{
    // Moves past exhausted and empty lines. For a line of 10 nodes, offset 10 becomes offset 0 of
    // the next line. It does not leave the line holder, so on the holder's last line the offset
    // stays equal to the node count.
    while (p.line && p.offset >= p.line->GetNodeCount()) {
        KVLine* next = GetNextLineInFlow(p.line);
        if (!next || LineHolder(next) != LineHolder(p.line))
            break;
        p = {next, 0};
    }
    return p;
}
bool SamePlace(Place a, Place b)
{
    a = Normalize(a);
    b = Normalize(b);
    return a.line == b.line && a.offset == b.offset;
}
// The places of the nodes from a to b in flow order.
std::vector<Place> PlacesBetween(Place a, Place b)
{
    // The end is exclusive. An end of {nullptr, 0} matches no line, so the walk then runs to the
    // end of the line holder; callers use this to list everything after a place. The guard bounds
    // the loop at a million steps.
    std::vector<Place> out;
    Place p = Normalize(a);
    const Place end = Normalize(b);
    for (int guard = 0; p.line && guard < 1000000; ++guard) {
        if (p.line == end.line && p.offset >= end.offset)
            break;
        if (p.offset >= p.line->GetNodeCount()) {
            KVLine* next = GetNextLineInFlow(p.line);
            if (!next || LineHolder(next) != LineHolder(p.line))
                break;
            p = {next, 0};
            continue;
        }
        out.push_back(p);
        ++p.offset;
    }
    return out;
}
const KVCharNode* NodeAt(Place p) { return p.line ? p.line->GetNode(p.offset) : nullptr; }

Place Relaid(CKivDoc* doc, Place at);

// Replaces count characters from the place by the nodes, with undo as one step; the caret is
// left after the replacement and the text laid out again. The place after it.
Place ReplaceRun(Place at, int count, const KVCharNodeArray& nodes)
{
    CKivDoc* doc = Document();
    if (!doc)
        return at;
    // Without this, a place at the end of a line would fail the one-line test below although the
    // whole word stands at the start of the next line.
    at = Normalize(at);
    if (at.line && at.offset + count <= at.line->GetNodeCount()) {
        // The usual case, a word within one line: one replacement record.
        doc->ReplaceNodes(at.line, at.offset, count, &nodes, TRUE, FALSE);
        // Steps over the new text before layout, while the line and offset still describe it.
        // Replacing 2 characters at offset 3 with 6 nodes gives offset 9.
        at.offset += nodes.Count();
        return Relaid(doc, at);
    }
    KVUndoManager* undo = doc->GetUndoManager();
    // Grouping joins the single deletions and insertions below into one undo step. The previous
    // setting is kept so that an enclosing group continues afterwards.
    const int previous = undo ? undo->SetGrouping(1) : 0;
    // The offset stays put because each deletion pulls the following text towards it. When the
    // line runs out, Normalize moves on to the next line; the loop ends early if the holder has no
    // more nodes.
    for (int left = count; left > 0 && at.line;) {
        at = Normalize(at);
        if (at.offset >= at.line->GetNodeCount())
            break;
        doc->DeleteNodes(at.line, at.offset, 1, 1, 1);
        at.line->MarkForLayout();
        --left;
    }
    for (int i = 0; i < nodes.Count(); ++i) {
        doc->InsertNode(at.line, at.offset, nodes.GetAt(i), 1);
        ++at.offset;
    }
    if (undo)
        undo->SetGrouping(previous);
    return Relaid(doc, at);
}

// Lays the replaced line out again; the place after the replacement as it is afterwards.
Place Relaid(CKivDoc* doc, Place at)
{
    KVTextPosInfo info;
    // The position must be recorded before the layout, which can move text to other lines and
    // leave the old line and offset pointing elsewhere. If it cannot be recorded or resolved, the
    // old place is returned.
    const BOOL remembered = info.Set(doc, LineHolder(at.line), at.line, at.offset);
    doc->RelayoutAfterEdit(at.line, at.line, edit_kind::kEither, 7, State().context);
    KVTextPos place;
    if (remembered && info.Resolve(doc, &place, 0) && place.m_line)
        at = {place.m_line, place.m_offset};
    return at;
}

KVCharNodeArray BuildNodes(const std::u16string& codes, WORD attIndex)
{
    // All the new nodes get the same attribute index, so a replacement such as reading plus
    // bracketed Hanja has one uniform look.
    KVCharNodeArray nodes;
    for (char16_t c : codes)
        nodes.Add(KVCharNode{node_kind::kText, 0, attIndex, c});
    NormalizeExtHanjaNodes(&nodes);
    return nodes;
}

std::u16string Readings(const std::u16string& hanja)
{
    // Works on a copy and converts in place, so the result has the same length and characters that
    // are not Hanja pass through unchanged.
    std::u16string out(hanja);
    HanjaToHangulBuffer(out.data(), static_cast<int>(out.size()));
    return out;
}

std::u16string Formatted(const std::u16string& hanja, const std::u16string& reading, int format)
{
    // For 韓國 with the reading 한국 the first case gives 한국(韓國) and the second 韓國(한국). Any other
    // format value gives the Hanja alone.
    switch (format) {
    case hanja_format::kReadingThenHanja: return reading + u"(" + hanja + u")";
    case hanja_format::kHanjaThenReading: return hanja + u"(" + reading + u")";
    default: return hanja;
    }
}

void EndBlock(KVCaret* caret, Place at)
{
    if (!caret)
        return;
    // A place without a line means that nothing was replaced: the caret stays where it is and only
    // leaves block mode.
    if (at.line)
        caret->SetPos(at.line, at.offset, caret_mode::kCaret);
    else
        caret->m_mode = caret_mode::kCaret;
    caret->m_anchorLine = nullptr;
    caret->Update();
}

// A single character: a Hanja becomes its reading, a Hangul syllable the Hanja the user picks.
void ConvertSingleChar(Place at)
{
    const KVCharNode* node = NodeAt(Normalize(at));
    KVCaret* caret = Caret();
    if (!node || !IsConvertibleNode(*node, FALSE)) {
        return;
    }
    WORD code = GetConvertibleCode(*node, FALSE);
    WORD replacement = 0;
    if (IsAnyHanja(code))
        replacement = HanjaToHangulChar(code);
    else if (IsHangulSyllable(code) && ChooseHanjaForChar(&code))
        replacement = code;
    // Zero covers a character of neither class, a cancelled choice and a Hanja for which no
    // reading came back. The block is ended and the text stays untouched.
    if (!replacement) {
        EndBlock(caret, {});
        return;
    }
    Place after = ReplaceRun(at, 1, BuildNodes(std::u16string(1, replacement), node->attIndex));
    // The caret moves on unless it stands before the paragraph mark.
    if (const KVCharNode* next = NodeAt(Normalize(after)); next && next->IsLineFeed())
        after = Normalize(after);
    EndBlock(caret, after);
}
}  // namespace

CString& HanjaLibraryName()
{
    // Returned by reference, so a caller can set another name. It takes effect at the next
    // LoadLibrary, which happens only while no module is held.
    static CString name(u"Ideodic.dll");
    return name;
}

void ResetHanjaLibraryBinding()
{
    HanjaState& s = State();
    if (s.module)
        FreeLibrary(s.module);
    // The function pointers lead into the freed module, so they must go with it. Candidates,
    // options and the stored context are cleared too.
    s = HanjaState{};
}

BOOL BindHanjaLibrary()
{
    HanjaState& s = State();
    if (s.bound)
        return TRUE;
    // A module kept from an earlier attempt that lacked entry points is used again, so the names
    // are looked up anew without a second load.
    if (!s.module)
        s.module = LoadLibrary(HanjaLibraryName());
    if (!s.module) {
        AfxMessageBox(kLibraryMissing, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    Bind(s.isHanguel, "IsHanguel");
    Bind(s.isHanja, "IsHanja");
    Bind(s.isExtHanja, "IsExtHanja");
    Bind(s.kivToScr, "KivStringToScrString");
    Bind(s.scrToKiv, "ScrStringToKivString");
    Bind(s.getHanjaCount, "GetHanjaCount");
    Bind(s.getWordArray, "GetHanjaWordArray");
    Bind(s.getWordSortedArray, "GetHanjaWordSortedArray");
    Bind(s.hanjaToHangul, "KivHanjaToKivHanguel");
    Bind(s.charDialog, "HJCSelDlg");
    Bind(s.wordDialog, "HJWSelDlg");
    Bind(s.optionDialog, "HJWOptDlg");
    Bind(s.registerDialog, "HGWInDlg");
    Bind(s.getAbbrWord, "GetAbbrWord");
    Bind(s.phraseDialog, "AbbrDlg");
    const char* unused[] = {"HangeulToHanja", "HangeulToSortedHanja", "SetHanjaPriority", "IsSJISW", "IsGBKW"};
    for (int i = 0; i < 5; ++i)
        Bind(s.unused[i], unused[i]);
    // Entry points the commands call cannot be missing: a library without them is not bound.
    if (!s.isHanguel || !s.isHanja || !s.isExtHanja || !s.getWordArray || !s.hanjaToHangul || !s.charDialog ||
        !s.wordDialog || !s.optionDialog || !s.registerDialog || !s.phraseDialog || !s.kivToScr) {
        AfxMessageBox(kLibraryMissing, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    // Set only after the required pointers have been checked, since a later call returns at once
    // on this flag. Pointers outside that check can still be null.
    s.bound = TRUE;
    return TRUE;
}

BOOL HanjaIsHangul(WORD code) { return State().isHanguel && State().isHanguel(code) ? TRUE : FALSE; }
BOOL HanjaIsHanja(WORD code) { return IsAnyHanja(code) ? TRUE : FALSE; }

BOOL IsConvertibleNode(const KVCharNode& node, BOOL withOverlapped)
{
    return node.kind == node_kind::kText || (withOverlapped && node.kind == node_kind::kSecondCode);
}

WORD GetConvertibleCode(const KVCharNode& node, BOOL spaceForOthers)
{
    if (node.kind == node_kind::kText)
        return node.Code();
    if (node.kind == node_kind::kSecondCode)
        return node.SecondCode();
    // With spaceForOthers a node of another kind counts as a space, which keeps one code per node.
    // Otherwise zero tells the caller to pass over it.
    return spaceForOthers ? 32 : 0;
}

WORD HanjaToHangulChar(WORD code)
{
    if (!BindHanjaLibrary())
        return 0;
    // The library writes a 32-bit value, of which the low 16 bits are returned. Zero means no
    // reading, and is also the answer when the library cannot be bound.
    int32_t reading = 0;
    State().hanjaToHangul(code, &reading);
    return static_cast<WORD>(reading);
}

int HanjaToHangulBuffer(WCHAR* codes, int count)
{
    HanjaState& s = State();
    for (int i = 0; codes && i < count; ++i) {
        if (s.isHanja && s.isHanja(codes[i])) {
            codes[i] = HanjaToHangulChar(codes[i]);
        } else if (s.isExtHanja && s.isExtHanja(codes[i], 0)) {
            // Starts from the character itself, so it stays as it is if the library writes no
            // reading.
            int32_t reading = codes[i];
            s.hanjaToHangul(codes[i], &reading);
            codes[i] = static_cast<WCHAR>(reading);
        }
    }
    return 1;
}

BOOL ChooseHanjaForChar(WORD* code)
{
    HanjaState& s = State();
    if (!code || !s.charDialog || !IsHangulSyllable(*code))
        return FALSE;
    // The caller's code is overwritten only after a successful choice; on cancel or a zero result
    // it keeps the Hangul syllable.
    int32_t chosen = 0;
    if (!s.charDialog(*code, &chosen, 0) || !chosen)
        return FALSE;
    *code = static_cast<WORD>(chosen);
    return TRUE;
}

void NormalizeExtHanjaNodes(KVCharNodeArray* nodes)
{
    HanjaState& s = State();
    for (int i = 0; nodes && s.isExtHanja && i < nodes->Count(); ++i) {
        KVCharNode& node = nodes->GetAt(i);
        // Kinds other than text and second-code nodes give zero here and are left alone. A
        // matching node is rebuilt as a plain text node with the same attribute index.
        const WORD code = GetConvertibleCode(node, FALSE);
        if (code && s.isExtHanja(code, 0))
            node = KVCharNode{node_kind::kText, 0, node.attIndex, code};
    }
}

WORD GetNodeAttrIndex(KVLine* line, int offset)
{
    const KVCharNode* node = line ? line->GetNode(offset) : nullptr;
    return node && node->IsTextCarrying() ? node->attIndex : 0;
}

WORD CharToCp949(WORD code)
{
    const std::string bytes = Utf16ToCp949(std::u16string(1, static_cast<char16_t>(code)));
    // Packs the lead byte high: 가 (U+AC00) becomes B0 A1 and so 0xB0A1. The BYTE casts prevent
    // sign extension of bytes from 0x80 up. A one-byte character keeps its value, and any other
    // length gives zero.
    if (bytes.size() == 2)
        return static_cast<WORD>((static_cast<BYTE>(bytes[0]) << 8) | static_cast<BYTE>(bytes[1]));
    return bytes.size() == 1 ? static_cast<BYTE>(bytes[0]) : 0;
}

BOOL RangeHasSeparator(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset)
{
    for (Place p : PlacesBetween({startLine, startOffset}, {endLine, endOffset})) {
        const KVCharNode* node = NodeAt(p);
        // Ruby nodes are passed over, so a separator inside ruby text does not turn a single word
        // into a longer stretch.
        if (!node || IsRubyNode(*node))
            continue;
        if (node->IsWordSeparator(FALSE) || node->IsLineFeed())
            return TRUE;
    }
    return FALSE;
}

WORD FirstConvertibleChar(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset)
{
    for (Place p : PlacesBetween({startLine, startOffset}, {endLine, endOffset})) {
        const KVCharNode* node = NodeAt(p);
        if (!node || node->kind != node_kind::kText || IsRubyNode(*node))
            continue;
        const WORD c = node->Code();
        // Tests fixed Unicode ranges rather than the library. RunHanjaConversion uses the
        // character found to preset the direction, and takes zero as nothing to convert.
        if (IsHangulSyllable(c) || IsHangulLetter(c) || IsIdeograph(c))
            return c;
    }
    return 0;
}

void ConvertRangeToHangul(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset)
{
    // Front to back, one character at a time: each replacement keeps the length, and the place
    // after it is found anew once the line is laid out again.
    int left = static_cast<int>(PlacesBetween({startLine, startOffset}, {endLine, endOffset}).size());
    Place at{startLine, startOffset};
    Place last = at;
    while (left > 0) {
        // The list is rebuilt after each replacement because layout may have moved the lines. It
        // runs to the end of the holder, and left limits how much of it belongs to the range.
        const std::vector<Place> places = PlacesBetween(at, {nullptr, 0});
        const size_t limit = std::min(places.size(), static_cast<size_t>(left));
        size_t i = 0;
        for (; i < limit; ++i) {
            const KVCharNode* node = NodeAt(places[i]);
            if (node && IsConvertibleNode(*node, TRUE) && !IsRubyNode(*node) &&
                IsAnyHanja(GetConvertibleCode(*node, FALSE)))
                break;
        }
        if (i == limit) {
            // No Hanja remain, so the caret goes just behind the last character of the range.
            if (limit > 0)
                last = {places[limit - 1].line, places[limit - 1].offset + 1};
            break;
        }
        const KVCharNode* node = NodeAt(places[i]);
        WCHAR code = GetConvertibleCode(*node, FALSE);
        HanjaToHangulBuffer(&code, 1);
        at = ReplaceRun(places[i], 1, BuildNodes(std::u16string(1, code), node->attIndex));
        last = at;
        // Counts the characters passed over plus the one replaced. With 5 left and a Hanja at
        // index 2, 3 are used up and 2 remain.
        left -= static_cast<int>(i) + 1;
    }
    EndBlock(Caret(), last);
}

BOOL ReplaceWordWithHanja(KVLine* line, int offset, int length, int format, const WCHAR* chosen)
{
    if (!line || !chosen || length <= 0)
        return FALSE;
    // The dictionary word may be shorter than the replaced run, so the shorter of the two lengths
    // counts. Chosen must be zero-terminated, as its own length is measured here.
    const std::u16string hanja(chosen, std::min<size_t>(static_cast<size_t>(length), std::u16string(chosen).size()));
    const std::u16string text = Formatted(hanja, Readings(hanja), format);
    // The attribute index is read from the first replaced character before the edit removes it,
    // and is given to the whole new text.
    const Place after = ReplaceRun({line, offset}, length, BuildNodes(text, GetNodeAttrIndex(line, offset)));
    HanjaState& s = State();
    if (s.blockWalk) {
        s.resumeLine = after.line;
        s.resumeOffset = after.offset;
    } else if (KVCaret* caret = Caret()) {
        EndBlock(caret, after);
    }
    return TRUE;
}

BOOL ReplaceWordWithHangul(KVLine* line, int offset, int length, int format, const WCHAR* codes)
{
    if (!line || !codes || length <= 0)
        return FALSE;
    // Reads exactly length units without looking for a terminator, so the buffer must hold at
    // least that many.
    const std::u16string hanja(codes, static_cast<size_t>(length));
    // Formatted would return the bare Hanja for kHanjaOnly, so that format is handled here and
    // means the reading alone.
    const std::u16string text = format == hanja_format::kHanjaOnly ? Readings(hanja)
                                                                    : Formatted(hanja, Readings(hanja), format);
    const Place after = ReplaceRun({line, offset}, length, BuildNodes(text, GetNodeAttrIndex(line, offset)));
    HanjaState& s = State();
    if (s.blockWalk) {
        s.resumeLine = after.line;
        s.resumeOffset = after.offset;
    } else {
        EndBlock(Caret(), after);
    }
    return TRUE;
}

int ConvertWordWithDialog(KVLine* startLine, int startOffset, KVLine* /*endLine*/, int /*endOffset*/, int length,
                          const WORD* codes)
{
    // Returns the number of characters replaced, 0 when no dictionary word fits, -1 to stop the
    // walk and -2 when the user skips. The codes are CP949 values, at most kMaxWord of them, and
    // the library must already be bound.
    HanjaState& s = State();
    if (!codes || length < 2)
        return 0;
    int part = length;
    // Looks for the longest prefix the dictionary knows: five syllables are tried as 5, 4, 3 and
    // then 2. The zeroed buffer keeps each shorter prefix terminated.
    for (; part >= 2; --part) {
        WCHAR word[kMaxWord + 1] = {};
        std::copy(codes, codes + part, word);
        s.candidateCount = 0;
        const int found = s.getWordArray(word, s.candidates, kCandidates, kCandidateWidth, &s.candidateCount, 0, 0);
        if (found < 0)
            return -1;
        if (found > 0 && s.candidateCount > 0)
            break;
    }
    if (part < 2)
        return 0;
    // The part is shown as the block while the user chooses.
    const std::vector<Place> places = PlacesBetween({startLine, startOffset}, {nullptr, 0});
    if (places.size() < static_cast<size_t>(part))
        return -1;
    Place partEnd = places[static_cast<size_t>(part) - 1];
    // One past the last character, still on that character's line, so the block does not reach
    // onto the next line when the word ends a line.
    partEnd.offset += 1;
    KVCaret* caret = Caret();
    if (caret) {
        caret->SetAnchor(startLine, startOffset);
        caret->SetPos(partEnd.line, partEnd.offset, caret_mode::kBlock);
        caret->SetAnchor(startLine, startOffset);
        caret->Update();
        if (caret->m_context)
            caret->m_context->ScrollToTextPos(partEnd.line, partEnd.offset, 0, 0);
    }
    // The dialog takes Unicode text while codes holds CP949 values, so the syllables are read
    // again from the document.
    std::u16string hangul;
    for (Place p : std::vector<Place>(places.begin(), places.begin() + part))
        hangul.push_back(static_cast<char16_t>(GetConvertibleCode(*NodeAt(p), FALSE)));
    // Set before the dialog so that a skip also leaves a place to go on from. A replacement during
    // a block walk overwrites it with the place after the new text.
    s.resumeLine = partEnd.line;
    s.resumeOffset = partEnd.offset;
    WCHAR chosen[kCandidateWidth] = {};
    int32_t format = hanja_format::kHanjaOnly;
    int answer;
    // With this option a lone candidate is taken without asking. Its row is converted in place by
    // the library and inserted as Hanja only.
    if ((s.options.flags & ideodic::kTakeSingleCandidate) && s.candidateCount == 1) {
        std::copy(s.candidates, s.candidates + kCandidateWidth, chosen);
        s.kivToScr(chosen, chosen, 0);
        answer = ideodic::kChosen;
    } else {
        answer = s.wordDialog(hangul.c_str(), chosen, &format, s.candidates, kCandidateWidth, s.candidateCount, 0, 0,
                              &s.options);
    }
    if (answer == ideodic::kChosen) {
        s.format = format;
        ReplaceWordWithHanja(startLine, startOffset, part, format, chosen);
        return part;
    }
    if (answer == ideodic::kSkipped)
        return -2;
    if (answer == ideodic::kCancelled)
        return -1;
    return 0;
}

int ConvertBlockToHanja(KVLine* startLine, int startOffset, KVLine* endLine, int endOffset)
{
    HanjaState& s = State();
    KVCaret* caret = Caret();
    if (caret) {
        caret->m_mode = caret_mode::kCaret;
        caret->RedrawBlock();
    }
    // From here word replacements report through the resume fields. The caret is set once, after
    // the walk.
    s.blockWalk = TRUE;
    int result = 0;
    // The walk counts the characters left to look at, since replacements move the block's end.
    std::vector<Place> places = PlacesBetween({startLine, startOffset}, {endLine, endOffset});
    int left = static_cast<int>(places.size());
    Place at = {startLine, startOffset};
    Place lastAfter{};
    while (left > 0) {
        places = PlacesBetween(at, {nullptr, 0});
        if (places.empty())
            break;
        std::vector<WORD> word;
        size_t i = 0;
        // Gathers consecutive Hangul syllables, stopping at ruby, at another character, at eight
        // syllables or at the end of the block. In each case i equals the number gathered.
        for (; i < places.size() && static_cast<int>(i) < left; ++i) {
            const KVCharNode* node = NodeAt(places[i]);
            if (!node || node->kind != node_kind::kText || IsRubyNode(*node) || !IsHangulSyllable(node->Code()))
                break;
            word.push_back(CharToCp949(node->Code()));
            if (word.size() == kMaxWord) {
                ++i;
                break;
            }
        }
        // A lone syllable is passed over here, since the word lookup needs at least two.
        if (word.size() >= 2) {
            const int answer = ConvertWordWithDialog(places[0].line, places[0].offset, endLine, endOffset,
                                                     static_cast<int>(word.size()), word.data());
            if (answer == -1)
                break;
            if (answer > 1 || answer == -2) {
                // A replacement outranks a skip: the result is 1 once a word has been replaced,
                // 255 if words were only skipped, and 0 if neither happened.
                result = answer > 1 ? 1 : (result ? result : 255);
                const int consumed = answer > 1 ? answer : static_cast<int>(word.size());
                left -= consumed;
                if (!s.resumeLine || s.resumeLine->GetNodeCount() < s.resumeOffset)
                    break;
                at = {s.resumeLine, s.resumeOffset};
                lastAfter = at;
                continue;
            }
        }
        // Past this word and the character that ended it.
        const size_t step = std::max<size_t>(i + (i < places.size() && static_cast<int>(i) < left ? 1 : 0), 1);
        if (step >= places.size()) {
            break;
        }
        left -= static_cast<int>(step);
        at = places[step];
    }
    s.blockWalk = FALSE;
    if (caret) {
        // The caret ends behind the last word replaced or skipped. Without one it stays where it
        // is, and the block is still closed.
        if (lastAfter.line)
            EndBlock(caret, lastAfter);
        else if (caret->m_line)
            EndBlock(caret, {caret->m_line, caret->m_offset});
    }
    return result;
}

void RunHanjaConversion(KVKivOp* context)
{
    HanjaState& s = State();
    // Must be set before the helpers run, because Document and Caret take the document from it.
    s.context = context;
    s.toHangul = 0;
    s.blockWalk = FALSE;
    s.resumeLine = nullptr;
    s.resumeOffset = 0;
    KVCaret* caret = context ? context->m_caret : nullptr;
    if (!caret || !caret->m_line)
        return;
    bool caretWord = false;
    int wordLength = 0;
    bool wordIsHanja = false;
    if (caret->m_mode == caret_mode::kCaret) {
        // The word before the caret: all Hangul, or all Hanja.
        KVTextPos p(caret->m_line, caret->m_offset);
        int wordClass = 0;  // 1 Hangul, 2 Hanja
        for (;;) {
            // This call only looks at the node before p; the later one with TRUE steps p back once
            // the node is accepted. After the loop p therefore stands at the start of the word.
            const KVCharNode* node = KVTextPos::GetNodeBefore(p, FALSE);
            if (!node || node->IsWordSeparator(FALSE) || node->IsLineFeed() || IsRubyNode(*node) ||
                !IsConvertibleNode(*node, FALSE))
                break;
            const WORD code = GetConvertibleCode(*node, FALSE);
            const int cls = IsHangulSyllable(code) ? 1 : IsAnyHanja(code) ? 2 : 0;
            // The first character read fixes the class. With the caret behind 大한국, 국 and 한 are
            // taken and 大 ends the word at length 2.
            if (!cls || (wordClass && cls != wordClass))
                break;
            wordClass = cls;
            KVTextPos::GetNodeBefore(p, TRUE);
            if (++wordLength >= 64)
                break;
        }
        if (wordLength == 0)
            return;
        wordIsHanja = wordClass == 2;
        KVLine* endLine = caret->m_line;
        const int endOffset = caret->m_offset;
        // Turns the word found into a block, so the code below handles it like a selection made by
        // the user.
        caret->SetPos(endLine, endOffset, caret_mode::kBlock);
        caret->SetAnchor(p.m_line, p.m_offset);
        caret->Update();
        caretWord = true;
    }
    if (caret->m_mode != caret_mode::kBlock || !caret->HasBlock())
        return;
    Place start{caret->m_anchorLine, caret->m_anchorOffset};
    Place end{caret->m_line, caret->m_offset};
    // A block can be selected backwards; the walks below go forward and need the earlier end
    // first.
    if (!caret->IsBlockForward())
        std::swap(start, end);
    start = Normalize(start);
    if (SamePlace(start, end))
        return;
    // A caret word of two or more characters, or a block containing a separator, is walked piece
    // by piece. A one-character caret word and a block without separators go to the single-word
    // path below.
    if ((caretWord && wordLength > 1) || (!caretWord && RangeHasSeparator(start.line, start.offset, end.line, end.offset))) {
        s.blockWalk = TRUE;
        const WORD first = FirstConvertibleChar(start.line, start.offset, end.line, end.offset);
        if (!first)
            return;
        if (caretWord) {
            if (wordIsHanja) {
                ConvertRangeToHangul(start.line, start.offset, end.line, end.offset);
            } else if (!ConvertBlockToHanja(start.line, start.offset, end.line, end.offset)) {
                EndBlock(caret, end);
                std::vector<Place> places = PlacesBetween(start, end);
                if (!places.empty())
                    ConvertSingleChar(places.back());
            }
            return;
        }
        // The first convertible character only presets the direction; the option dialog receives
        // it by pointer and can change it. If the dialog is declined, the text stays as it is.
        s.toHangul = IsAnyHanja(first) ? 1 : 0;
        if (s.optionDialog(&s.toHangul, &s.options)) {
            if (s.toHangul)
                ConvertRangeToHangul(start.line, start.offset, end.line, end.offset);
            else
                ConvertBlockToHanja(start.line, start.offset, end.line, end.offset);
        }
        return;
    }
    // One word: up to eight characters of one class from the block's start.
    std::vector<Place> places = PlacesBetween(start, end);
    std::u16string codes;
    std::vector<Place> used;
    for (Place p : places) {
        const KVCharNode* node = NodeAt(p);
        if (!node || IsRubyNode(*node) || !IsConvertibleNode(*node, FALSE))
            return;
        const WORD code = GetConvertibleCode(*node, FALSE);
        if (IsAnyHanja(code)) {
            // Hangul after Hanja ends the word, but Hanja after Hangul turns the whole word
            // towards Hangul. The syllables already gathered then pass through Readings unchanged.
            s.toHangul = 1;
        } else if (IsHangulSyllable(code)) {
            if (s.toHangul)
                break;
        } else {
            // A character of neither class among those examined abandons the whole command with
            // nothing replaced.
            return;
        }
        codes.push_back(static_cast<char16_t>(code));
        used.push_back(p);
        if (codes.size() == kMaxWord)
            break;
    }
    if (codes.empty())
        return;
    if (codes.size() == 1) {
        ConvertSingleChar(used[0]);
        return;
    }
    if (s.toHangul) {
        ReplaceWordWithHangul(used[0].line, used[0].offset, static_cast<int>(codes.size()), hanja_format::kHanjaOnly,
                              codes.c_str());
        return;
    }
    // The lookup takes CP949 codes, one per 16-bit unit, while the dialog further down gets the
    // Unicode text.
    std::u16string pairs;
    for (char16_t c : codes)
        pairs.push_back(static_cast<char16_t>(CharToCp949(c)));
    s.candidateCount = 0;
    const int found = s.getWordArray(pairs.c_str(), s.candidates, kCandidates, kCandidateWidth, &s.candidateCount, 0, 0);
    if (found < 0)
        return;
    int registerMode = 0;
    if (found == 0) {
        if (AfxMessageBox(kNoWordQuestion, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // The same dialog is opened with an empty candidate list, and this mode tells it that the
        // word is to be registered.
        registerMode = 1;
    }
    WCHAR chosen[kCandidateWidth] = {};
    int32_t format = hanja_format::kHanjaOnly;
    if (s.wordDialog(codes.c_str(), chosen, &format, s.candidates, kCandidateWidth, s.candidateCount, registerMode, 0,
                     &s.options) == ideodic::kChosen) {
        s.format = format;
        ReplaceWordWithHanja(used[0].line, used[0].offset, static_cast<int>(codes.size()), format, chosen);
    }
}

int OnHanjaConvert(KVKivOp* context)
{
    CKivDoc* doc = context ? context->m_document : nullptr;
    if (!doc || (doc->m_flags & kivdoc_flags::kReadOnly))
        return 0;
    if (!BindHanjaLibrary())
        return 0;
    KVCaret* caret = context->m_caret;
    // Other caret modes are left alone, yet the command still returns 1. Zero is kept for a
    // missing or read-only document and for a library that cannot be bound.
    if (caret && (caret->m_mode == caret_mode::kCaret || caret->m_mode == caret_mode::kBlock))
        RunHanjaConversion(context);
    return 1;
}

int RegisterHanjaWord(KVKivOp* context)
{
    if (!BindHanjaLibrary())
        return 0;
    std::u16string word;
    int kind = 0;
    KVCaret* caret = context ? context->m_caret : nullptr;
    if (caret && caret->m_mode == caret_mode::kBlock && caret->HasBlock()) {
        Place start{caret->m_anchorLine, caret->m_anchorOffset};
        Place end{caret->m_line, caret->m_offset};
        if (!caret->IsBlockForward())
            std::swap(start, end);
        // -1 means that no character has been classified yet. Afterwards 2 stands for all Hangul,
        // 1 for all Hanja and 0 for a mixture or anything else; once it is 0 it stays 0.
        kind = -1;
        for (Place p : PlacesBetween(start, end)) {
            // Nodes that carry no code are entered as spaces, so they keep their position in the
            // word and make its kind 0.
            const WORD code = GetConvertibleCode(*NodeAt(p), TRUE);
            if (word.size() >= 7) {
                // A word of eight or more characters goes with kind 0 and its first eight.
                kind = 0;
                word.push_back(static_cast<char16_t>(code));
                break;
            }
            word.push_back(static_cast<char16_t>(code));
            const int cls = HanjaIsHangul(code) ? 2 : HanjaIsHanja(code) ? 1 : 0;
            kind = kind == -1 ? cls : (kind == cls ? kind : 0);
        }
        if (kind < 0)
            kind = 0;
    }
    // Without a block the dialog still opens, with an empty word and kind 0.
    return State().registerDialog(word.c_str(), kind);
}

int RegisterPhrase()
{
    if (!BindHanjaLibrary())
        return 0;
    // Works without a document or caret, and passes the dialog's result on unchanged.
    return State().phraseDialog();
}
