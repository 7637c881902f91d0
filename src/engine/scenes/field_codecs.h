#pragma once
// Field codecs: how one kind of value is read from JSON and copied. DefaultCodec<V> picks the
// codec for a member's type; a description may pass its own (an enum's names, a list of them).
//
//   JSON forms
//   bool           true / false
//   integers       3            (a whole number in the type's range; 3.0 is accepted)
//   float, double  0.5, 2
//   std::string    "text"
//   Vec2/Vec3      [x, y] / [x, y, z]
//   Vec4, Quat     [x, y, z, w]
//   Color          [r, g, b] or [r, g, b, a] in 0..1, or HTML text "#RRGGBB", "#RRGGBBAA", "red"
//   enum           "Name" (when the codec knows the names) or its integer value
//   Ref<T>         "#id", "#id/Child/Path", "Root/Child/Path" or null (see docs/scene-format.md)
//   std::vector    [v, v, ...] of any of these; a file replaces the whole list
//   struct S       {"field": value, ...} when S has `static void Describe(Fields<S>&)`
//
// Numbers whose size decides work or memory (counts, rates) take a range, checked at load:
//   f.Field("maxParticles", &S::maxParticles, InRange(0, 100000));   // "... out of range (0 to 100000)"
//   f.Field("keyCount", &S::keyCount, AtMost(10000));
//   f.Field("wallCountList", &S::wallCountList, ListOf(InRange(0, 10), 20));   // <= 20 entries of 0..10
//
// A codec is a small copyable object with:
//   using Value = V;
//   bool Read(const Json&, V& out, FieldReader&) const;     // false after reader.Fail(...)
//   void Copy(const V& from, V& to, const FieldCopier&) const;

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/objects/game_object.h"
#include "engine/objects/ref.h"
#include "engine/scenes/field_list.h"

namespace apogee {

template <class T>
class Fields;

// Primitive readers shared by the codecs; they keep the JSON library out of this header.
namespace field_json {
bool IsArray(const Json& j);
size_t Size(const Json& j);
const Json& At(const Json& j, size_t index);
// A short text for messages: "fast" (quoted), 3.5, true, null, an array of 2, an object.
std::string Describe(const Json& j);
bool ReadBool(const Json& j, bool& out, FieldReader& r);
bool ReadInteger(const Json& j, int64_t& out, FieldReader& r);
bool ReadNumber(const Json& j, double& out, FieldReader& r);
bool ReadString(const Json& j, std::string& out, FieldReader& r);
// Exactly `count` numbers in an array.
bool ReadFloats(const Json& j, float* out, size_t count, FieldReader& r);
bool ReadColor(const Json& j, Color& out, FieldReader& r);

struct EnumEntry {
    std::string name;
    int64_t value;
};
bool ReadEnum(const Json& j, const std::vector<EnumEntry>& names, int64_t& out, FieldReader& r);
}  // namespace field_json

template <class V>
struct DefaultCodec {
    static_assert(sizeof(V) == 0,
                  "no field codec for this member type: use bool, an integer, float, std::string, Vec2, Vec3, "
                  "Vec4, Quat, Color, an enum, Ref<T>, std::vector of those, a struct with a static Describe, "
                  "or pass a codec");
};

// Codecs whose values hold no references copy by assignment.
template <class V>
struct PlainCopy {
    using Value = V;
    void Copy(const V& from, V& to, const FieldCopier&) const { to = from; }
};

struct BoolCodec : PlainCopy<bool> {
    bool Read(const Json& j, bool& out, FieldReader& r) const { return field_json::ReadBool(j, out, r); }
};

template <class I>
struct IntCodec : PlainCopy<I> {
    bool Read(const Json& j, I& out, FieldReader& r) const {
        int64_t v = 0;
        if (!field_json::ReadInteger(j, v, r)) return false;
        bool fits;
        if constexpr (std::is_signed_v<I>)
            fits = v >= static_cast<int64_t>(std::numeric_limits<I>::min()) &&
                   v <= static_cast<int64_t>(std::numeric_limits<I>::max());
        else
            fits = v >= 0 && static_cast<uint64_t>(v) <= static_cast<uint64_t>(std::numeric_limits<I>::max());
        if (!fits) return r.Fail("integer " + std::to_string(v) + " is out of range for this field");
        out = static_cast<I>(v);
        return true;
    }
};

template <class F>
struct FloatCodec : PlainCopy<F> {
    bool Read(const Json& j, F& out, FieldReader& r) const {
        double v = 0;
        if (!field_json::ReadNumber(j, v, r)) return false;
        out = static_cast<F>(v);
        return true;
    }
};

struct StringCodec : PlainCopy<std::string> {
    bool Read(const Json& j, std::string& out, FieldReader& r) const { return field_json::ReadString(j, out, r); }
};

// Vectors read as arrays of exactly N numbers into their float members, in order.
template <class V, size_t N>
struct FloatArrayCodec : PlainCopy<V> {
    bool Read(const Json& j, V& out, FieldReader& r) const {
        float f[N];
        if (!field_json::ReadFloats(j, f, N, r)) return false;
        if constexpr (N == 2) out = V{f[0], f[1]};
        if constexpr (N == 3) out = V{f[0], f[1], f[2]};
        if constexpr (N == 4) out = V{f[0], f[1], f[2], f[3]};
        return true;
    }
};

struct ColorCodec : PlainCopy<Color> {
    bool Read(const Json& j, Color& out, FieldReader& r) const { return field_json::ReadColor(j, out, r); }
};

template <class E>
struct EnumName {
    std::string_view name;
    E value;
};

// Enums by name or by integer value. Without a name table in the description, the codec uses
// `EnumNames(E{})` when the enum's namespace declares one (found by argument-dependent lookup):
//   constexpr std::array<EnumName<Mode>, 2> EnumNames(Mode) { return {{{"Slow", Mode::Slow}, ...}}; }
template <class E>
class EnumCodec : public PlainCopy<E> {
public:
    EnumCodec() {
        if constexpr (requires(E e) { EnumNames(e); })
            for (const auto& n : EnumNames(E{})) Add(n.name, n.value);
    }
    EnumCodec(std::initializer_list<EnumName<E>> names) {
        for (const auto& n : names) Add(n.name, n.value);
    }
    bool Read(const Json& j, E& out, FieldReader& r) const {
        int64_t v = 0;
        if (!field_json::ReadEnum(j, m_names, v, r)) return false;
        out = static_cast<E>(v);
        return true;
    }

private:
    void Add(std::string_view name, E value) { m_names.push_back({std::string(name), static_cast<int64_t>(value)}); }
    std::vector<field_json::EnumEntry> m_names;
};

// References to a GameObject, a Transform or any component type. Copies point at the copy of
// the target when the target lies inside the copied tree, else at the same target.
template <class T>
struct RefCodec {
    using Value = Ref<T>;
    static const TypeInfo* Wanted() {
        if constexpr (std::is_same_v<T, GameObject>)
            return nullptr;
        else
            return &T::StaticType();
    }
    bool Read(const Json& j, Ref<T>& out, FieldReader& r) const {
        Object* target = nullptr;
        if (!r.ResolveReference(j, Wanted(), target)) return false;
        out = target ? Ref<T>(static_cast<T*>(target)) : Ref<T>();
        return true;
    }
    void Copy(const Ref<T>& from, Ref<T>& to, const FieldCopier& copier) const {
        Object* target = copier.Remap(from.Id());
        to = target ? Ref<T>(static_cast<T*>(target)) : Ref<T>();
    }
};

template <class C>
class ListCodec {
public:
    using Element = typename C::Value;
    using Value = std::vector<Element>;
    ListCodec() = default;
    explicit ListCodec(C element, size_t maxCount = SIZE_MAX) : m_element(std::move(element)), m_maxCount(maxCount) {}

    bool Read(const Json& j, Value& out, FieldReader& r) const {
        if (!field_json::IsArray(j)) return r.Fail("expected an array, got " + field_json::Describe(j));
        Value read;
        const size_t n = field_json::Size(j);
        if (n > m_maxCount)
            return r.Fail("expected at most " + std::to_string(m_maxCount) + " entries, got " + std::to_string(n));
        read.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            FieldReader::Scope scope(r, i);
            Element e{};
            if (!m_element.Read(field_json::At(j, i), e, r)) return false;
            read.push_back(std::move(e));
        }
        out = std::move(read);
        return true;
    }
    void Copy(const Value& from, Value& to, const FieldCopier& copier) const {
        Value copy;
        copy.reserve(from.size());
        for (size_t i = 0; i < from.size(); ++i) {
            Element e{};
            m_element.Copy(from[i], e, copier);
            copy.push_back(std::move(e));
        }
        to = std::move(copy);
    }

private:
    C m_element;
    size_t m_maxCount = SIZE_MAX;
};

// A list of the element codec's values; at most maxCount entries when the length decides work.
template <class C>
ListCodec<C> ListOf(C element, size_t maxCount = SIZE_MAX) {
    return ListCodec<C>(std::move(element), maxCount);
}

template <class S>
concept DescribedStruct = !std::derived_from<S, Object> && requires(Fields<S> & f) {
    S::Describe(f);
};

// A plain struct with its own description, read as a JSON object (only the given fields change)
// and copied by assignment, then field by field so that its references are remapped.
template <class S>
class StructCodec {
public:
    using Value = S;
    StructCodec() {
        auto fields = std::make_shared<FieldList>();
        Fields<S> f(*fields);
        S::Describe(f);
        m_fields = std::move(fields);
    }
    bool Read(const Json& j, S& out, FieldReader& r) const { return m_fields->Read(j, &out, r); }
    void Copy(const S& from, S& to, const FieldCopier& copier) const {
        if constexpr (std::is_copy_assignable_v<S>) to = from;
        m_fields->Copy(&from, &to, copier);
    }

private:
    std::shared_ptr<const FieldList> m_fields;
};

template <>
struct DefaultCodec<bool> : BoolCodec {};
template <class I>
concept NonBoolIntegral = std::integral<I> && !std::same_as<I, bool>;
template <NonBoolIntegral I>
struct DefaultCodec<I> : IntCodec<I> {};
template <std::floating_point F>
struct DefaultCodec<F> : FloatCodec<F> {};
template <>
struct DefaultCodec<std::string> : StringCodec {};
template <>
struct DefaultCodec<Vec2> : FloatArrayCodec<Vec2, 2> {};
template <>
struct DefaultCodec<Vec3> : FloatArrayCodec<Vec3, 3> {};
template <>
struct DefaultCodec<Vec4> : FloatArrayCodec<Vec4, 4> {};
template <>
struct DefaultCodec<Quat> : FloatArrayCodec<Quat, 4> {};
template <>
struct DefaultCodec<Color> : ColorCodec {};
template <class E>
concept EnumType = std::is_enum_v<E>;
template <EnumType E>
struct DefaultCodec<E> : EnumCodec<E> {};
template <class T>
struct DefaultCodec<Ref<T>> : RefCodec<T> {};
template <class V>
struct DefaultCodec<std::vector<V>> : ListCodec<DefaultCodec<V>> {};
template <DescribedStruct S>
struct DefaultCodec<S> : StructCodec<S> {};

namespace field_json {
std::string RangeText(double min, double max, bool hasMin);
}

// An integer or floating-point field limited to [min, max] (inclusive). The value is checked
// before it is narrowed to the member's type, so no out-of-range conversion happens.
template <class V>
requires(NonBoolIntegral<V> && sizeof(V) <= sizeof(int64_t) && std::is_signed_v<V>) ||
    std::floating_point<V> class RangeCodec : public PlainCopy<V> {
public:
    RangeCodec(V min, V max, bool hasMin = true) : m_min(min), m_max(max), m_hasMin(hasMin) {}
    bool Read(const Json& j, V& out, FieldReader& r) const {
        if constexpr (std::floating_point<V>) {
            double v = 0;
            if (!field_json::ReadNumber(j, v, r)) return false;
            if (!(v >= static_cast<double>(m_min) && v <= static_cast<double>(m_max))) return Refuse(j, r);
            out = static_cast<V>(v);
        } else {
            int64_t v = 0;
            if (!field_json::ReadInteger(j, v, r)) return false;
            if (v < static_cast<int64_t>(m_min) || v > static_cast<int64_t>(m_max)) return Refuse(j, r);
            out = static_cast<V>(v);
        }
        return true;
    }
    V Min() const { return m_min; }
    V Max() const { return m_max; }

private:
    bool Refuse(const Json& j, FieldReader& r) const {
        return r.Fail(field_json::Describe(j) + " is out of range (" +
                      field_json::RangeText(static_cast<double>(m_min), static_cast<double>(m_max), m_hasMin) + ")");
    }
    V m_min;
    V m_max;
    bool m_hasMin;
};

template <class V>
RangeCodec<V> InRange(V min, V max) {
    return RangeCodec<V>(min, max);
}
// No lower limit: the component itself deals with small values.
template <class V>
RangeCodec<V> AtMost(V max) {
    return RangeCodec<V>(std::numeric_limits<V>::lowest(), max, false);
}

}  // namespace apogee
