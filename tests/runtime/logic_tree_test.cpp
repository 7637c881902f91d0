// The logic tree: phase lists and priority order, deferral of changes during walks, the root's
// activity and lifetime, child nodes, destroyed logics and application quit.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "logic_probe.h"
#include "runtime/logic_node_mgr.h"

namespace apogee::test {
namespace {

// These texts are compared with the log, so rewording a message in the node means changing it here
// too.
constexpr const char* kDuplicateLine = "LogicNode, AttachLogic_Now: failed due to logic already attached.";
constexpr const char* kNullLogicLine = "LogicNode, AttachLogic_Now: failed due to logic null.";

using LogicTree = LogicFixture;

// --- Phase lists and order --------------------------------------------------------------------

TEST_F(LogicTree, UpdateLeavesRunInDescendingPriorityWithTiesInAttachmentOrder) {
    // `attach` lists name and priority in the order of attachment, `order` the names in the
    // expected order of running. In the first row B (1) goes ahead of A (0), and C (0) queues
    // behind its equal A.
    struct Case {
        const char* title;
        std::vector<std::pair<std::string, int32_t>> attach;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"ties keep attachment order", {{"A", 0}, {"B", 1}, {"C", 0}}, {"B", "A", "C"}},
        {"a higher newcomer goes before equal ones", {{"A", 0}, {"B", 0}, {"C", 5}}, {"C", "A", "B"}},
        {"negative priorities", {{"A", -1}, {"B", 0}, {"C", -1}, {"D", 2}}, {"D", "B", "A", "C"}},
        {"ascending attachment", {{"A", 1}, {"B", 2}, {"C", 3}}, {"C", "B", "A"}},
        {"all equal", {{"A", 7}, {"B", 7}, {"C", 7}}, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The node keeps raw pointers to the probes. Holding them through unique_ptr keeps their
        // addresses fixed while the vector grows.
        std::vector<std::unique_ptr<Probe>> probes;
        for (const auto& [name, priority] : c.attach) {
            probes.push_back(std::make_unique<Probe>(&journal, name));
            EXPECT_EQ(root->AttachLogic(probes.back().get(), LogicType::Update, priority), AttachResult::Attached);
        }
        Journal expected;
        for (const std::string& name : c.order) expected.push_back(name + ".update");
        // The second frame shows that walking the list does not disturb its order.
        for (int frame = 0; frame < 2; ++frame) {
            journal.clear();
            h.Step();
            EXPECT_EQ(journal, expected);
        }
        // The probes die at the end of this iteration, so their registrations must go first;
        // leftovers would also run in the next case.
        for (const auto& p : probes) root->DetachLogic(p.get());
    }
}

TEST_F(LogicTree, EachTypeSitsInTheListsOfItsPhases) {
    struct Case {
        LogicType type;
        Journal perFrame;
        bool inFixed, inUpdate, inLate;
    };
    const Case cases[] = {
        {LogicType::Default, {"P.fixed", "P.update", "P.late"}, true, true, true},
        {LogicType::Update, {"P.update"}, false, true, false},
        {LogicType::FixedUpdate, {"P.fixed"}, true, false, false},
        {LogicType::LateUpdate, {"P.late"}, false, false, true},
    };
    // True when the phase list holds the leaf of `p` exactly once. A list that does not exist yet
    // counts as not holding it, and a leaf entered twice would give n = 2 and fail.
    auto holds = [this](LogicType phase, const Probe& p) {
        const LogicNode::LeafList* list = root->PhaseList(phase);
        if (!list) return false;
        int n = 0;
        for (const LogicLeaf* leaf : *list) n += leaf == root->FindLeaf(&p) ? 1 : 0;
        return n == 1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Probe p(&journal, "P");
        // A Default logic has one leaf that sits in all three lists, so LeafCount must drop to
        // zero after a single detach.
        ASSERT_EQ(root->AttachLogic(&p, c.type, 0), AttachResult::Attached);
        EXPECT_EQ(holds(LogicType::FixedUpdate, p), c.inFixed);
        EXPECT_EQ(holds(LogicType::Update, p), c.inUpdate);
        EXPECT_EQ(holds(LogicType::LateUpdate, p), c.inLate);
        journal.clear();
        h.Step();
        EXPECT_EQ(journal, c.perFrame);

        root->DetachLogic(&p);
        EXPECT_EQ(root->FindLeaf(&p), nullptr);
        EXPECT_EQ(root->LeafCount(), 0u);
        // A list is absent if no case so far has used its phase, and empty if one has. Both are
        // accepted here.
        for (LogicType phase : {LogicType::FixedUpdate, LogicType::Update, LogicType::LateUpdate})
            if (const LogicNode::LeafList* list = root->PhaseList(phase)) {
                EXPECT_TRUE(list->empty());
            }
        journal.clear();
        h.Step();
        EXPECT_TRUE(journal.empty());
    }
}

TEST_F(LogicTree, PhaseListsAppearWithTheirFirstLeafAndStayWhenEmptied) {
    // PhaseList returns null until a phase gets its first leaf, so a caller has to handle null as
    // well as an empty list.
    EXPECT_EQ(root->PhaseList(LogicType::Update), nullptr);
    EXPECT_EQ(root->PhaseList(LogicType::FixedUpdate), nullptr);
    EXPECT_EQ(root->PhaseList(LogicType::LateUpdate), nullptr);
    Probe p(&journal, "P");
    ASSERT_EQ(root->AttachLogic(&p, LogicType::LateUpdate, 0), AttachResult::Attached);
    // Attaching to the late phase creates that one list and leaves the others absent.
    EXPECT_EQ(root->PhaseList(LogicType::Update), nullptr);
    ASSERT_NE(root->PhaseList(LogicType::LateUpdate), nullptr);
    root->DetachLogic(&p);
    ASSERT_NE(root->PhaseList(LogicType::LateUpdate), nullptr);
    EXPECT_TRUE(root->PhaseList(LogicType::LateUpdate)->empty());
}

TEST_F(LogicTree, EngineDrivesFixedStepThenFrameStartThenUpdateThenLate) {
    Probe p(&journal, "P");
    ProbeListener& listener = AddListener("L");
    root->AttachListener(9, &listener);
    ASSERT_EQ(root->AttachLogic(&p, LogicType::Default, 0), AttachResult::Attached);
    // An event needs two frame starts: the first moves it into the queue to be dispatched, the
    // second delivers it. Hence the extra Step before the journal is cleared.
    root->SendEvent(9);
    h.Step();  // exchange
    journal.clear();
    h.Step();
    // Frame() is read after the Step, so it names the frame that has just run, the same number the
    // listener wrote.
    EXPECT_EQ(journal, (Journal{"P.fixed", "L:9@" + std::to_string(Frame()), "P.update", "P.late"}));
}

// --- Deferral ------------------------------------------------------------------------------------

TEST_F(LogicTree, LeafAttachedDuringAWalkFirstRunsAfterTheNextFrameStart) {
    Probe a(&journal, "A"), x(&journal, "X");
    // The update walk is running when this is called, so the attach is queued and the lists under
    // iteration stay as they are.
    a.onUpdate = [&] { EXPECT_EQ(root->AttachLogic(&x, LogicType::Default, 9), AttachResult::Queued); };
    ASSERT_EQ(root->AttachLogic(&a, LogicType::Update, 0), AttachResult::Attached);
    h.Step();
    // Without this, A would request the same attach again in the next frame and the queue would
    // never settle.
    a.onUpdate = nullptr;
    EXPECT_EQ(journal, (Journal{"A.update"}));  // not in the late phase of that frame
    EXPECT_EQ(root->QueuedChangeCount(), 1u);
    journal.clear();
    h.Step();  // its fixed step comes before the frame start
    // X has no "fixed" entry because the queue is applied after this frame's fixed step. With
    // priority 9 it then goes ahead of A.
    EXPECT_EQ(journal, (Journal{"X.update", "A.update", "X.late"}));
    journal.clear();
    h.Step();
    EXPECT_EQ(journal, (Journal{"X.fixed", "X.update", "A.update", "X.late"}));
}

TEST_F(LogicTree, LeafDetachedDuringAWalkRunsUntilTheNextFrameStart) {
    Probe requester(&journal, "R"), target(&journal, "T");
    // R has priority 2 and T priority 1, so the request is made before T's turn in the same walk.
    requester.onUpdate = [&] { root->DetachLogic(&target); };
    ASSERT_EQ(root->AttachLogic(&requester, LogicType::Update, 2), AttachResult::Attached);
    ASSERT_EQ(root->AttachLogic(&target, LogicType::Default, 1), AttachResult::Attached);
    h.Step();
    requester.onUpdate = nullptr;
    // Later in the same walk, in the late phase, and in the fixed step before the next start.
    EXPECT_EQ(journal, (Journal{"T.fixed", "R.update", "T.update", "T.late"}));
    // The leaf can still be found, because a queued detach changes nothing until it is applied.
    EXPECT_NE(root->FindLeaf(&target), nullptr);
    journal.clear();
    h.Step();
    // T gets one last fixed step, since that phase precedes the frame start which removes it.
    EXPECT_EQ(journal, (Journal{"T.fixed", "R.update"}));
    EXPECT_EQ(root->FindLeaf(&target), nullptr);
}

TEST_F(LogicTree, AttachAndDetachOfOneLogicWithinOneWalkApplyInRequestOrder) {
    struct Expected {
        LogicType type;
        int32_t priority;
    };
    // `requests` runs inside the update walk. `end` is the registration expected once the requests
    // are applied, or nothing if X must end up detached.
    struct Case {
        const char* title;
        bool attachedBefore;
        std::function<void(LogicNode&, Probe&)> requests;
        std::optional<Expected> end;
        Journal nextFrame;  // X's calls in the frame whose start applied the requests
    };
    const Case cases[] = {
        {"attach then detach: never runs",
         false,
         [](LogicNode& n, Probe& x) {
             EXPECT_EQ(n.AttachLogic(&x, LogicType::Default, 0), AttachResult::Queued);
             n.DetachLogic(&x);
         },
         std::nullopt,
         {}},
        {"detach then attach: the later type and priority",
         true,
         [](LogicNode& n, Probe& x) {
             // The order decides the result. Applied the other way round, the attach would be
             // refused as a duplicate and the detach would then leave X unregistered.
             n.DetachLogic(&x);
             EXPECT_EQ(n.AttachLogic(&x, LogicType::LateUpdate, 7), AttachResult::Queued);
         },
         Expected{LogicType::LateUpdate, 7},
         {"X.late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Probe requester(&journal, "R"), x(&journal, "X");
        ASSERT_EQ(root->AttachLogic(&requester, LogicType::Update, 5), AttachResult::Attached);
        if (c.attachedBefore) {
            ASSERT_EQ(root->AttachLogic(&x, LogicType::Update, 0), AttachResult::Attached);
        }
        requester.onUpdate = [&] {
            c.requests(*root, x);
            // Limits the requests to one frame. It stands last because the assignment destroys the
            // closure that is being run.
            requester.onUpdate = nullptr;
        };
        h.Step();
        // The first Step queued the requests; the next one applies them at its frame start, and
        // its entries are the ones compared.
        journal.clear();
        h.Step();
        // The requester writes to the same journal, so its lines are filtered out by the first
        // letter.
        Journal ofX;
        for (const std::string& line : journal)
            if (line[0] == 'X') ofX.push_back(line);
        EXPECT_EQ(ofX, c.nextFrame);
        const LogicLeaf* leaf = root->FindLeaf(&x);
        ASSERT_EQ(leaf != nullptr, c.end.has_value());
        if (leaf) {
            EXPECT_EQ(leaf->type, c.end->type);
            EXPECT_EQ(leaf->logicPriority, c.end->priority);
        }
        // Shows that the detach had taken effect before the attach was looked at.
        EXPECT_FALSE(h.HasLine(kDuplicateLine));
        // In the first case X is no longer attached. Detaching an unknown logic does nothing, so
        // the clean-up can be the same for both cases.
        root->DetachLogic(&x);
        root->DetachLogic(&requester);
    }
}

TEST_F(LogicTree, ImmediateDuplicateAttachIsRefusedAndKeepsTheFirstRegistration) {
    Probe p(&journal, "P");
    ASSERT_EQ(root->AttachLogic(&p, LogicType::Update, 3), AttachResult::Attached);
    EXPECT_EQ(root->AttachLogic(&p, LogicType::LateUpdate, 9), AttachResult::Duplicate);
    EXPECT_EQ(h.CountLine(kDuplicateLine), 1);
    EXPECT_EQ(h.LinesAt(LogLevel::Error), (std::vector<std::string>{kDuplicateLine}));
    const LogicLeaf* leaf = root->FindLeaf(&p);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->type, LogicType::Update);
    EXPECT_EQ(leaf->logicPriority, 3);
    // The refusal comes before any list is touched: the late list has not even been created.
    EXPECT_EQ(root->PhaseList(LogicType::LateUpdate), nullptr);  // no phase list changed
    EXPECT_EQ(root->PhaseList(LogicType::Update)->size(), 1u);
    EXPECT_EQ(root->LeafCount(), 1u);
    h.Step();
    EXPECT_EQ(journal, (Journal{"P.update"}));
}

TEST_F(LogicTree, QueuedDuplicateIsReportedAndTheOtherQueuedChangesStillApply) {
    Probe requester(&journal, "R"), a(&journal, "A"), b(&journal, "B"), c(&journal, "C");
    ASSERT_EQ(root->AttachLogic(&requester, LogicType::Update, 5), AttachResult::Attached);
    ASSERT_EQ(root->AttachLogic(&a, LogicType::Update, 0), AttachResult::Attached);
    ASSERT_EQ(root->AttachLogic(&c, LogicType::Update, 0), AttachResult::Attached);
    requester.onUpdate = [&] {
        // A queued attach is not checked against the existing leaves yet, so the caller gets
        // Queued and learns of the duplicate through the log alone.
        EXPECT_EQ(root->AttachLogic(&a, LogicType::LateUpdate, 1), AttachResult::Queued);  // already attached
        EXPECT_EQ(root->AttachLogic(&b, LogicType::Update, 1), AttachResult::Queued);
        root->DetachLogic(&c);
        requester.onUpdate = nullptr;
    };
    h.Step();
    EXPECT_FALSE(h.HasLine(kDuplicateLine));  // reported when applied, not when queued
    journal.clear();
    h.Step();
    EXPECT_EQ(h.CountLine(kDuplicateLine), 1);
    // R (5), B (1), A (0): B was added and C removed although the request queued ahead of them was
    // refused.
    EXPECT_EQ(journal, (Journal{"R.update", "B.update", "A.update"}));
    EXPECT_EQ(root->FindLeaf(&a)->type, LogicType::Update);
    EXPECT_EQ(root->FindLeaf(&c), nullptr);
}

TEST_F(LogicTree, ChangesFromOutsideTheWalksApplyAtOnceAndShowInTheSameFrame) {
    Probe fromPhysics(&journal, "Phys"), fromRoutine(&journal, "Routine"), fromUi(&journal, "Ui");
    // A fixed-step callback (after the root's fixed walk) and a frame routine (after the
    // per-frame walk) run while the root is not processing.
    bool attached = false;
    h.Create("Physics").AddComponent<FixedHook>().action = [&] {
        // The hook runs in each fixed step, and exchange lets it attach once; a second attach
        // would be refused as a duplicate.
        if (!std::exchange(attached, true)) {
            EXPECT_EQ(root->AttachLogic(&fromPhysics, LogicType::Update, 0), AttachResult::Attached);
        }
    };
    GameObject& routineOwner = h.Create("Routines");
    h.Step();  // the hook's start
    // Had the hook already run in this frame, Phys would have been attached and updated. The empty
    // journal shows that it had not.
    EXPECT_EQ(journal, (Journal{}));
    auto& owner = routineOwner.AddComponent<FixedHook>();
    h.Step();  // Phys attached in the fixed step, run by the update walk of the same frame
    EXPECT_EQ(journal, (Journal{"Phys.update"}));
    // Node and logic are passed as parameters because a coroutine keeps copies of those. Captures
    // would live in the temporary lambda, which is gone when the routine resumes.
    owner.StartRoutine([](LogicNode* node, Probe* logic) -> Routine {
        co_await NextFrame();
        // EXPECT is needed here: ASSERT leaves by a plain return, which a coroutine may not
        // contain.
        EXPECT_EQ(node->AttachLogic(logic, LogicType::LateUpdate, 0), AttachResult::Attached);
    }(root, &fromRoutine));
    journal.clear();
    h.Step();  // routine step comes after the per-frame walk and before the late walk
    // The routine attaches between the update walk and the late walk, so its logic runs in the
    // late phase of the same frame.
    EXPECT_EQ(journal, (Journal{"Phys.update", "Routine.late"}));
    EXPECT_EQ(root->AttachLogic(&fromUi, LogicType::Update, 1), AttachResult::Attached);  // between frames
    journal.clear();
    h.Step();
    EXPECT_EQ(journal, (Journal{"Ui.update", "Phys.update", "Routine.late"}));
}

TEST_F(LogicTree, MissingLogicsAndUnknownDetachesChangeNothing) {
    // The cast picks the raw pointer overload; a bare nullptr would fit the shared_ptr one as
    // well.
    EXPECT_EQ(root->AttachLogic(static_cast<ILogic*>(nullptr), LogicType::Update, 0), AttachResult::Missing);
    EXPECT_EQ(h.CountLine(kNullLogicLine), 1);
    EXPECT_EQ(root->AttachLogic(std::shared_ptr<ILogic>(), LogicType::Update, 0), AttachResult::Missing);
    EXPECT_EQ(h.CountLine(kNullLogicLine), 2);
    h.ClearLog();
    // AttachLogic reports a null logic, while a null leaf given to AttachLogic_Now directly is
    // ignored without a line. The log was cleared above so that the silence can be checked.
    EXPECT_EQ(root->AttachLogic_Now(nullptr), AttachResult::Missing);  // no leaf: silently nothing
    Probe stranger(&journal, "S");
    root->DetachLogic(&stranger);
    root->DetachLogic(nullptr);
    root->DetachLogicNode(h.Create("N").AddComponent<LogicNode>());
    EXPECT_TRUE(h.Log().empty());
    EXPECT_EQ(root->LeafCount(), 0u);
    // None of the refused calls created a phase list on the way.
    EXPECT_EQ(root->PhaseList(LogicType::Update), nullptr);
}

TEST_F(LogicTree, SharedLogicLivesThroughItsRegistrationAlone) {
    auto owned = std::make_shared<Probe>(&journal, "Owned");
    std::weak_ptr<Probe> watch = owned;
    // The pointer is moved in, so from here on the registration holds the last strong reference
    // and the weak one merely observes.
    ASSERT_EQ(root->AttachLogic(std::shared_ptr<ILogic>(std::move(owned)), LogicType::Update, 0),
              AttachResult::Attached);
    h.Step(2);
    EXPECT_EQ(journal, (Journal{"Owned.update", "Owned.update"}));
    ASSERT_FALSE(watch.expired());
    // The temporary from lock() keeps the probe alive until the end of this statement, so it dies
    // after DetachLogic has returned, not during it.
    root->DetachLogic(watch.lock().get());
    EXPECT_TRUE(watch.expired());
}

// --- The root: activity and lifetime -------------------------------------------------------------

TEST_F(LogicTree, InactiveOrDisabledRootRunsNothingAppliesNothingDispatchesNothing) {
    struct Case {
        const char* title;
        // Switches the root off or on; each row does it at a different level.
        std::function<void(LogicNodeMgr&, bool)> setOn;
    };
    const Case cases[] = {
        {"scene object inactive", [](LogicNodeMgr& r, bool on) { r.gameObject().SetActive(on); }},
        {"component disabled", [](LogicNodeMgr& r, bool on) { r.SetEnabled(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        Probe p(&journal, "P"), x(&journal, "X");
        ProbeListener& listener = AddListener("L");
        root->AttachListener(3, &listener);
        ASSERT_EQ(root->AttachLogic(&p, LogicType::Default, 0), AttachResult::Attached);
        // Leaves a queued change behind, so the test can see that a switched-off root neither
        // applies nor loses it.
        p.onUpdate = [&] {
            EXPECT_EQ(root->AttachLogic(&x, LogicType::Update, 1), AttachResult::Queued);
            p.onUpdate = nullptr;
        };
        root->SendEvent(3);
        // After this frame the event is one exchange further and would be delivered at the next
        // frame start, were the root still on.
        h.Step();  // exchanges: the event waits in the current queue; X is queued
        c.setOn(*root, false);
        journal.clear();
        h.Step(3);
        // The entries test the root's state themselves, whoever calls them.
        root->OnFixedUpdateRoot();
        root->OnLogicFrameRoot();
        root->OnUpdateRoot();
        root->OnLateUpdateRoot();
        EXPECT_TRUE(journal.empty());
        // Both queues are untouched after three frames and the direct calls: switching off pauses
        // the work and discards nothing.
        EXPECT_EQ(root->QueuedChangeCount(), 1u);
        EXPECT_EQ(root->QueuedEventCount(), 1u);
        EXPECT_EQ(root->FindLeaf(&x), nullptr);

        c.setOn(*root, true);
        h.Step();
        // The first frame after switching on catches up: the waiting event is delivered once, and
        // X, applied at the frame start, already runs ahead of P with priority 1 against 0.
        EXPECT_EQ(journal, (Journal{"P.fixed", "L:3@" + std::to_string(Frame()), "X.update", "P.update", "P.late"}));
        // P and X are local to this iteration, so their leaves must go before the next case
        // begins.
        root->DetachLogic(&p);
        root->DetachLogic(&x);
        root->DetachListener(3, &listener);
        journal.clear();
    }
}

TEST_F(LogicTree, DestroyedRootIsNotInitializedAndInstanceGivesANewEmptyRoot) {
    Probe p(&journal, "P");
    ASSERT_EQ(root->AttachLogic(&p, LogicType::Default, 0), AttachResult::Attached);
    // Ids are compared because a new root could be given the old one's address, which would make a
    // pointer comparison meaningless.
    const ObjectId oldId = root->Id();
    h->Destroy(root->gameObject());
    EXPECT_FALSE(LogicNodeMgr::IsInitialized());  // at once, before the memory goes
    h.Step();
    // P was registered with the old root and goes silent with it; registrations do not move to a
    // new root.
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(LogicNodeMgr::IsInitialized());

    LogicNodeMgr* fresh = LogicNodeMgr::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->Id(), oldId);
    EXPECT_TRUE(LogicNodeMgr::IsInitialized());
    EXPECT_EQ(fresh->gameObject().Name(), "LogicNodeMgr");
    EXPECT_EQ(fresh->LeafCount(), 0u);
    EXPECT_EQ(fresh->PhaseList(LogicType::Update), nullptr);
    EXPECT_EQ(fresh->QueuedEventCount(), 0u);
    EXPECT_EQ(LogicNodeMgr::Instance(), fresh);
}

TEST(LogicRoot, InstanceFindsAPlacedRootBeforeCreatingOne) {
    Harness h;
    EXPECT_FALSE(LogicNodeMgr::IsInitialized());  // never creates
    EXPECT_EQ(h->Find("LogicNodeMgr"), nullptr);
    LogicNodeMgr& placed = h.Create("Logic").AddComponent<LogicNodeMgr>();
    // Placing a root does not store it. IsInitialized looks at the stored root, and that is set
    // when Instance() finds the placed one.
    EXPECT_FALSE(LogicNodeMgr::IsInitialized());
    EXPECT_EQ(LogicNodeMgr::Instance(), &placed);
    // A created root carries the name "LogicNodeMgr", so finding no such object proves that the
    // placed one was taken.
    EXPECT_EQ(h->Find("LogicNodeMgr"), nullptr);
    EXPECT_TRUE(LogicNodeMgr::IsInitialized());
}

TEST(LogicRoot, DestroyingAStraySecondRootKeepsTheStoredOne) {
    Harness h;
    LogicNodeMgr* stored = LogicNodeMgr::Instance();
    LogicNodeMgr& stray = h.Create("Stray").AddComponent<LogicNodeMgr>();
    // The destruction of a root may clear the stored pointer just when it is the stored root
    // itself. Otherwise the next Instance() call would return a different root.
    h->Destroy(stray.gameObject());
    h.Step();
    EXPECT_TRUE(LogicNodeMgr::IsInitialized());
    EXPECT_EQ(LogicNodeMgr::Instance(), stored);
}

TEST(LogicRoot, TearingDownTheSceneDoesNotCreateANewRoot) {
    // Declared outside the block because the component holds a pointer to it and may still be
    // alive while the harness is torn down.
    Journal journal;
    {
        Harness h;
        LogicNodeMgr* root = LogicNodeMgr::Instance();
        // With `true`, the destroy hook detaches itself, but asks IsInitialized first. Calling
        // Instance() straight away during teardown could create a root in a scene that is being
        // removed.
        auto& logic = h.Create("Rocket").AddComponent<ProbeComponent>(&journal, "Rocket", true);
        ASSERT_EQ(root->AttachLogic(&logic, LogicType::Update, 0), AttachResult::Attached);
        h.Step();
        h->RegisterScene("Empty", [](Engine&) { return true; });
        ASSERT_TRUE(h->LoadSceneNow("Empty"));  // tears the scene down, builds nothing
        EXPECT_FALSE(LogicNodeMgr::IsInitialized());
        EXPECT_EQ(h->Find("LogicNodeMgr"), nullptr);
    }
    // Asked again with the engine gone: no stored root may be left over for a later test.
    EXPECT_FALSE(LogicNodeMgr::IsInitialized());
}

// --- Logics and children that are components -------------------------------------------------------

TEST_F(LogicTree, DestroyedComponentLogicIsNeverCalledAgainWhetherOrNotItDetaches) {
    for (bool detachOnDestroy : {true, false}) {
        SCOPED_TRACE(detachOnDestroy ? "detaches in its destroy hook" : "forgets to detach");
        Probe killer(&journal, "K");
        GameObject& victimObject = h.Create("Victim");
        auto& victim = victimObject.AddComponent<ProbeComponent>(&journal, "V", detachOnDestroy);
        ASSERT_EQ(root->AttachLogic(&killer, LogicType::Update, 5), AttachResult::Attached);
        ASSERT_EQ(root->AttachLogic(&victim, LogicType::Default, 0), AttachResult::Attached);
        // K has priority 5 and V 0, so V is destroyed while its turn in the running walk is still
        // to come.
        killer.onUpdate = [&] {
            h->Destroy(victimObject);
            killer.onUpdate = nullptr;
        };
        journal.clear();
        h.Step();  // destroyed before its turn in the walk: not called, nor in the late phase
        // V.fixed was written before K acted. Neither V.update nor V.late follows, although the
        // leaf is still in the lists.
        EXPECT_EQ(journal, (Journal{"V.fixed", "K.update"}));
        journal.clear();
        h.Step(2);  // freed at the end of the last frame; its stale leaf goes at the next start
        EXPECT_EQ(journal, (Journal{"K.update", "K.update"}));
        EXPECT_EQ(root->LeafCount(), 1u);
        // V was of type Default, so its leaf also sat in the fixed list. It must vanish from there
        // even when the component never detached itself.
        EXPECT_EQ(root->PhaseList(LogicType::FixedUpdate)->size(), 0u);

        // A new component (maybe at the same address) registers as a newcomer.
        auto& next = h.Create("Next").AddComponent<ProbeComponent>(&journal, "N", true);
        // Matching by address alone could mistake this component for the dead one and answer
        // Duplicate.
        EXPECT_EQ(root->AttachLogic(&next, LogicType::Update, 0), AttachResult::Attached);
        EXPECT_FALSE(h.HasLine(kDuplicateLine));
        h->Destroy(next.gameObject());
        root->DetachLogic(&killer);
        h.Step();
        EXPECT_EQ(root->LeafCount(), 0u);
    }
}

TEST_F(LogicTree, AComponentDestroyedBeforeItsAttachAppliesIsDroppedQuietly) {
    // At once: the destroyed component reads absent.
    auto& gone = h.Create("Gone").AddComponent<ProbeComponent>(&journal, "G", false);
    h->Destroy(gone.gameObject());
    // The object is destroyed but not yet freed, since no Step has run in between, so its address
    // can still be passed and is recognised as absent.
    EXPECT_EQ(root->AttachLogic(&gone, LogicType::Update, 0), AttachResult::Missing);
    // Queued during a walk, destroyed before the frame start applies it.
    auto& pickUp = h.Create("PickUp").AddComponent<ProbeComponent>(&journal, "P", false);
    Probe requester(&journal, "R");
    requester.onUpdate = [&] {
        // From the second frame on the object is gone. Returning here keeps the lambda from using
        // the dangling `pickUp` reference.
        if (!h->Find("PickUp")) return;
        EXPECT_EQ(root->AttachLogic(&pickUp, LogicType::Update, 0), AttachResult::Queued);
        h->Destroy(pickUp.gameObject());
    };
    ASSERT_EQ(root->AttachLogic(&requester, LogicType::Update, 0), AttachResult::Attached);
    h.Step(3);
    EXPECT_EQ(journal, (Journal{"R.update", "R.update", "R.update"}));
    EXPECT_EQ(root->LeafCount(), 1u);
    // Dropping a destroyed logic is not reported, unlike the attach of a null pointer.
    EXPECT_TRUE(h.Log().empty());
}

TEST_F(LogicTree, ChildNodesRunBeforeTheNodesOwnLeavesInNodePriorityOrder) {
    LogicNode& low = h.Create("Low").AddComponent<LogicNode>();
    LogicNode& high = h.Create("High").AddComponent<LogicNode>();
    LogicNode& tie = h.Create("Tie").AddComponent<LogicNode>();
    high.SetNodePriority(2);
    Probe atRoot(&journal, "Root"), atLow(&journal, "Low"), atHigh(&journal, "High"), atTie(&journal, "Tie");
    // Priority 100 ranks this leaf among the root's own leaves only. It still runs last, because
    // child nodes are walked before them.
    ASSERT_EQ(root->AttachLogic(&atRoot, LogicType::Update, 100), AttachResult::Attached);
    ASSERT_EQ(low.AttachLogic(&atLow, LogicType::Update, 0), AttachResult::Attached);
    ASSERT_EQ(high.AttachLogic(&atHigh, LogicType::Update, 0), AttachResult::Attached);
    ASSERT_EQ(tie.AttachLogic(&atTie, LogicType::Update, 0), AttachResult::Attached);
    root->AttachLogicNode(&low);
    root->AttachLogicNode(&high);
    root->AttachLogicNode(&tie);
    // The order among children is fixed when they are attached. High stays first with the 2 it had
    // then; to move it, it would have to be detached and attached again.
    high.SetNodePriority(-5);  // read at insertion only
    h.Step();
    // High (2) leads; Low and Tie share the default priority and keep the order in which they were
    // attached.
    EXPECT_EQ(journal, (Journal{"High.update", "Low.update", "Tie.update", "Root.update"}));

    // A child can be switched off through its object or its component, and either way its leaves
    // are skipped while it stays attached.
    high.gameObject().SetActive(false);
    low.SetEnabled(false);
    journal.clear();
    h.Step();
    EXPECT_EQ(journal, (Journal{"Tie.update", "Root.update"}));

    root->DetachLogicNode(&tie);
    journal.clear();
    h.Step();
    EXPECT_EQ(journal, (Journal{"Root.update"}));
    EXPECT_TRUE(h.Log().empty());
}

TEST_F(LogicTree, RefusedChildNodesAreReportedAndChangeNothing) {
    LogicNode& child = h.Create("Child").AddComponent<LogicNode>();
    LogicNode& grandChild = h.Create("GrandChild").AddComponent<LogicNode>();
    LogicNode& gone = h.Create("Gone").AddComponent<LogicNode>();
    h->Destroy(gone.gameObject());
    // Builds root > child > grandChild, which the ancestor rows below try to close into a ring.
    root->AttachLogicNode(&child);
    child.AttachLogicNode(&grandChild);
    struct Case {
        const char* title;
        LogicNode* parent;
        LogicNode* node;
        const char* warning;
    };
    const Case cases[] = {
        {"missing", root, nullptr, "AttachLogicNode_Now -> node is Null"},
        {"destroyed", root, &gone, "AttachLogicNode_Now -> node is Null"},
        {"already a child", root, &child, "AttachLogicNode_Now -> node is Exit"},
        {"itself", &child, &child, "AttachLogicNode_Now -> node is an ancestor"},
        {"its own ancestor", &grandChild, root, "AttachLogicNode_Now -> node is an ancestor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        h.ClearLog();
        // Taken per row because the parents differ: the root and `child` have one child each,
        // `grandChild` none.
        const size_t before = c.parent->ChildNodes().size();
        c.parent->AttachLogicNode(c.node);
        EXPECT_EQ(h.LinesAt(LogLevel::Warning), (std::vector<std::string>{c.warning}));
        EXPECT_EQ(c.parent->ChildNodes().size(), before);
    }
    // A ring in the tree would make the walk descend without end, so merely returning from this
    // Step is the check.
    h.Step();  // the walks still end
}

TEST_F(LogicTree, ChangesToAChildDuringAWalkWaitForTheNextFrameStart) {
    LogicNode& child = h.Create("Child").AddComponent<LogicNode>();
    root->AttachLogicNode(&child);
    Probe requester(&journal, "R"), target(&journal, "T"), added(&journal, "A");
    ASSERT_EQ(child.AttachLogic(&requester, LogicType::Update, 1), AttachResult::Attached);
    ASSERT_EQ(child.AttachLogic(&target, LogicType::Update, 0), AttachResult::Attached);
    requester.onUpdate = [&] {
        // The request goes to the child, not the root. The child is being walked as part of the
        // root's walk, so it queues changes just as the root does.
        child.DetachLogic(&target);
        EXPECT_EQ(child.AttachLogic(&added, LogicType::Update, 2), AttachResult::Queued);
        requester.onUpdate = nullptr;
    };
    h.Step();
    EXPECT_EQ(journal, (Journal{"R.update", "T.update"}));
    journal.clear();
    h.Step();
    // The child's own queue is applied at the frame start too: T is gone, and A (2) runs ahead of
    // R (1).
    EXPECT_EQ(journal, (Journal{"A.update", "R.update"}));
}

TEST_F(LogicTree, DestroyedChildNodeIsSkippedAndDropped) {
    LogicNode& child = h.Create("Child").AddComponent<LogicNode>();
    Probe inChild(&journal, "C");
    ASSERT_EQ(child.AttachLogic(&inChild, LogicType::Update, 0), AttachResult::Attached);
    root->AttachLogicNode(&child);
    h.Step();
    EXPECT_EQ(journal, (Journal{"C.update"}));
    h->Destroy(child.gameObject());
    journal.clear();
    h.Step(2);
    EXPECT_TRUE(journal.empty());
    // The parent drops the dead child by itself; nobody called DetachLogicNode.
    EXPECT_TRUE(root->ChildNodes().empty());
}

// --- Application quit ----------------------------------------------------------------------------

TEST_F(LogicTree, ApplicationQuitClearsEveryListQueueAndMap) {
    Probe p(&journal, "P"), queued(&journal, "Q");
    ProbeListener& listener = AddListener("L");
    LogicNode& child = h.Create("Child").AddComponent<LogicNode>();
    root->AttachLogicNode(&child);
    root->AttachListener(1, &listener);
    ASSERT_EQ(root->AttachLogic(&p, LogicType::Default, 0), AttachResult::Attached);
    // Puts a change and an event into the queues, so that quitting has something to clear there as
    // well.
    p.onUpdate = [&] {
        (void)root->AttachLogic(&queued, LogicType::Update, 0);
        root->SendEvent(1);
        p.onUpdate = nullptr;
    };
    h.Step();
    ASSERT_EQ(root->QueuedChangeCount(), 1u);
    // Called between frames, so the clearing happens at once and can be read back without a Step.
    h->Quit();
    EXPECT_EQ(root->LeafCount(), 0u);
    // The list itself survives empty, as after a detach, whereas the entry for the listeners of
    // key 1 is removed and reads null.
    EXPECT_TRUE(root->PhaseList(LogicType::Update)->empty());
    EXPECT_TRUE(root->ChildNodes().empty());
    EXPECT_EQ(root->Listeners(1), nullptr);
    EXPECT_EQ(root->QueuedChangeCount(), 0u);
    EXPECT_EQ(root->QueuedEventCount(), 0u);
    journal.clear();
    h.Step(2);
    EXPECT_TRUE(journal.empty());
}

TEST_F(LogicTree, ApplicationQuitFromInsideAWalkClearsWhenTheWalkEnds) {
    Probe quitter(&journal, "Q"), after(&journal, "A");
    auto owned = std::make_shared<Probe>(&journal, "Owned");
    std::weak_ptr<Probe> watch = owned;
    ASSERT_EQ(root->AttachLogic(&quitter, LogicType::Update, 2), AttachResult::Attached);
    ASSERT_EQ(root->AttachLogic(&after, LogicType::Default, 1), AttachResult::Attached);
    ASSERT_EQ(root->AttachLogic(std::shared_ptr<ILogic>(std::move(owned)), LogicType::Update, 0),
              AttachResult::Attached);
    quitter.onUpdate = [&] {
        h->Quit();
        // The leaves are still there right after Quit. Clearing them now would pull the list from
        // under the walk that is calling this lambda and could free logics whose turn is yet to
        // come.
        EXPECT_EQ(root->LeafCount(), 3u);  // the running walk keeps its lists
    };
    journal.clear();
    h.Step();
    // A and Owned still get their update, since the walk finishes. A is of type Default but has no
    // "late" entry, because the lists were cleared before that phase.
    EXPECT_EQ(journal, (Journal{"A.fixed", "Q.update", "A.update", "Owned.update"}));
    EXPECT_EQ(root->LeafCount(), 0u);
    // Clearing released the registration's reference, the last one to the shared probe.
    EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace apogee::test
