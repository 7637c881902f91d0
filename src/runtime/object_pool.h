#pragma once
// ObjectPool: the idle instances of one template in a first-in-first-out queue, with a cap on
// how many stay idle. Pools are made by ObjectPoolManager::CreateObjectPool, which calls Init
// with the pool's name and its holder object.
//
// Get hands out the oldest idle instance, or a new copy of the template made under the holder
// when the queue is empty; it writes the pool's name and the lifetime into the instance's
// ObjectInfo, places it and activates it (which starts the ObjectInfo countdown). Remove gives
// an instance back: it is deactivated and queued, or destroyed when more than maxCount are
// already idle, so the queue keeps at most maxCount + 1 entries.
//
// Queue entries are checked references: an instance destroyed while idle (with the scene that
// held it) reads as absent, and Get discards it and makes a fresh copy in its place. When the
// holder is gone too, the fresh copy is made at the scene root.
//
// A pool class derived from ObjectPool declares its identity with APOGEE_OBJECT_POOL so that
// CreateObjectPool<T> can tell whether a registered pool is a T:
//
//   class LabelPool : public ObjectPool {
//       APOGEE_OBJECT_POOL(LabelPool, ObjectPool)
//   public:
//       GameObject* Get(Vec3 pos, Vec3 rotate, float lifeTime) override;
//   };

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/objects/ref.h"
#include "engine/objects/type_info.h"

namespace apogee {

class GameObject;
class Transform;

class ObjectPool {
public:
    using PoolSelf = ObjectPool;
    static const TypeInfo& StaticType() {
        static const TypeInfo info{"ObjectPool", nullptr};
        return info;
    }
    virtual const TypeInfo& GetType() const { return StaticType(); }

    static constexpr int defaultMaxCount = 10;

    ObjectPool() = default;
    virtual ~ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The template that new instances copy (owned by the resources).
    GameObject* Prefab() const { return prefab.Get(); }
    void SetPrefab(GameObject* value) { prefab = value; }

    // Sets the pool's name and holder. Nothing else.
    virtual void Init(std::string name, Transform* holder);
    void ResetMaxCount(int count) { maxCount = count; }

    // An instance, active, at the world position `pos` with the world Euler angles `rotate`
    // (degrees). A negative lifeTime writes "-------Error : lifeTime-------" and gives none;
    // so does a pool without a template that has to make a new instance (with an error line).
    virtual GameObject* Get(Vec3 pos, Vec3 rotate, float lifeTime);
    // Gives an instance back. One already queued writes "----对象已在池中不能销毁-----" and is
    // left as it is; with more than maxCount idle it is destroyed; else queued and deactivated
    // (its parent unchanged).
    virtual void Remove(GameObject* obj);
    // Forgets the idle instances without destroying them (they stay inactive where they are).
    virtual void Destory();

    const std::string& PoolName() const { return poolName; }
    Transform* Parent() const { return parent.Get(); }
    int MaxCount() const { return maxCount; }
    // Oldest first; entries whose objects were destroyed read as absent until Get drops them.
    const std::vector<Ref<GameObject>>& ObjQueue() const { return objQueue; }

protected:
    // At most maxCount + 1 entries, so taking the front is a short shift; a vector, unlike a
    // deque, keeps its storage as entries come and go.
    std::vector<Ref<GameObject>> objQueue;
    Ref<GameObject> prefab;
    int maxCount = defaultMaxCount;
    std::string poolName;
    Ref<Transform> parent;

private:
    // A copy of the template under the holder (or at the scene root when the holder is gone),
    // deactivated at once; nullptr when there is no template or it cannot be copied.
    GameObject* CreateInstance();
};

// The pool as a T when it is one (by its declared identity), else nullptr.
template <class T>
T* PoolCast(ObjectPool* pool) {
    return (pool && pool->GetType().IsA(T::StaticType())) ? static_cast<T*>(pool) : nullptr;
}

}  // namespace apogee

// Declares a pool class's identity. Use at the top of the class body.
#define APOGEE_OBJECT_POOL(Type, Base)                                    \
public:                                                                   \
    using PoolSelf = Type;                                                \
    static const ::apogee::TypeInfo& StaticType() {                       \
        static const ::apogee::TypeInfo info{#Type, &Base::StaticType()}; \
        return info;                                                      \
    }                                                                     \
    const ::apogee::TypeInfo& GetType() const override { return StaticType(); }
