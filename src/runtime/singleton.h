#pragma once
// Singleton<T>: a scene component with one stored instance per T.
// Instance(): the stored instance when it is set and not destroyed; otherwise an existing T
// among the loaded scene objects (then stored); otherwise a new scene object named after the
// type with a new T. IsInitialized(): a stored, live instance exists; never creates one.
// A destroyed instance counts as absent, so after a scene reload the first access finds the
// new scene's instance.
//
//   class GameManager : public Singleton<GameManager> {
//       APOGEE_COMPONENT(GameManager, Component)
//       ...
//   };

#include <memory>
#include <string>

#include "engine/engine.h"

namespace apogee {

template <class T>
class Singleton : public Component {
public:
    static T* Instance() {
        if (T* stored = s_instance.Get()) return stored;
        Engine& engine = Engine::Current();
        if (T* found = engine.FindObjectOfType<T>()) {
            s_instance = found;
            return found;
        }
        GameObject& go = engine.CreateGameObject(std::string(T::StaticType().name));
        auto created = std::make_unique<T>();
        // Stored before its created hook runs, so the hook may use Instance() itself.
        s_instance = created.get();
        go.AddComponent(std::move(created));
        return s_instance.Get();
    }
    static bool IsInitialized() { return static_cast<bool>(s_instance); }

private:
    static inline Ref<T> s_instance;
};

}  // namespace apogee
