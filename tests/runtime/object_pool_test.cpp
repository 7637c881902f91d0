/*
 * Drives object pools through their whole cycle: a pool copies its template when its queue is
 * empty, hands out the oldest idle instance otherwise, and takes instances back by hand or when
 * their lifetime runs out. The process-wide manager keeps pools by name and gives each new one a
 * holder object under a common root in the scene. Objects belong to the scene while the registry
 * does not, so several tests reload a scene or destroy objects and check what the pools do with
 * references that have gone stale. The last fixture loads a template from a file that already
 * carries ObjectInfo.
 */
#include "runtime/object_pool.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scenes/component_registry.h"
#include "engine/scenes/resources.h"
#include "harness/harness.h"
#include "runtime/object_info.h"
#include "runtime/object_pool_manager.h"
#include "runtime/object_pool_type.h"

namespace apogee {
namespace {

// Compared with the logged lines as whole texts, so both constants have to stay identical to what
// the pool writes, dashes included.
constexpr const char* kAlreadyPooled = "----对象已在池中不能销毁-----";
constexpr const char* kBadLifetime = "-------Error : lifeTime-------";
constexpr float kFrame = 0.25f;  // exact in binary, so countdown marks fall on frame boundaries

// A pool class of its own, to check that CreateObjectPool<T> tells pool classes apart.
class CountingPool : public ObjectPool {
    APOGEE_OBJECT_POOL(CountingPool, ObjectPool)
public:
    // Counts and then defers to the base class, so a test can tell that the manager reached the
    // pool through the virtual Get.
    GameObject* Get(Vec3 pos, Vec3 rotate, float lifeTime) override {
        ++gets;
        return ObjectPool::Get(pos, rotate, lifeTime);
    }
    int gets = 0;
};

// A sibling of CountingPool, neither its base nor derived from it, so asking for a CountingPool
// under this class has to be refused.
class OtherPool : public ObjectPool {
    APOGEE_OBJECT_POOL(OtherPool, ObjectPool)
};

// Compares ids and does not dereference the entries, so a queue holding references to destroyed
// objects can be searched as well.
bool Queued(const ObjectPool& pool, const GameObject& go) {
    const auto& q = pool.ObjQueue();
    return std::any_of(q.begin(), q.end(), [&](const Ref<GameObject>& entry) { return entry.Id() == go.Id(); });
}

// Every test has a fresh engine, so the process-wide manager is reset around each one.
class ObjectPoolTest : public ::testing::Test {
protected:
    // The fixture's harness is built before SetUp and destroyed after TearDown, so both resets
    // happen while an engine exists, and no pool from one test is left for the next.
    void SetUp() override { ObjectPoolManager::ResetInstanceForTests(); }
    void TearDown() override { ObjectPoolManager::ResetInstanceForTests(); }

    static ObjectPoolManager& Pools() { return ObjectPoolManager::instance(); }

    // A template "Probe" with one child, registered under "Items/Probe".
    GameObject& ProbeTemplate() {
        // Built on first use and kept in `probe`, so repeated calls give the same template and
        // tests can compare a pool's prefab with it by address.
        if (!probe) {
            GameObject& root = h->CreateTemplate("Probe");
            h->CreateTemplate("Flame", &root.transform());
            probe = h->resources().Add("Items/Probe", root);
        }
        return *probe;
    }
    // The same name gives the same pool back, queue included. Tests that loop over cases therefore
    // use a different name for each case to begin with an empty queue.
    ObjectPool& MakePool(std::string_view name = "Probe") {
        ObjectPool* pool = Pools().CreateObjectPool<ObjectPool>(name);
        pool->SetPrefab(&ProbeTemplate());
        return *pool;
    }
    // Returns a reference so that tests can use the instance directly. A null from Get is recorded
    // as a failure.
    GameObject& Take(ObjectPool& pool, float lifeTime = 0) {
        GameObject* go = pool.Get({}, {}, lifeTime);
        if (go) return *go;
        ADD_FAILURE() << "Get gave no instance";
        return h.Create("NoInstance");  // keeps the test running to its other checks
    }
    float Now() { return static_cast<float>(h->time().GameTimePrecise()); }

    test::Harness h{{.frameStep = kFrame}};
    Ref<GameObject> probe;
};

TEST_F(ObjectPoolTest, ManagerMakesItsRootAndOneHolderPerPoolOnFirstUse) {
    // The root appears with the first pool, not with the manager. The lookup uses the name exactly
    // as the manager spells it.
    EXPECT_EQ(h->Find("ObjcetPoolManager"), nullptr);
    ObjectPool& pool = MakePool();
    GameObject* root = h->Find("ObjcetPoolManager");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Pools().RootPoolTrans(), &root->transform());
    EXPECT_EQ(root->transform().Parent(), nullptr);
    ASSERT_EQ(root->transform().ChildCount(), 1);
    Transform* holder = root->transform().GetChild(0);
    EXPECT_EQ(holder->gameObject().Name(), "Probe");
    EXPECT_EQ(pool.Parent(), holder);
    EXPECT_EQ(pool.PoolName(), "Probe");
    EXPECT_EQ(pool.MaxCount(), ObjectPool::defaultMaxCount);
    EXPECT_EQ(ObjectPool::defaultMaxCount, 10);
    EXPECT_TRUE(pool.ObjQueue().empty());
    EXPECT_EQ(pool.Prefab(), &ProbeTemplate());
}

TEST_F(ObjectPoolTest, GetWithLifetimeZeroOnAnEmptyPoolMakesOneActiveInstanceUnderTheHolder) {
    ObjectPool& pool = MakePool();
    const size_t objectsBefore = h->ObjectCount();
    GameObject* go = pool.Get({1, 2, 3}, {0, 90, 0}, 0);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(h->ObjectCount(), objectsBefore + 2);  // the copy and its child
    EXPECT_TRUE(go->InScene());
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_EQ(go->transform().Parent(), pool.Parent());
    EXPECT_NE(go->transform().Find("Flame"), nullptr);
    const Vec3 p = go->transform().Position();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.z, 3);
    EXPECT_NEAR(go->transform().EulerAngles().y, 90, 1e-3);
    const ObjectInfo* info = go->GetComponent<ObjectInfo>();
    ASSERT_NE(info, nullptr);
    // A lifetime of 0 means no countdown: the instance stays out until someone gives it back, as
    // the ten seconds below confirm.
    EXPECT_EQ(info->lifetime, 0);
    EXPECT_EQ(info->poolName, "Probe");
    EXPECT_TRUE(pool.ObjQueue().empty());

    h.StepSeconds(10);  // never returned by itself
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_TRUE(pool.ObjQueue().empty());
    EXPECT_TRUE(h.Log().empty());
}

TEST_F(ObjectPoolTest, ManagerGetWithoutPlacementPutsTheInstanceAtTheOrigin) {
    MakePool();
    GameObject* go = Pools().GetGameObject("Probe", 0);
    ASSERT_NE(go, nullptr);
    // Compared exactly, since the overload without placement should pass plain zeros and not a
    // computed position.
    const Vec3 p = go->transform().Position();
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 0);
    EXPECT_NEAR(go->transform().EulerAngles().y, 0, 1e-4);
}

TEST_F(ObjectPoolTest, NegativeLifetimeLogsAnOrdinaryLineAndGivesNothing) {
    ObjectPool& pool = MakePool();
    // One idle instance is queued first, so the test can show that a refused Get does not take the
    // head off the queue.
    GameObject& idle = Take(pool);
    pool.Remove(&idle);
    const size_t objectsBefore = h->ObjectCount();
    h.ClearLog();

    EXPECT_EQ(pool.Get({}, {}, -1), nullptr);
    EXPECT_EQ(Pools().GetGameObject("Probe", -1), nullptr);
    // One line for each refused call, directly or through the manager, at Info level and not as an
    // error.
    ASSERT_EQ(h.Log().size(), 2u);
    for (const LogLine& line : h.Log()) {
        EXPECT_EQ(line.text, kBadLifetime);
        EXPECT_EQ(line.level, LogLevel::Info);
    }
    ASSERT_EQ(pool.ObjQueue().size(), 1u);
    EXPECT_TRUE(Queued(pool, idle));
    EXPECT_FALSE(idle.ActiveSelf());
    EXPECT_EQ(h->ObjectCount(), objectsBefore);

    ObjectPool& empty = MakePool("Empty");
    EXPECT_EQ(empty.Get({}, {}, -1), nullptr);
    EXPECT_EQ(h->ObjectCount(), objectsBefore + 1);  // only the new holder
}

TEST_F(ObjectPoolTest, AnInstanceTakenWithALifetimeGoesBackToItsPoolThatManySecondsLater) {
    struct Case {
        const char* how;
        bool throughManager;
        float lifeTime;
    };
    const Case cases[] = {{"pool Get", false, 2}, {"manager GetGameObject", true, 2}, {"short", false, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ObjectPool& pool = MakePool(c.how);
        const float start = Now();
        GameObject* go =
            c.throughManager ? Pools().GetGameObject(c.how, {}, {}, c.lifeTime) : pool.Get({}, {}, c.lifeTime);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(go->GetComponent<ObjectInfo>()->lifetime, c.lifeTime);
        // Stops one frame before the end. A lifetime of 2 s is eight frames of 0.25 s: after seven
        // the instance must still be out, and the single step below is the eighth, which returns
        // it.
        h.StepSeconds(c.lifeTime - kFrame);
        EXPECT_TRUE(go->ActiveSelf());
        EXPECT_FALSE(Queued(pool, *go));
        h.Step();
        EXPECT_FLOAT_EQ(Now() - start, c.lifeTime);
        EXPECT_FALSE(go->ActiveSelf());
        EXPECT_TRUE(Queued(pool, *go));
        EXPECT_EQ(pool.ObjQueue().size(), 1u);
        EXPECT_EQ(go->transform().Parent(), pool.Parent());
    }
    EXPECT_TRUE(h.Log().empty());
}

// Taken with 2 at 0 s, given back by hand at 1 s, taken again at once with another lifetime:
// only the new activation's countdown may return it.
TEST_F(ObjectPoolTest, GivingBackEarlyEndsTheCountdownOfThatActivation) {
    struct Case {
        float retakeLifetime;
        float backAt;  // seconds from the first Get; < 0: still out at the end
    };
    // The second Get comes at 1 s, so a lifetime of 2 ends at 3 s and one of 0.5 at 1.5 s, while 0
    // leaves it out. A countdown left over from the first Get would show up as a return at 2 s.
    const Case cases[] = {{0, -1}, {2, 3}, {0.5f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.retakeLifetime);
        ObjectPool& pool = MakePool("Retake" + std::to_string(c.retakeLifetime));
        const float start = Now();
        GameObject& go = Take(pool, 2);
        h.StepSeconds(1);
        pool.Remove(&go);
        EXPECT_FALSE(go.ActiveSelf());
        // The queue holds just the instance given back, so the pool must hand out the same object.
        // Without that the test would not be about two activations of one instance.
        EXPECT_EQ(&Take(pool, c.retakeLifetime), &go);
        float backAt = -1;
        // Runs past the latest expected return at 3 s and notes the first frame on which the
        // instance is inactive; -1 remains if that does not happen.
        while (Now() - start < 5) {
            h.Step();
            if (backAt < 0 && !go.ActiveSelf()) backAt = Now() - start;
        }
        EXPECT_FLOAT_EQ(backAt, c.backAt);
        EXPECT_EQ(Queued(pool, go), c.backAt >= 0);
        EXPECT_EQ(pool.ObjQueue().size(), c.backAt >= 0 ? 1u : 0u);
    }
    EXPECT_FALSE(h.HasLine(kAlreadyPooled));  // no stale countdown tried a second return
    EXPECT_TRUE(h.Log().empty());
}

TEST_F(ObjectPoolTest, GivingBackTwiceLogsOnceAndKeepsOneEntry) {
    struct Case {
        const char* how;
        bool firstByCountdown;
        bool secondThroughManager;
    };
    const Case cases[] = {
        {"by hand twice", false, false},
        {"by hand, then through the manager", false, true},
        {"by its countdown, then by hand", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        h.ClearLog();
        ObjectPool& pool = MakePool(c.how);
        GameObject& go = Take(pool, c.firstByCountdown ? 1.0f : 0.0f);
        if (c.firstByCountdown)
            h.StepSeconds(1);
        else
            pool.Remove(&go);
        ASSERT_TRUE(Queued(pool, go));
        // Moves the idle instance, so that a second return which altered its placement would be
        // noticed below.
        go.transform().SetPosition({4, 5, 6});
        if (c.secondThroughManager)
            Pools().RemoveGameObject(c.how, &go);
        else
            pool.Remove(&go);
        // The log is cleared at the start of each case, so this counts the second return alone;
        // the first one must be silent.
        EXPECT_EQ(h.CountLine(kAlreadyPooled), 1);
        EXPECT_EQ(h.LinesAt(LogLevel::Info).size(), 1u);
        EXPECT_EQ(h.Log().size(), 1u);
        EXPECT_EQ(pool.ObjQueue().size(), 1u);
        EXPECT_FALSE(go.ActiveSelf());
        EXPECT_FALSE(go.IsDestroyed());
        EXPECT_FLOAT_EQ(go.transform().Position().x, 4);  // not touched
    }
}

TEST_F(ObjectPoolTest, TheQueueKeepsAtMostMaxCountPlusOneAndDestroysTheRest) {
    struct Case {
        int maxCount;  // < 0: the default
        int returns;
        size_t queued;
    };
    // An instance is queued as long as the queue holds no more than the maximum before it arrives.
    // With a maximum of 1 the first two returns find 0 and 1 entries and are kept, and the third
    // finds 2 and is destroyed. The default of 10 keeps 11 of 12 in the same way.
    const Case cases[] = {{-1, 12, 11}, {1, 3, 2}, {0, 2, 1}, {3, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxCount);
        ObjectPool& pool = MakePool("Cap" + std::to_string(c.maxCount));
        if (c.maxCount >= 0) pool.ResetMaxCount(c.maxCount);
        // Held as Refs, because some of these objects are destroyed below and a Ref then tests
        // false where a raw pointer would dangle.
        std::vector<Ref<GameObject>> out;
        // All are taken before the first is given back; otherwise the pool would reuse one
        // instance and the queue would not fill up.
        for (int i = 0; i < c.returns; ++i) out.emplace_back(Take(pool));
        for (const Ref<GameObject>& go : out) pool.Remove(go.Get());
        EXPECT_EQ(pool.ObjQueue().size(), c.queued);
        for (size_t i = 0; i < out.size(); ++i) {
            SCOPED_TRACE(i);
            const bool kept = i < c.queued;
            // Earlier returns are kept and later ones destroyed, and a Ref to a destroyed object
            // is already false before the frame ends.
            EXPECT_EQ(static_cast<bool>(out[i]), kept);
            // The second test guards the dereference when the expectation above has failed.
            if (kept && out[i]) {
                EXPECT_TRUE(Queued(pool, *out[i]));
                EXPECT_FALSE(out[i]->ActiveSelf());
            }
        }
    }
    h.Step();  // the destroyed ones are freed at the end of the frame
    EXPECT_TRUE(h.Log().empty());
}

TEST_F(ObjectPoolTest, InstancesComeBackOutInTheOrderTheyWereGivenBack) {
    ObjectPool& pool = MakePool();
    GameObject& a = Take(pool);
    GameObject& b = Take(pool);
    GameObject& c = Take(pool);
    EXPECT_NE(&a, &b);
    // The return order b, c, a differs from the order of creation and from its reverse, and a
    // last-in-first-out pool would hand out a first, so only a true queue passes.
    pool.Remove(&b);
    pool.Remove(&c);
    pool.Remove(&a);
    EXPECT_EQ(&Take(pool), &b);
    EXPECT_EQ(&Take(pool), &c);
    EXPECT_EQ(&Take(pool), &a);
    GameObject& fresh = Take(pool);  // the queue is empty again: a new one
    EXPECT_NE(&fresh, &a);
    EXPECT_NE(&fresh, &b);
    EXPECT_NE(&fresh, &c);
    for (GameObject* go : {&a, &b, &c, &fresh}) EXPECT_TRUE(go->ActiveSelf());
}

TEST_F(ObjectPoolTest, AReusedInstanceKeepsTheParentItsLastUserGaveIt) {
    ObjectPool& pool = MakePool();
    GameObject& rocket = h.Create("Rocket");
    GameObject& go = Take(pool);
    go.transform().SetParent(&rocket.transform());
    pool.Remove(&go);
    // Neither giving back nor taking again changes the parent. A user who attaches an instance
    // elsewhere has to expect the next user to find it there, and it shares the fate of that
    // parent.
    EXPECT_EQ(go.transform().Parent(), &rocket.transform());
    GameObject& again = Take(pool);
    EXPECT_EQ(&again, &go);
    EXPECT_EQ(again.transform().Parent(), &rocket.transform());
}

TEST_F(ObjectPoolTest, CreatingAPoolTwiceGivesTheSamePoolWithItsQueueAndOneHolder) {
    ObjectPool& first = MakePool();
    GameObject& idle = Take(first);
    first.Remove(&idle);
    ObjectPool* second = Pools().CreateObjectPool<ObjectPool>("Probe");
    // The second call finds the name registered and changes nothing: no second holder is made, and
    // the queue and prefab stay.
    EXPECT_EQ(second, &first);
    EXPECT_EQ(Pools().RootPoolTrans()->ChildCount(), 1);
    EXPECT_EQ(first.ObjQueue().size(), 1u);
    EXPECT_EQ(first.Prefab(), &ProbeTemplate());
    EXPECT_EQ(Pools().FindObjectPool("Probe"), &first);
}

TEST_F(ObjectPoolTest, CreateObjectPoolReturnsTheRegisteredPoolOnlyAsAClassItIs) {
    ObjectPool* plain = Pools().CreateObjectPool<ObjectPool>("Plain");
    CountingPool* counting = Pools().CreateObjectPool<CountingPool>("Counting");
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(counting, nullptr);
    EXPECT_EQ(counting->GetType().name, "CountingPool");
    EXPECT_EQ(counting->PoolName(), "Counting");

    // Both sides are held as void pointers so that different classes fit one table. The comparison
    // relies on ObjectPool lying at the start of a CountingPool, as it does with this single
    // inheritance.
    struct Case {
        const char* what;
        const void* got;
        const void* expected;
    };
    const Case cases[] = {
        {"a counting pool as a pool", Pools().CreateObjectPool<ObjectPool>("Counting"), counting},
        {"a counting pool as itself", Pools().CreateObjectPool<CountingPool>("Counting"), counting},
        {"a counting pool as another class", Pools().CreateObjectPool<OtherPool>("Counting"), nullptr},
        {"a plain pool as a subclass", Pools().CreateObjectPool<CountingPool>("Plain"), nullptr},
    };
    // A pool may be asked for as its own class or as a base of it. Any other request for a
    // registered name gives null and does not replace the pool.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_EQ(Pools().RootPoolTrans()->ChildCount(), 2);  // refusals make no holder
    EXPECT_EQ(Pools().FindObjectPool("Plain"), plain);

    counting->SetPrefab(&ProbeTemplate());
    EXPECT_NE(Pools().GetGameObject("Counting", 0), nullptr);  // the class's own Get
    EXPECT_EQ(counting->gets, 1);
}

TEST_F(ObjectPoolTest, UnknownPoolNamesGiveNothingAndLeaveObjectsAlone) {
    MakePool();
    GameObject& stranger = h.Create("Stranger");
    const size_t objectsBefore = h->ObjectCount();
    EXPECT_EQ(Pools().GetGameObject("Nope", 0), nullptr);
    EXPECT_EQ(Pools().GetGameObject("Nope", {1, 1, 1}, {}, 2), nullptr);
    // An unknown name must leave the object as it is: still active, not destroyed and not moved
    // under a holder.
    Pools().RemoveGameObject("Nope", &stranger);
    EXPECT_TRUE(stranger.ActiveSelf());
    EXPECT_FALSE(stranger.IsDestroyed());
    EXPECT_EQ(stranger.transform().Parent(), nullptr);
    EXPECT_EQ(h->ObjectCount(), objectsBefore);
    EXPECT_TRUE(Pools().FindObjectPool("Probe")->ObjQueue().empty());
    EXPECT_TRUE(h.Log().empty());
}

TEST_F(ObjectPoolTest, AfterASceneReloadStaleEntriesAreDiscardedAndGetStillWorks) {
    ObjectPool* created[2] = {nullptr, nullptr};
    int loads = 0;
    // Runs on each load and asks for the same pool name, as a game scene would. `created` has room
    // for two loads, so the test must not load this scene a third time.
    h->RegisterScene("PlayScene", [&](Engine& e) {
        e.CreateGameObject("GameManager");
        ObjectPool* pool = Pools().CreateObjectPool<ObjectPool>(ObjectPoolType::WaterEffect);
        pool->SetPrefab(&ProbeTemplate());
        created[loads++] = pool;
        return true;
    });
    ASSERT_TRUE(h->LoadSceneNow("PlayScene"));
    ObjectPool& pool = *created[0];
    // Refs to the holder and root are taken before the reload so that their destruction can be
    // seen afterwards without touching freed memory.
    const Ref<Transform> holder(pool.Parent());
    const Ref<GameObject> root(h->Find("ObjcetPoolManager"));
    ASSERT_TRUE(holder);
    ASSERT_TRUE(root);
    const Ref<GameObject> old1(Take(pool));
    const Ref<GameObject> old2(Take(pool));
    pool.Remove(old1.Get());
    pool.Remove(old2.Get());

    // Only requests the load; the scene is replaced during the Step that follows, unlike with
    // LoadSceneNow above.
    h->LoadScene("PlayScene");
    h.Step();
    ASSERT_EQ(loads, 2);
    EXPECT_EQ(created[1], &pool);  // the registry and its pools survive
    EXPECT_FALSE(old1);
    EXPECT_FALSE(old2);
    EXPECT_FALSE(holder);
    EXPECT_FALSE(root);
    EXPECT_EQ(pool.Parent(), nullptr);
    EXPECT_EQ(h->Find("ObjcetPoolManager"), nullptr);  // no new root for known names
    EXPECT_EQ(pool.ObjQueue().size(), 2u);             // stale entries still count

    // Get takes the head of the queue, finds its object gone and makes a new instance instead. The
    // other stale entry stays behind, which is why one entry is left afterwards.
    GameObject* fresh = Pools().GetGameObject(ObjectPoolType::WaterEffect, {0, 0, 7}, {}, 1);
    ASSERT_NE(fresh, nullptr);
    // Compared through Refs and not by address, since a new object may be allocated where a freed
    // one lay.
    EXPECT_NE(Ref<GameObject>(fresh), old1);
    EXPECT_NE(Ref<GameObject>(fresh), old2);
    EXPECT_TRUE(fresh->InScene());
    EXPECT_TRUE(fresh->ActiveSelf());
    EXPECT_EQ(fresh->transform().Parent(), nullptr);  // the holder is gone: at the scene root
    EXPECT_FLOAT_EQ(fresh->transform().Position().z, 7);
    EXPECT_EQ(fresh->GetComponent<ObjectInfo>()->poolName, "WaterEffect");
    EXPECT_EQ(pool.ObjQueue().size(), 1u);  // one stale entry dropped per Get

    h.StepSeconds(1);  // its countdown works
    EXPECT_FALSE(fresh->ActiveSelf());
    // The queue now holds the remaining stale entry and then `fresh`. The next Take uses up the
    // stale one and makes a new instance, and the one after it returns `fresh`.
    ASSERT_EQ(pool.ObjQueue().size(), 2u);
    EXPECT_TRUE(Queued(pool, *fresh));
    GameObject& second = Take(pool);  // the remaining stale head is replaced too
    EXPECT_NE(&second, fresh);
    EXPECT_TRUE(second.ActiveSelf());
    EXPECT_EQ(&Take(pool), fresh);
    EXPECT_TRUE(pool.ObjQueue().empty());
    EXPECT_TRUE(h.Log().empty());
}

TEST_F(ObjectPoolTest, APoolCreatedAfterTheRootHasGoneGetsANewRoot) {
    h->RegisterScene("PlayScene", [](Engine&) { return true; });
    MakePool();
    // The loader above adds nothing, so after this the scene holds no root, while the manager
    // itself is still alive.
    h->LoadScene("PlayScene");
    h.Step();
    EXPECT_EQ(Pools().RootPoolTrans(), nullptr);
    // A name that is not yet registered needs a holder, and so brings the root back, whereas
    // asking again for a known name does not.
    ObjectPool& late = MakePool("Late");
    GameObject* root = h->Find("ObjcetPoolManager");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(late.Parent()->Parent(), &root->transform());
    EXPECT_EQ(Take(late).transform().Parent(), late.Parent());
}

TEST_F(ObjectPoolTest, MissingTemplateOrObjectIsReportedAndChangesNothing) {
    ObjectPool* bare = Pools().CreateObjectPool<ObjectPool>("Bare");
    EXPECT_EQ(bare->Get({}, {}, 0), nullptr);
    EXPECT_EQ(h.LinesAt(LogLevel::Error), std::vector<std::string>{"ObjectPool::Get-> prefab is Null : Bare"});
    EXPECT_TRUE(bare->ObjQueue().empty());

    h.ClearLog();
    ObjectPool& pool = MakePool();
    GameObject& gone = Take(pool);
    // Destroyed objects are freed at the end of the frame, so `gone` may still be passed to Remove
    // here. Do not put a Step between the two.
    h->Destroy(gone);
    pool.Remove(nullptr);
    pool.Remove(&gone);
    Pools().RemoveGameObject("Probe", nullptr);
    // A null, a destroyed object and a null through the manager are all reported with the same
    // line, and none of them reaches the queue.
    EXPECT_EQ(h.CountLine("ObjectPool::Remove-> obj is Null : Probe"), 3);
    EXPECT_EQ(h.LinesAt(LogLevel::Error).size(), 3u);
    EXPECT_TRUE(pool.ObjQueue().empty());
}

TEST_F(ObjectPoolTest, DestoryForgetsIdleInstancesWithoutDestroyingThem) {
    ObjectPool& pool = MakePool();
    GameObject& a = Take(pool);
    GameObject& b = Take(pool);
    pool.Remove(&a);
    pool.Remove(&b);
    // Drops the references only. The instances stay in the scene, inactive under the holder, and
    // the pool can no longer hand them out.
    pool.Destory();
    EXPECT_TRUE(pool.ObjQueue().empty());
    // Lets a frame end, so that a destruction put off until then would be seen by the checks
    // below.
    h.Step();
    for (GameObject* go : {&a, &b}) {
        EXPECT_FALSE(go->IsDestroyed());
        EXPECT_FALSE(go->ActiveSelf());
        EXPECT_EQ(go->transform().Parent(), pool.Parent());
    }
    EXPECT_NE(&Take(pool), &a);  // a new instance, not a forgotten one
}

TEST_F(ObjectPoolTest, ManagerDestroyEmptiesTheRegistryAndRemovesTheRootWithWhatIsUnderIt) {
    ObjectPool& pool = MakePool();
    const Ref<GameObject> idle(Take(pool));
    GameObject& out = Take(pool);
    // Moved out from under the holder, so it is not destroyed along with the root when the manager
    // goes. The idle instance stays there and is.
    out.transform().SetParent(nullptr);
    pool.Remove(idle.Get());
    const Ref<GameObject> root(h->Find("ObjcetPoolManager"));

    Pools().Destroy();
    EXPECT_EQ(Pools().FindObjectPool("Probe"), nullptr);
    EXPECT_EQ(Pools().GetGameObject("Probe", 0), nullptr);
    // Checked before any Step: the Refs must turn false at once and not only at the end of the
    // frame.
    EXPECT_FALSE(root);
    EXPECT_FALSE(idle);
    EXPECT_FALSE(out.IsDestroyed());  // handed out and parented elsewhere: the caller's
    h.Step();
    EXPECT_TRUE(h.LinesAt(LogLevel::Error).empty());

    // The manager can be used again after Destroy: the same name now makes a new pool, with a new
    // root and holder.
    ObjectPool& again = MakePool();
    EXPECT_NE(again.Parent(), nullptr);
    EXPECT_NE(h->Find("ObjcetPoolManager"), nullptr);
}

TEST(ObjectPoolType, NamesAndTemplatePaths) {
    struct Case {
        // Kept as string_view so that EXPECT_EQ compares the characters; with plain char pointers
        // it would compare addresses.
        std::string_view name, path, expectedName, expectedPath;
    };
    const Case cases[] = {
        {ObjectPoolType::PickUpEffect, ResoucesPath::PickUpEffect, "PickUpEffect", "Effect/"},
        {ObjectPoolType::RocketMiddle, ResoucesPath::RocketMiddle, "RocketMiddle", "Items/Rocket_middle"},
        {ObjectPoolType::NumberCanvas, ResoucesPath::NumberCanvas, "NumberCanvas", "Items/NumberCanvas"},
        {ObjectPoolType::WaterEffect, ResoucesPath::WaterEffect, "WaterEffect", "Effect/WaterRipples"},
        {ObjectPoolType::RocketEffect, ResoucesPath::RocketEffect, "RocketEffect", "Effect/collide"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, c.expectedName);
        EXPECT_EQ(c.path, c.expectedPath);
    }
}

// A prefab file that carries ObjectInfo, in an asset folder of its own.
class ObjectInfoFileTest : public ::testing::Test {
protected:
    // mkdtemp writes the unique ending over the six X's in place, so it needs a mutable buffer,
    // and `pattern` holds the real folder name afterwards. If it fails the result is empty, which
    // the test checks before it loads anything.
    static std::string MakeAssets() {
        std::string pattern = (std::filesystem::path(testing::TempDir()) / "apogee-pools-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return {};
        std::filesystem::create_directories(pattern + "/Effect");
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before the harness is built.
        std::ofstream(pattern + "/Effect/Ripple.json")
            << R"({"name": "Ripple", "components": [{"type": "ObjectInfo", "lifetime": 5, "poolName": "Old"}]})";
        return pattern;
    }
    void SetUp() override {
        // The component type has to be registered before the test loads the file, which names
        // ObjectInfo by its type text.
        RegisterObjectPoolComponents();
        ObjectPoolManager::ResetInstanceForTests();
    }
    void TearDown() override {
        ObjectPoolManager::ResetInstanceForTests();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not disturb the teardown.
        std::filesystem::remove_all(assets, ec);
    }
    // Has to stay above `h`: members are initialised in the order they are declared, and the
    // harness takes this path as its asset root.
    std::string assets = MakeAssets();
    test::Harness h{{.assetRoot = assets, .frameStep = kFrame}};
};

TEST_F(ObjectInfoFileTest, IsRegisteredWithItsFieldsAndPooledCopiesUseTheirOwn) {
    const ComponentType* type = ComponentRegistry::Find<ObjectInfo>();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, "ObjectInfo");
    ASSERT_FALSE(assets.empty());

    GameObject* ripple = h->resources().Load("Effect/Ripple");
    ASSERT_NE(ripple, nullptr) << (h.Log().empty() ? "" : h.Log().front().text);
    const ObjectInfo* fileInfo = ripple->GetComponent<ObjectInfo>();
    ASSERT_NE(fileInfo, nullptr);
    // The file's own values are read first, so the checks on the copy below show that the pool
    // overwrote 5 and "Old" with the lifetime asked for and its own name.
    EXPECT_EQ(fileInfo->lifetime, 5);
    EXPECT_EQ(fileInfo->poolName, "Old");

    ObjectPool* pool = ObjectPoolManager::instance().CreateObjectPool<ObjectPool>("Ripples");
    pool->SetPrefab(ripple);
    GameObject* go = pool->Get({}, {}, 1);
    ASSERT_NE(go, nullptr);
    std::vector<ObjectInfo*> infos;
    go->GetComponents(infos);
    ASSERT_EQ(infos.size(), 1u);  // the copied one is reused, not a second added
    EXPECT_EQ(infos[0]->lifetime, 1);
    EXPECT_EQ(infos[0]->poolName, "Ripples");
    h.StepSeconds(1);
    EXPECT_FALSE(go->ActiveSelf());
    EXPECT_EQ(pool->ObjQueue().size(), 1u);

    // Taken with 0: neither the file's 5 s nor the copy's first activation returns it.
    EXPECT_EQ(pool->Get({}, {}, 0), go);
    // Six seconds run past the file's lifetime of 5 and well past the earlier one of 1, so a
    // countdown started from either would have returned the instance by now.
    h.StepSeconds(6);
    EXPECT_TRUE(go->ActiveSelf());
    EXPECT_TRUE(pool->ObjQueue().empty());
    EXPECT_TRUE(h.Log().empty());
}

}  // namespace
}  // namespace apogee
