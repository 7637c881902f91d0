#pragma once
// ComponentTool::GetOrAddComponent<T>: the object's T, adding a new one when it has none.

#include "engine/objects/game_object.h"

namespace apogee {

class ComponentTool {
public:
    template <class T>
    static T& GetOrAddComponent(GameObject& go) {
        if (T* existing = go.GetComponent<T>()) return *existing;
        return go.AddComponent<T>();
    }
    template <class T>
    static T& GetOrAddComponent(Transform& node) {
        return GetOrAddComponent<T>(node.gameObject());
    }
};

}  // namespace apogee
