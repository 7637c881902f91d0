/*
 * Cycles copies of one template between active use and an idle queue. Get takes the front entry or
 * asks CreateInstance for a copy, then stamps it with the pool's name, which the ObjectInfo
 * countdown later uses to find the way back to Remove. Init therefore has to run before the first
 * Get.
 */
#include "runtime/object_pool.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "engine/scenes/instantiate.h"
#include "runtime/component_tool.h"
#include "runtime/log.h"
#include "runtime/object_info.h"

namespace apogee {

void ObjectPool::Init(std::string name, Transform* holder) {
    poolName = std::move(name);
    parent = holder;
}

GameObject* ObjectPool::CreateInstance() {
    GameObject* original = prefab.Get();
    if (!original) {
        Log::Error("ObjectPool::Get-> prefab is Null : " + poolName);
        return nullptr;
    }
    GameObject* instance = Instantiate(*original, parent.Get());  // Instantiate reports its own faults
    // Idle from the start, so that the activation in Get comes after the lifetime is written.
    if (instance) instance->SetActive(false);
    return instance;
}

GameObject* ObjectPool::Get(Vec3 pos, Vec3 rotate, float lifeTime) {
    if (lifeTime < 0) {
        Log::Debug("-------Error : lifeTime-------");
        return nullptr;
    }
    GameObject* instance = nullptr;
    if (!objQueue.empty()) {
        instance = objQueue.front().Get();
        objQueue.erase(objQueue.begin());
        if (!instance) instance = CreateInstance();  // the idle one was destroyed: one replacement
    } else {
        instance = CreateInstance();
    }
    if (!instance) return nullptr;

    ObjectInfo& info = ComponentTool::GetOrAddComponent<ObjectInfo>(*instance);
    info.poolName = poolName;
    info.lifetime = lifeTime;
    instance->transform().SetPosition(pos);
    instance->transform().SetEulerAngles(rotate);
    instance->SetActive(true);  // starts the countdown with the lifetime just set
    return instance;
}

void ObjectPool::Remove(GameObject* obj) {
    if (!obj || obj->IsDestroyed()) {
        Log::Error("ObjectPool::Remove-> obj is Null : " + poolName);
        return;
    }
    const Ref<GameObject> entry(obj);
    // A second entry for one object would let Get hand it to two callers.
    if (std::find(objQueue.begin(), objQueue.end(), entry) != objQueue.end()) {
        Log::Debug("----对象已在池中不能销毁-----");
        return;
    }
    // Tested before the push: with maxCount 10, a queue of 10 still takes an eleventh entry, and
    // the next object is destroyed. Stale entries count too.
    if (static_cast<int>(objQueue.size()) > maxCount) {
        obj->engine().Destroy(*obj);
        return;
    }
    objQueue.push_back(entry);
    obj->SetActive(false);
}

void ObjectPool::Destory() { objQueue.clear(); }

}  // namespace apogee
