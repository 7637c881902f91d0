#pragma once
// ObjectPoolManager: the one registry of object pools by name, for the whole process. It is
// made on first use (instance()) together with a scene object "ObjcetPoolManager" under which
// every pool gets a holder object named after the pool.
//
// The registry and its pools outlive scene reloads; the root object, the holders and the
// pooled instances are scene objects and die with their scene. After a reload the game calls
// CreateObjectPool for the same names again and gets the existing pools (their queues now
// hold stale entries, which Get discards). A pool created under a new name after the root has
// gone gets a new root object.
//
//   ObjectPool* pool = ObjectPoolManager::instance().CreateObjectPool<ObjectPool>(ObjectPoolType::WaterEffect);
//   pool->SetPrefab(engine.resources().Load(ResoucesPath::WaterEffect));
//   GameObject* ripple = ObjectPoolManager::instance().GetGameObject(ObjectPoolType::WaterEffect, pos, {}, 2);
//
// Pointers to pools stay valid until Destroy() (or the test reset) empties the registry.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/objects/ref.h"
#include "runtime/object_pool.h"

namespace apogee {

class GameObject;
class Transform;

class ObjectPoolManager {
public:
    // The single manager, made on first use.
    static ObjectPoolManager& instance();

    ObjectPoolManager(const ObjectPoolManager&) = delete;
    ObjectPoolManager& operator=(const ObjectPoolManager&) = delete;
    ~ObjectPoolManager();

    // The pool registered under poolName as a T (nullptr when it is not a T), leaving it and
    // its queue as they are; or, when there is none, a new T with a new holder object under
    // the root, Init(poolName, holder) called and registered. The caller sets its Prefab.
    template <class T>
    T* CreateObjectPool(std::string_view poolName) {
        static_assert(std::is_base_of_v<ObjectPool, T>, "CreateObjectPool makes ObjectPool or a subclass");
        static_assert(std::is_same_v<typename T::PoolSelf, T>,
                      "declare the pool class's identity with APOGEE_OBJECT_POOL(Type, Base)");
        static_assert(std::is_default_constructible_v<T>, "a pool class needs a constructor without arguments");
        if (ObjectPool* existing = FindObjectPool(poolName)) return PoolCast<T>(existing);
        Transform& holder = CreateHolder(poolName);
        auto created = std::make_unique<T>();
        T* pool = created.get();
        pool->Init(std::string(poolName), &holder);
        namePoolDict.emplace(std::string(poolName), std::move(created));
        return pool;
    }

    // The named pool's Get; nullptr (and no message) when there is no such pool.
    GameObject* GetGameObject(std::string_view poolName, Vec3 position, Vec3 rotate, float lifetTime);
    GameObject* GetGameObject(std::string_view poolName, float lifetTime);
    // The named pool's Remove; nothing at all when there is no such pool.
    void RemoveGameObject(std::string_view poolName, GameObject* go);

    // Empties the registry and destroys the root object with the holders and idle instances
    // under it. Nothing in the game calls it.
    void Destroy();

    // The registered pool, or nullptr.
    ObjectPool* FindObjectPool(std::string_view poolName) const;
    Transform* RootPoolTrans() const { return rootPoolTrans.Get(); }

    // Test and tool hook: forgets the manager (registry and pools) without touching any scene
    // object, so the next instance() starts afresh in the current engine. Every test that
    // builds its own engine calls it; the game never does.
    static void ResetInstanceForTests();

private:
    ObjectPoolManager();
    // A new scene object poolName under the root, remaking the root when it has gone.
    Transform& CreateHolder(std::string_view poolName);
    Transform& Root();

    std::map<std::string, std::unique_ptr<ObjectPool>, std::less<>> namePoolDict;
    Ref<Transform> rootPoolTrans;
    static std::unique_ptr<ObjectPoolManager> Instance;
};

}  // namespace apogee
