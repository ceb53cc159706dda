#pragma once
// Lays out one text line inside its holder: where it sits, what fits on it, where it breaks,
// how it is aligned, and whether composing may stop because what follows is unchanged. One
// composer is built for each try at a line; it holds the state of that try and keeps nothing
// after it is gone but what the driver hands on to the next try (FirstPass).
#include <vector>

#include "docmodel/KVParaAtt.h"
#include "docmodel/LiveLines.h"
#include "platform/base/Geometry.h"
#include "platform/base/Types.h"

class CKivDoc;
class KVCaret;
class KVCharNodeArray;
class KVFormInfo;
class KVFrame;
class KVLine;
class KVLineList;
class KVPage;
class KVTextAttArray;
struct KVCharNode;
struct KVTextAtt;

// Results of composing a line.
namespace compose_result {
inline constexpr int kFailed = 0;
inline constexpr int kNothingMore = 1;
inline constexpr int kStopAlt = 2;
inline constexpr int kNextUnchanged = 3;
inline constexpr int kGoOn = 4;
inline constexpr int kHolderFull = 5;
inline constexpr int kAgainWithoutPull = 6;
inline constexpr int kKeyWaiting = 7;
inline constexpr int kEnd = 8;
inline constexpr int kAgain = 9;
}  // namespace compose_result

// Modes of counting the nodes of the next line that fit.
namespace fit_mode {
inline constexpr int kCharacters = 0;
inline constexpr int kRestOfWord = 1;
inline constexpr int kWords = 2;
inline constexpr int kWordMode = 4;
inline constexpr int kAll = 8;
}  // namespace fit_mode

class KVLineComposer {
public:
    KVLineComposer() = default;
    KVLineComposer(const KVLineComposer&) = delete;
    KVLineComposer& operator=(const KVLineComposer&) = delete;

    // The steps, in the order a composition runs them.
    bool Begin(CKivDoc* doc, KVPage* page, KVFrame* frame, KVLine* line);
    bool MeasureParagraph();
    int FitInHolder();
    void StartParagraph();
    int BreakLines(bool pull, bool pullAcross);
    bool CommitLine(bool pullAcross);
    int Finish();

    // Measuring and breaking.
    bool MeasureChars(int fromIndex);
    int CountFittingNodes(KVLine* nextLine, int x, int room, int from, int mode);
    int MeasureTabRun(int tabIndex, int kind, int room, int* outWidth) const;
    int MeasureFieldRun(int index, int* outCount) const;
    int GetRoomAfterSegment(int width) const;
    // The nodes at the head of the next line that finish a ruby group cut at this line's end.
    int CountRubyGroupHead(const KVLine* nextLine) const;
    void HandleBreakNode(const KVCharNode& node);
    int CheckStable();

    // Break corrections; each takes a break index and returns the corrected one.
    bool IsHangingCharAt(int index) const;
    int SkipZeroWidthBeforeBreak(int index) const;
    int ApplyLineStartEndRules(int index) const;
    int ProtectWordAtBreak(int index) const;

    // A line holding a table in the text: rows of the following part pulled back into the room
    // left (0 nothing, 1 pulled: measure again, 2 the following part stays where it is), the
    // table cut at the holder's end (nonzero when it changed), and the heights measured again.
    int PullTablePartBack(int room);
    int SplitTablesAtHolderEnd(int room, int mode);
    bool RemeasureHeights();

    // Manuscript and grid paper: measuring in cells, the text's offset in its row, each node
    // placed inside its cell, and where a line starts and the holder ends on the form's rows.
    bool MeasureGridLine(int fromIndex);
    void ComputeGridOffset();
    void PlaceGridLine();
    int GridBandTop(const KVLine* prev) const;
    int GridLimit() const;

    // Alignment of the committed line.
    void AlignLine();
    void AlignSegment(int first, int end, int segStart, int segLength);

    // What the line came to (for tests and the driver).
    const std::vector<int>& Positions() const { return positions; }
    int LineHeight() const { return height; }
    int Extra() const { return extra; }

    // Whether table parts may still be pulled back or cut in this composition. A composition
    // that starts over on a new composer hands the state on, so that rows pulled back or a
    // table cut on an earlier try are not pulled or cut again.
    int FirstPass() const { return firstPass; }
    void SetFirstPass(int value) { firstPass = value; }

    // Lines composed since the counter was last cleared: how much a relayout touched.
    static long long s_composedLines;

private:
    bool IsBodyText() const;
    const KVTextAtt* AttOf(const KVCharNode& node) const;
    int NodeCount() const;
    const KVCharNode* Node(int index) const;
    int SpacingFor(const KVCharNode& node, const KVTextAtt* att, int advance, int heightValue) const;
    int FrameOrigin() const;
    bool KeepsFirstLine() const;
    bool ComputeBand(RECT* band) const;
    int SpacingBelow() const;
    void ReadSegments();
    // Whether no frame that keeps the text away reaches into the line's whole band.
    bool BandIsFree() const;
    int Total() const;
    int ApplyBreakRules(int m, int segStart, int segLength);
    int SplitAt(int m, bool pulledThisPass);
    void MeasureKeptHeights();
    void TakeMeasuredHeights();
    void TakeObjectHeight(const KVFrame& object, int h);
    int PullFromNext(int segLength, int used, bool* restart, bool* pulled);
    int CountHangingHead(const KVLine* next) const;
    int PullHangingHead(bool* restart, bool* pulled);
    // The first count nodes of the next line moved up to this one and measured (restart: break
    // the line again).
    int TakeHeadNodes(KVLine* next, int count, bool* restart, bool* pulled);
    bool StartAtFirstSegment();
    void MoveCaretOffLineEnd();
    void RecordFlags();
    BYTE TablePartBits(const KVLine* next) const;
    void PlaceAnchoredObjects();
    bool IsKeyWaitingForCaret();
    // Text frames whose width follows their text: widened to their room before the first line
    // is measured, then fitted back to that line once it is committed (while more text follows
    // it, never narrower than the frame was). A text frame narrower than its first character
    // grows to hold it.
    void WidenAutoWidthFrame();
    void GrowFrameToFirstNode();
    void ShrinkGrownFrame();
    void SetFrameLength(LONG length);
    int WebBandAdjustment(const KVLine* prev) const;

    RECT rect{};
    std::vector<int> advances;
    std::vector<int> spacings;
    std::vector<int> heights;
    std::vector<int> positions;
    CKivDoc* doc = nullptr;
    KVCaret* caret = nullptr;
    KVPage* page = nullptr;
    KVFrame* frame = nullptr;
    KVLine* line = nullptr;
    KVLine* nextLine = nullptr;
    KVLineList* lines = nullptr;
    KVCharNodeArray* nodes = nullptr;
    KVTextAttArray* textAtts = nullptr;
    // A copy: composing may add entries to the attribute table (a footnote moved to the next
    // page takes its note style), which moves the table's entries.
    KVParaAtt paraAtt{};
    KVFormInfo* form = nullptr;
    std::vector<WORD> objectNodes;
    std::vector<WORD> spaceNodes;
    int start = 0;
    int extent = 0;
    int top = 0;
    int limit = 0;
    int height = 0;
    int extra = 0;
    int rubyExtra = 0;
    BYTE vertical = 0;
    BYTE wrapState = 0;
    bool ownAnchors = false;  // the line holds anchors of its own
    int minHeight = 0;
    int textHeight = 0;
    int objectHeight = 0;
    int segmentCount = 0;
    int segment = 0;
    int startTop = 0;
    int startTotal = 0;
    int startCount = 0;
    int startNextCount = 0;
    int firstNote = 0;
    int lastNote = 0;
    int startFirstNote = 0;
    int startLastNote = 0;
    int holdsTable = 0;
    int firstPass = 1;
    int tableMoved = 0;
    int tableSplits = 0;
    int gridOffset = 0;
    int cell = 0;
    int half = 0;
    BYTE frameGrown = 0;
    LONG lengthBeforeGrowth = 0;  // the auto-width frame's width (height in vertical writing) before it grew
    BYTE grid = 0;
    // The segments of the current band, relative to the frame: start and length.
    std::vector<std::pair<int, int>> segments;
    bool continuation = false;
    // The line nodes were last pulled from in this pass: what does not fit goes back there. Fitting
    // the taller line into its holder may split a table there and remove that line, emptied of all
    // but the anchor of a part that goes again; it then reads null.
    KVLineRef pulledSource;
};
