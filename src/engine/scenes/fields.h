#pragma once
// Fields<T>: the one description of a type's fields. A component (or a plain struct it holds)
// lists its fields in a static Describe; that list reads the type from scene and prefab files,
// copies it field by field when an object is cloned (remapping references into the copied
// tree), and names the field in every error message.
//
//   class Spinner : public Component {
//       APOGEE_COMPONENT(Spinner, Component)
//   public:
//       float speed = 90;
//       Mode mode = Mode::Slow;
//       Ref<Transform> pivot;
//       std::vector<Stage> stages;           // Stage has its own static Describe
//       static void Describe(Fields<Spinner>& f) {
//           f.Field("speed", &Spinner::speed);
//           f.Field("mode", &Spinner::mode, EnumCodec<Mode>({{"Slow", Mode::Slow}, {"Fast", Mode::Fast}}));
//           f.Field("pivot", &Spinner::pivot);
//           f.Field("stages", &Spinner::stages);
//       }
//   };
//
// Members without a field are neither loaded nor copied: a clone starts them at the values
// the constructor gives. A derived component describes its base's fields with Inherit<Base>().
// Field names "type", "id" and "enabled" are taken by the file format for components.

#include <string_view>
#include <type_traits>
#include <utility>

#include "engine/scenes/field_codecs.h"
#include "engine/scenes/field_list.h"

namespace apogee {

// B is T or one of T's bases: the class a member pointer may come from.
template <class B, class T>
concept BaseOf = std::is_base_of_v<B, T>;

template <class T>
class Fields {
public:
    explicit Fields(FieldList& list) : m_list(list) {}

    // Adjusts the field just added.
    class Options {
    public:
        explicit Options(FieldEntry& entry) : m_entry(entry) {}
        // Read from files, never copied (a convenience view of another field).
        Options& NotCopied() {
            m_entry.copied = false;
            return *this;
        }
        // Copied by clones, never read from files (state worth keeping in a copy).
        Options& NotLoaded() {
            m_entry.loaded = false;
            return *this;
        }

    private:
        FieldEntry& m_entry;
    };

    // A data member of T (or of one of its bases).
    template <BaseOf<T> B, class V, class C = DefaultCodec<V>>
    Options Field(std::string_view name, V B::*member, C codec = C{}) {
        static_assert(std::is_same_v<typename C::Value, V>, "the codec handles another type than the member");
        FieldEntry e;
        e.name = std::string(name);
        e.read = [member, codec](const Json& j, void* target, FieldReader& r) {
            return codec.Read(j, static_cast<T*>(target)->*member, r);
        };
        e.copy = [member, codec](const void* from, void* to, const FieldCopier& c) {
            codec.Copy(static_cast<const T*>(from)->*member, static_cast<T*>(to)->*member, c);
        };
        m_list.Add(std::move(e));
        return Options(m_list.Back());
    }

    // A value reached through a getter and a setter. Reading starts from the current value, so
    // a struct given partly in a file keeps its other members.
    template <BaseOf<T> B, class G, class S, class C = DefaultCodec<std::remove_cvref_t<G>>>
    Options Property(std::string_view name, G (B::*get)() const, void (B::*set)(S), C codec = C{}) {
        using V = std::remove_cvref_t<G>;
        static_assert(std::is_same_v<typename C::Value, V>, "the codec handles another type than the getter");
        FieldEntry e;
        e.name = std::string(name);
        e.read = [get, set, codec](const Json& j, void* target, FieldReader& r) {
            T& t = *static_cast<T*>(target);
            V v = (t.*get)();
            if (!codec.Read(j, v, r)) return false;
            (t.*set)(std::move(v));
            return true;
        };
        e.copy = [get, set, codec](const void* from, void* to, const FieldCopier& c) {
            T& t = *static_cast<T*>(to);
            V v = (t.*get)();
            codec.Copy((static_cast<const T*>(from)->*get)(), v, c);
            (t.*set)(std::move(v));
        };
        m_list.Add(std::move(e));
        return Options(m_list.Back());
    }

    // The fields of a base class's Describe, in its order, at this point of the list.
    template <class Base>
    void Inherit() {
        static_assert(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>, "Inherit takes a base class");
        FieldList base;
        Fields<Base> f(base);
        Base::Describe(f);
        for (const FieldEntry& be : base.Entries()) {
            FieldEntry e;
            e.name = be.name;
            e.loaded = be.loaded;
            e.copied = be.copied;
            e.read = [read = be.read](const Json& j, void* target, FieldReader& r) {
                return read(j, static_cast<Base*>(static_cast<T*>(target)), r);
            };
            e.copy = [copy = be.copy](const void* from, void* to, const FieldCopier& c) {
                copy(static_cast<const Base*>(static_cast<const T*>(from)), static_cast<Base*>(static_cast<T*>(to)), c);
            };
            m_list.Add(std::move(e));
        }
    }

private:
    FieldList& m_list;
};

}  // namespace apogee
