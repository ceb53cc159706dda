/*
 * Drives the undo manager with a fake dispatch table and fake records, so that stack order,
 * grouping, typing runs, failures and record ownership can be checked without a real document. A
 * test pushes FakeRecords, which the manager then owns; Undo and Redo run the fake handlers
 * through the table, and these write to g_log. The records' destructors write there too, so one
 * log shows handler runs and deletions in their order. g_alive holds the ids of living records,
 * and the fixture checks after each test that it is empty. The UndoDispatch tests at the end work
 * with the standard table instead.
 */
#include "docmodel/KVUndoManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "tests/EditingUndoHandlersEnvironment.h"
#include "undo/KVUndoDispatch.h"

namespace {
constexpr UINT kCode = 8218;       // the fake table's operation
constexpr UINT kOtherCode = 8222;  // a second operation of the fake table
constexpr UINT kUnknownCode = 7777;

// What the fake records saw, in order: "undo 3", "redo 3", "delete 3".
std::vector<std::string> g_log;
std::set<int> g_alive;

// A record that logs its undo, redo and deletion; a record deleted twice or never is found by
// g_alive (and by the sanitizers).
class FakeRecord : public CObject {
public:
    explicit FakeRecord(int id, int failUndo = 0, int failRedo = 0)
        : m_id(id), m_failUndo(failUndo), m_failRedo(failRedo)
    {
        EXPECT_TRUE(g_alive.insert(id).second) << id;
    }
    ~FakeRecord() override
    {
        EXPECT_EQ(g_alive.erase(m_id), 1u) << "record " << m_id << " deleted twice";
        g_log.push_back("delete " + std::to_string(m_id));
    }
    int m_id;
    int m_failUndo;
    int m_failRedo;
    // When set, the handler calls Clear() on this manager in the middle of its own run, while the
    // manager is still busy with the node.
    KVUndoManager* m_clearInHandler = nullptr;
    // -1 means that no handler has run yet; the fake table passes 0 or 1.
    int m_flagSeen = -1;
};

// Notes the flag, then makes the optional Clear(), then decides on failure, so a failing record
// still shows its flag. Only a successful run is logged: "undo 3" means that the step was really
// taken back.
int FakeUndo(KVUndoManager*, KVKivOp*, CObject* record, int flag)
{
    // The cast is unchecked and the record is written to at once. Under a fake-table code the
    // tests push a FakeRecord, or null where the manager has to fail before it gets here.
    auto* r = static_cast<FakeRecord*>(record);
    r->m_flagSeen = flag;
    if (r->m_clearInHandler)
        r->m_clearInHandler->Clear();
    if (r->m_failUndo)
        return 0;
    g_log.push_back("undo " + std::to_string(r->m_id));
    return 1;
}

int FakeRedo(KVUndoManager*, KVKivOp*, CObject* record, int flag)
{
    auto* r = static_cast<FakeRecord*>(record);
    r->m_flagSeen = flag;
    if (r->m_clearInHandler)
        r->m_clearInHandler->Clear();
    if (r->m_failRedo)
        return 0;
    g_log.push_back("redo " + std::to_string(r->m_id));
    return 1;
}

// A handler that tries to push while the manager runs it.
int PushingUndo(KVUndoManager* manager, KVKivOp*, CObject*, int)
{
    FakeRecord* extra = new FakeRecord(999);
    // A refused Push does not take the record over, so it is deleted here. Were it accepted, 999
    // would stay on the undo stack, which the test expects to be empty.
    if (!manager->Push(kCode, extra))
        delete extra;
    return 1;
}

const KVUndoDispatchTable& FakeTable()
{
    // A row is code, undo handler, redo handler, flag for undo, flag for redo. The first two rows
    // have opposite flags, so that a test can tell swapped flags from right ones.
    static const KVUndoDispatchTable table = {{kCode, &FakeUndo, &FakeRedo, 1, 0},
                                              {kOtherCode, &FakeUndo, &FakeRedo, 0, 1},
                                              {9001, &PushingUndo, &FakeRedo, 0, 0}};
    return table;
}

struct UndoTest : ::testing::Test {
    void SetUp() override
    {
        g_log.clear();
        g_alive.clear();
    }
    void TearDown() override { EXPECT_TRUE(g_alive.empty()) << "records leaked"; }

    // Ids of the records on a stack, top first.
    static std::vector<int> IdsOf(const KVUndoStack& stack)
    {
        std::vector<int> ids;
        // Walks from the top along next, so the first id is the step that Undo would take next.
        // The length is then compared with the stored count, which catches a push or drop that
        // forgets to adjust it.
        for (const KVUndoNode* n = stack.top; n; n = n->next)
            ids.push_back(static_cast<FakeRecord*>(n->record)->m_id);
        EXPECT_EQ(static_cast<int>(ids.size()), stack.count);
        return ids;
    }
    // The joined marks, top first: 0 on a node that starts a step, 1 on one that belongs to the
    // same step as the node below it on the undo stack.
    static std::vector<UINT> Joined(const KVUndoStack& stack)
    {
        std::vector<UINT> joined;
        for (const KVUndoNode* n = stack.top; n; n = n->next)
            joined.push_back(n->joined);
        return joined;
    }
    std::vector<std::string> TakeLog() { return std::exchange(g_log, {}); }
};

using Log = std::vector<std::string>;
using Ids = std::vector<int>;
}  // namespace

TEST_F(UndoTest, UndoAndRedoMoveNodesBetweenTheStacks)
{
    KVUndoManager m(512, &FakeTable());
    EXPECT_TRUE(m.Push(kCode, new FakeRecord(1)));
    EXPECT_TRUE(m.Push(kOtherCode, new FakeRecord(2)));
    EXPECT_EQ(m.Undo(nullptr), 1);
    EXPECT_EQ(IdsOf(m.GetUndoStack()), Ids({1}));
    EXPECT_EQ(IdsOf(m.GetRedoStack()), Ids({2}));
    EXPECT_EQ(m.Undo(nullptr), 1);
    EXPECT_EQ(m.Redo(nullptr), 1);
    EXPECT_EQ(TakeLog(), (Log{"undo 2", "undo 1", "redo 1"}));
    EXPECT_EQ(IdsOf(m.GetUndoStack()), Ids({1}));
    EXPECT_EQ(IdsOf(m.GetRedoStack()), Ids({2}));
    EXPECT_FALSE(m.IsBusy());
}

TEST_F(UndoTest, HandlersGetTheDirectionFlagsOfTheTable)
{
    KVUndoManager m(512, &FakeTable());
    auto* a = new FakeRecord(1);
    auto* b = new FakeRecord(2);
    m.Push(kCode, a);
    m.Push(kOtherCode, b);
    m.Undo(nullptr);
    EXPECT_EQ(b->m_flagSeen, 0);
    m.Undo(nullptr);
    EXPECT_EQ(a->m_flagSeen, 1);
    m.Redo(nullptr);
    EXPECT_EQ(a->m_flagSeen, 0);
    m.Redo(nullptr);
    EXPECT_EQ(b->m_flagSeen, 1);
}

TEST_F(UndoTest, The513thPushDropsTheOldestNodeAndDeletesItsRecord)
{
    KVUndoManager m(512, &FakeTable());
    for (int i = 1; i <= 512; ++i)
        ASSERT_TRUE(m.Push(kCode, new FakeRecord(i)));
    EXPECT_EQ(m.GetUndoStack().count, 512);
    EXPECT_TRUE(TakeLog().empty());
    ASSERT_TRUE(m.Push(kCode, new FakeRecord(513)));
    EXPECT_EQ(TakeLog(), (Log{"delete 1"}));
    EXPECT_EQ(m.GetUndoStack().count, 512);
    std::vector<int> ids = IdsOf(m.GetUndoStack());
    EXPECT_EQ(ids.front(), 513);
    EXPECT_EQ(ids.back(), 2);
}

TEST_F(UndoTest, APushAfterUndoingEverythingEmptiesTheRedoStack)
{
    KVUndoManager m(512, &FakeTable());
    for (int i = 1; i <= 512; ++i)
        m.Push(kCode, new FakeRecord(i));
    for (int i = 0; i < 512; ++i)
        ASSERT_EQ(m.Undo(nullptr), 1);
    EXPECT_EQ(m.GetUndoStack().count, 0);
    EXPECT_EQ(m.GetRedoStack().count, 512);
    TakeLog();
    m.Push(kCode, new FakeRecord(1000));
    EXPECT_EQ(m.GetRedoStack().count, 0);
    EXPECT_EQ(m.GetRedoStack().top, nullptr);
    Log log = TakeLog();
    EXPECT_EQ(log.size(), 512u);
    EXPECT_EQ(g_alive, std::set<int>{1000});
    EXPECT_FALSE(m.CanRedo());
}

TEST_F(UndoTest, ARedoOntoAFullUndoStackDropsTheOldestUndoNode)
{
    KVUndoManager m(512, &FakeTable());
    for (int i = 1; i <= 513; ++i)
        m.Push(kCode, new FakeRecord(i));  // 1 is dropped; 2-513 remain
    m.Undo(nullptr);                      // 513 to the redo stack
    m.Push(kCode, new FakeRecord(600));   // empties the redo stack: 513 deleted
    m.Undo(nullptr);                      // 600 to redo; undo holds 511
    m.Push(kCode, new FakeRecord(601));
    EXPECT_EQ(m.GetUndoStack().count, 512);
    // Fill the redo stack by hand through undo and a new full undo stack.
    m.Undo(nullptr);  // 601 on redo, undo has 511
    // PushNode is used because Push would empty the redo stack, and 601 has to stay there.
    KVUndoNode* extra = new KVUndoNode;
    extra->code = kCode;
    extra->record = new FakeRecord(700);
    m.PushNode(m.GetUndoStack(), extra);  // undo full again (512), redo holds 601
    TakeLog();
    ASSERT_EQ(m.Redo(nullptr), 1);
    // The handler runs before the drop, so the redo is logged first. The undo stack had 2 at the
    // bottom and 700 on top; 601 would make 513 nodes, so 2 goes and 3 is the new bottom.
    EXPECT_EQ(TakeLog(), (Log{"redo 601", "delete 2"}));
    EXPECT_EQ(m.GetUndoStack().count, 512);
    EXPECT_EQ(IdsOf(m.GetUndoStack()).front(), 601);
    EXPECT_EQ(IdsOf(m.GetUndoStack()).back(), 3);
}

TEST_F(UndoTest, AGroupGoesBackAndForwardInOneStep)
{
    KVUndoManager m(512, &FakeTable());
    m.Push(kCode, new FakeRecord(1));
    int previous = m.SetGrouping(1);
    EXPECT_EQ(previous, 0);
    m.Push(kCode, new FakeRecord(2));
    m.Push(kCode, new FakeRecord(3));
    m.Push(kCode, new FakeRecord(4));
    m.SetGrouping(previous);
    m.Push(kCode, new FakeRecord(5));
    // Top first these are records 5, 4, 3, 2, 1: 2 opens the group with 0, 3 and 4 are joined to
    // it, and 5 stands alone again.
    EXPECT_EQ(Joined(m.GetUndoStack()), (std::vector<UINT>{0, 1, 1, 0, 0}));

    EXPECT_EQ(m.Undo(nullptr), 1);
    EXPECT_EQ(m.Undo(nullptr), 1);
    EXPECT_EQ(TakeLog(), (Log{"undo 5", "undo 4", "undo 3", "undo 2"}));
    EXPECT_EQ(IdsOf(m.GetUndoStack()), Ids({1}));
    EXPECT_EQ(IdsOf(m.GetRedoStack()), (Ids{2, 3, 4, 5}));

    // On the redo stack the group lies start first: 2 runs, then 3 and 4 because they are joined,
    // and the 0 of record 5 ends the step.
    EXPECT_EQ(m.Redo(nullptr), 1);
    EXPECT_EQ(TakeLog(), (Log{"redo 2", "redo 3", "redo 4"}));
    EXPECT_EQ(IdsOf(m.GetRedoStack()), Ids({5}));
    EXPECT_EQ(m.Redo(nullptr), 1);
    EXPECT_EQ(TakeLog(), (Log{"redo 5"}));
}

TEST_F(UndoTest, AGroupUndoneOntoASmallRedoStackKeepsItsFirstSteps)
{
    KVUndoManager m(512, &FakeTable());
    m.Push(kCode, new FakeRecord(1));
    const int previous = m.SetGrouping(1);
    for (int id = 2; id <= 6; ++id)
        m.Push(kCode, new FakeRecord(id));
    m.SetGrouping(previous);
    // Five nodes are about to move onto a stack of three. 2, 3 and 4 are undone last and lie on
    // top, so 6 and 5 are the ones to go; a group cut at that end can still be redone from its
    // start.
    m.GetRedoStack().limit = 3;
    TakeLog();
    ASSERT_EQ(m.Undo(nullptr), 1);
    Log log = TakeLog();
    EXPECT_EQ(Log(log.begin(), log.begin() + 5), (Log{"undo 6", "undo 5", "undo 4", "undo 3", "undo 2"}));
    // Both deletions come after the fifth undo; their order between themselves is left open, so
    // they are sorted before the comparison.
    std::sort(log.begin() + 5, log.end());
    EXPECT_EQ(Log(log.begin() + 5, log.end()), (Log{"delete 5", "delete 6"}));
    EXPECT_EQ(IdsOf(m.GetRedoStack()), (Ids{2, 3, 4}));
    EXPECT_EQ(IdsOf(m.GetUndoStack()), Ids({1}));
    ASSERT_EQ(m.Redo(nullptr), 1);
    EXPECT_EQ(TakeLog(), (Log{"redo 2", "redo 3", "redo 4"}));
    EXPECT_EQ(m.GetRedoStack().count, 0);
}

TEST_F(UndoTest, AGroupInsideAnOpenGroupAddsNoNewStart)
{
    KVUndoManager m(512, &FakeTable());
    int outer = m.SetGrouping(1);
    m.Push(kCode, new FakeRecord(1));
    int inner = m.SetGrouping(1);
    EXPECT_EQ(inner, 1);
    m.Push(kCode, new FakeRecord(2));
    // Putting back 1 leaves the outer group open, so 3 is joined as well; only the outer value, 0,
    // closes it.
    m.SetGrouping(inner);
    m.Push(kCode, new FakeRecord(3));
    m.SetGrouping(outer);
    EXPECT_EQ(m.GetGrouping(), 0);
    EXPECT_EQ(Joined(m.GetUndoStack()), (std::vector<UINT>{1, 1, 0}));
    EXPECT_EQ(m.Undo(nullptr), 1);
    EXPECT_EQ(TakeLog(), (Log{"undo 3", "undo 2", "undo 1"}));
}

TEST_F(UndoTest, AGroupOpenedWithoutAPushStartsAtTheNextPush)
{
    KVUndoManager m(512, &FakeTable());
    m.Push(kCode, new FakeRecord(1));
    m.SetGrouping(0);
    // The inner call opens a group and returns 0, which the outer call puts back at once. Record 2
    // must therefore not be joined to 1.
    m.SetGrouping(m.SetGrouping(1));  // an empty group
    m.Push(kCode, new FakeRecord(2));
    EXPECT_EQ(Joined(m.GetUndoStack()), (std::vector<UINT>{0, 0}));
}

TEST_F(UndoTest, PushTypingReplacesItsOwnNode)
{
    KVUndoManager m(512, &FakeTable());
    m.Push(kCode, new FakeRecord(1));
    EXPECT_TRUE(m.PushTyping(8293, new FakeRecord(2)));
    EXPECT_TRUE(m.IsReplaceable());
    EXPECT_TRUE(m.PushTyping(8293, new FakeRecord(3)));
    EXPECT_EQ(TakeLog(), (Log{"delete 2"}));
    EXPECT_EQ(IdsOf(m.GetUndoStack()), (Ids{3, 1}));
}

TEST_F(UndoTest, PushUndoOrRedoEndsATypingRun)
{
    struct Case {
        const char* between;
        std::function<void(KVUndoManager&)> act;
        Ids expected;  // the undo stack after the second PushTyping, top first
    };
    // Had the typing run gone on, the second PushTyping would have replaced the top node. Instead
    // 3 is added: over 9 and 2 after the push, over 8 and 2 after the redo, and alone after undo
    // and clear, which took 2 off the undo stack.
    const Case cases[] = {
        {"push", [](KVUndoManager& m) { m.Push(kCode, new FakeRecord(9)); }, {3, 9, 2}},
        {"undo", [](KVUndoManager& m) { m.Undo(nullptr); }, {3}},
        {"redo",
         [](KVUndoManager& m) {
             // PushTyping emptied the redo stack: put a node there to redo.
             auto* node = new KVUndoNode;
             node->code = kCode;
             node->record = new FakeRecord(8);
             m.PushNode(m.GetRedoStack(), node);
             m.Redo(nullptr);
         },
         {3, 8, 2}},
        {"clear", [](KVUndoManager& m) { m.Clear(); }, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        KVUndoManager m(512, &FakeTable());
        m.PushTyping(kCode, new FakeRecord(2));
        c.act(m);
        EXPECT_FALSE(m.IsReplaceable());
        m.PushTyping(kCode, new FakeRecord(3));
        EXPECT_EQ(IdsOf(m.GetUndoStack()), c.expected);
    }
}

TEST_F(UndoTest, UndoOnAnEmptyStackChangesNothing)
{
    KVUndoManager m(512, &FakeTable());
    EXPECT_EQ(m.Undo(nullptr), 0);
    EXPECT_EQ(m.Redo(nullptr), 0);
    m.Push(kCode, new FakeRecord(1));
    m.PushTyping(kCode, new FakeRecord(2));
    m.Undo(nullptr);
    m.Undo(nullptr);
    TakeLog();
    EXPECT_EQ(m.Undo(nullptr), 0);
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(IdsOf(m.GetRedoStack()), (Ids{1, 2}));
    EXPECT_FALSE(m.IsReplaceable());
}

TEST_F(UndoTest, AFailingHandlerLeavesItsNode)
{
    KVUndoManager m(512, &FakeTable());
    m.Push(kCode, new FakeRecord(1, /*failUndo*/ 1, 0));
    // The only handler of the step fails, so no part of it has been taken back and the node can
    // stay. A group that fails half way is treated differently, as the next test shows.
    EXPECT_EQ(m.Undo(nullptr), 0);
    EXPECT_EQ(IdsOf(m.GetUndoStack()), Ids({1}));
    EXPECT_TRUE(m.GetRedoStack().top == nullptr);
    EXPECT_FALSE(m.IsBusy());
}

TEST_F(UndoTest, AHandlerFailingInTheMiddleOfAGroup)
{
    KVUndoManager m(512, &FakeTable());
    int previous = m.SetGrouping(1);
    m.Push(kCode, new FakeRecord(1));
    m.Push(kCode, new FakeRecord(2, /*failUndo*/ 1, 0));
    m.Push(kCode, new FakeRecord(3));
    m.SetGrouping(previous);

    // Half the group is taken back: no step of either stack fits the document, so the history
    // goes and the caller is told the undo failed.
    EXPECT_EQ(m.Undo(nullptr), 0);
    // The deletions follow in the same log, so only its first entry is checked: 3 was undone
    // before 2 failed.
    const Log log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "undo 3");
    EXPECT_TRUE(m.GetUndoStack().top == nullptr);
    EXPECT_TRUE(m.GetRedoStack().top == nullptr);
    EXPECT_TRUE(g_alive.empty());
    EXPECT_FALSE(m.IsBusy());
    EXPECT_FALSE(m.IsClearPending());
}

TEST_F(UndoTest, ARedoFailingInTheMiddleOfAGroup)
{
    KVUndoManager m(512, &FakeTable());
    int previous = m.SetGrouping(1);
    m.Push(kCode, new FakeRecord(1));
    m.Push(kCode, new FakeRecord(2, 0, /*failRedo*/ 1));
    m.Push(kCode, new FakeRecord(3));
    m.SetGrouping(previous);
    m.Undo(nullptr);
    TakeLog();
    EXPECT_EQ(m.Redo(nullptr), 0);
    const Log log = TakeLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "redo 1");
    EXPECT_TRUE(m.GetUndoStack().top == nullptr);
    EXPECT_TRUE(m.GetRedoStack().top == nullptr);
    EXPECT_TRUE(g_alive.empty());
}

TEST_F(UndoTest, ClearInsideAHandlerIsDeferredAndFailsTheUndo)
{
    KVUndoManager m(512, &FakeTable());
    m.Push(kCode, new FakeRecord(1));
    auto* r = new FakeRecord(2);
    r->m_clearInHandler = &m;
    m.Push(kCode, r);
    // The handler itself succeeds and logs, yet Undo returns 0 because Clear was asked for
    // meanwhile. The node stays where it was and the pending mark is gone again: emptying the
    // stacks is left to the caller.
    EXPECT_EQ(m.Undo(nullptr), 0);
    EXPECT_FALSE(m.IsClearPending());
    EXPECT_EQ(IdsOf(m.GetUndoStack()), (Ids{2, 1}));  // nothing was freed under the handler
    EXPECT_EQ(TakeLog(), (Log{"undo 2"}));
    m.Clear();  // what the view's command then does
    EXPECT_EQ(m.GetUndoStack().count, 0);
    EXPECT_FALSE(m.CanUndo());
}

TEST_F(UndoTest, NothingIsPushedWhileAHandlerRuns)
{
    KVUndoManager m(512, &FakeTable());
    m.Push(9001, new FakeRecord(1));
    EXPECT_EQ(m.Undo(nullptr), 1);
    EXPECT_EQ(IdsOf(m.GetRedoStack()), Ids({1}));
    EXPECT_EQ(m.GetUndoStack().count, 0);
}

TEST_F(UndoTest, NodesWithoutARecordOrWithAnUnknownCodeFail)
{
    KVUndoManager m(512, &FakeTable());
    // Push accepts a null record; it is Undo that fails, before a handler could use it.
    EXPECT_TRUE(m.Push(kCode, nullptr));
    EXPECT_EQ(m.Undo(nullptr), 0);
    EXPECT_EQ(m.GetUndoStack().count, 1);
    m.Push(kUnknownCode, new FakeRecord(1));
    EXPECT_EQ(m.Undo(nullptr), 0);
    EXPECT_EQ(m.GetUndoStack().count, 2);
    EXPECT_EQ(m.PushNode(m.GetUndoStack(), nullptr), 0);
}

TEST_F(UndoTest, PopNodeUnlinksOrFrees)
{
    KVUndoManager m(512, &FakeTable());
    m.Push(kCode, new FakeRecord(1));
    m.Push(kCode, new FakeRecord(2));
    // FALSE unlinks the top node and hands it to the caller, who must free both record and node.
    // TRUE deletes the record itself and returns null, and an empty stack gives null too.
    KVUndoNode* top = m.PopNode(m.GetUndoStack(), FALSE);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(static_cast<FakeRecord*>(top->record)->m_id, 2);
    EXPECT_EQ(top->next, nullptr);
    m.DeleteRecord(top);
    delete top;
    EXPECT_EQ(m.PopNode(m.GetUndoStack(), TRUE), nullptr);
    EXPECT_EQ(TakeLog(), (Log{"delete 2", "delete 1"}));
    EXPECT_EQ(m.GetUndoStack().count, 0);
    EXPECT_EQ(m.PopNode(m.GetUndoStack(), TRUE), nullptr);
}

TEST_F(UndoTest, TheDestructorDeletesEveryRecord)
{
    {
        KVUndoManager m(512, &FakeTable());
        m.Push(kCode, new FakeRecord(1));
        m.Push(kCode, new FakeRecord(2));
        m.Push(kCode, new FakeRecord(3));
        m.Undo(nullptr);
    }
    // Record 3 sat on the redo stack, 1 and 2 on the undo stack, so this shows that the destructor
    // frees both stacks.
    EXPECT_EQ(g_log.size(), 4u);  // "undo 3" and three deletions
}

TEST_F(UndoTest, DepthIsAtLeastOne)
{
    KVUndoManager m(0, &FakeTable());
    m.Push(kCode, new FakeRecord(1));
    m.Push(kCode, new FakeRecord(2));
    // The depth of 0 is raised to 1, so pushing 2 drops 1. The redo stack has its limit of 512
    // even then.
    EXPECT_EQ(IdsOf(m.GetUndoStack()), Ids({2}));
    EXPECT_EQ(m.GetRedoStack().limit, 512);
}

// Every record class is built: each code has a handler in both directions.
TEST(UndoDispatch, EveryOperationCodeHasAHandlerEachWay)
{
    for (const KVUndoOperation& op : KVUndoDispatchTable::Standard().Operations()) {
        EXPECT_NE(op.undo, nullptr) << op.code;
        EXPECT_NE(op.redo, nullptr) << op.code;
    }
}

TEST(UndoDispatch, EveryOperationCodeIsKnownAndUnbuiltOnesCannotBeUndone)
{
    const auto& table = KVUndoDispatchTable::Standard();
    EXPECT_EQ(table.Operations().size(), 61u);
    for (UINT code : {8218u, 8227u, 8406u, 8498u, 8505u, 8544u})
        EXPECT_NE(table.Find(code), nullptr) << code;
    // Codes may be missing inside the range as well as outside it: 8220 lies between the known
    // 8218 and 8227.
    for (UINT code : {0u, 8217u, 8220u, 8545u, 9999u})
        EXPECT_EQ(table.Find(code), nullptr) << code;
    EXPECT_EQ(table.Find(8362)->undoFlag, 1);
    EXPECT_EQ(table.Find(8362)->redoFlag, 0);
    EXPECT_EQ(table.Find(8498)->redoFlag, 1);

    // With the standard table a code whose record class is not built fails in both
    // directions and changes nothing.
    KVUndoManager m;
    EXPECT_EQ(m.GetUndoStack().limit, 512);
    // An operation without an undo handler never gets to cast its record, so an empty class will
    // do.
    struct Plain : CObject {};
    ASSERT_EQ(table.Find(8526), nullptr);
    for (const KVUndoOperation& op : table.Operations()) {
        if (op.undo)
            continue;
        ASSERT_TRUE(m.Push(op.code, new Plain));
        EXPECT_EQ(m.Undo(nullptr), 0) << op.code;
        EXPECT_TRUE(m.CanUndo());
    }
}
