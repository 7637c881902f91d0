#include "runtime/object_pool_manager.h"

#include "engine/engine.h"
#include "runtime/object_info.h"

namespace apogee {

namespace {
constexpr const char* kRootName = "ObjcetPoolManager";
}  // namespace

std::unique_ptr<ObjectPoolManager> ObjectPoolManager::Instance;

ObjectPoolManager& ObjectPoolManager::instance() {
    if (!Instance) Instance.reset(new ObjectPoolManager());
    return *Instance;
}

ObjectPoolManager::ObjectPoolManager() {
    // Pooled instances carry ObjectInfo; copies of them and prefab files naming it need it known.
    RegisterObjectPoolComponents();
    Root();
}

ObjectPoolManager::~ObjectPoolManager() = default;

Transform& ObjectPoolManager::Root() {
    if (Transform* root = rootPoolTrans.Get()) return *root;
    Transform& created = Engine::Current().CreateGameObject(kRootName).transform();
    rootPoolTrans = created;
    return created;
}

Transform& ObjectPoolManager::CreateHolder(std::string_view poolName) {
    Transform& root = Root();
    return root.gameObject().engine().CreateGameObject(std::string(poolName), &root).transform();
}

ObjectPool* ObjectPoolManager::FindObjectPool(std::string_view poolName) const {
    const auto it = namePoolDict.find(poolName);
    return it == namePoolDict.end() ? nullptr : it->second.get();
}

GameObject* ObjectPoolManager::GetGameObject(std::string_view poolName, Vec3 position, Vec3 rotate, float lifetTime) {
    ObjectPool* pool = FindObjectPool(poolName);
    return pool ? pool->Get(position, rotate, lifetTime) : nullptr;
}

GameObject* ObjectPoolManager::GetGameObject(std::string_view poolName, float lifetTime) {
    return GetGameObject(poolName, Vec3{}, Vec3{}, lifetTime);
}

void ObjectPoolManager::RemoveGameObject(std::string_view poolName, GameObject* go) {
    if (ObjectPool* pool = FindObjectPool(poolName)) pool->Remove(go);
}

void ObjectPoolManager::Destroy() {
    namePoolDict.clear();
    // The engine refuses to destroy a transform on its own: the root object goes, with every
    // holder and idle instance under it.
    if (Transform* root = rootPoolTrans.Get()) root->gameObject().engine().Destroy(root->gameObject());
}

void ObjectPoolManager::ResetInstanceForTests() { Instance.reset(); }

}  // namespace apogee
