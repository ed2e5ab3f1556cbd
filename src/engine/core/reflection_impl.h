// Template parts of the reflection registry: value codecs for the basic types and the
// builder that records fields, properties and operations. Included by reflection.h.
#pragma once
#include <array>
#include <cmath>
#include <concepts>
#include <limits>
#include <type_traits>
#include <utility>

#include "engine/core/math.h"

namespace zen {

// ---- codecs for plain values ------------------------------------------------------------
namespace detail {
// Adds a new component to an object (scene_object.cpp), so that registering a component
// type needs no more than this header.
Component* AttachNewComponent(SceneObject& go, std::unique_ptr<Component> component);
// Because this never returns, the readers below use a value right after its check, with no else
// branch.
[[noreturn]] void WrongJson(ReadContext& ctx, std::string_view expected, const Json& got);

// `j` as an integer of type V when it is a whole number V can hold (1.0 counts as 1).
template <class V>
bool ToInteger(const Json& j, V& out) {
  // Must come before the signed case: the JSON library reports unsigned numbers as integers too,
  // and one above the int64_t maximum would change its value if fetched as signed.
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    // std::in_range compares by value whatever the signedness, so 300 is refused for a uint8_t and
    // -1 for any unsigned type. In each failing case `out` keeps its old value.
    if (!std::in_range<V>(u)) return false;
    out = static_cast<V>(u);
    return true;
  }
  if (j.is_number_integer()) {
    const auto i = j.get<int64_t>();
    if (!std::in_range<V>(i)) return false;
    out = static_cast<V>(i);
    return true;
  }
  if (!j.is_number_float()) return false;
  const double d = j.get<double>();
  // The range of V is [lo, hi) with hi a power of two, which a double holds exactly.
  const double hi = std::ldexp(1.0, std::numeric_limits<V>::digits);
  // For a 32-bit int, hi is 2147483648 and lo is -2147483648, so 2147483647.0 still passes and
  // 2147483648.0 does not.
  const double lo = std::is_signed_v<V> ? -hi : 0.0;
  // The range is tested before the cast, as converting a double that V cannot hold is undefined
  // behaviour. The negated form also turns NaN away, and the trunc comparison refuses fractions
  // such as 2.5.
  if (!(d >= lo && d < hi) || d != std::trunc(d)) return false;
  out = static_cast<V>(d);
  return true;
}

// `j` as a floating-point V when it is a number within V's finite range.
template <class V>
bool ToFloat(const Json& j, V& out) {
  // Integers pass as well, so content may say 3 where a float is wanted; a large one is rounded to
  // the nearest value V can hold.
  if (!j.is_number()) return false;
  const double d = j.get<double>();
  // Checked before narrowing: 1e39 is a valid double but lies beyond a float's maximum of about
  // 3.4e38. NaN fails the comparison too, and `out` is written only on success.
  if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<V>::max()))) return false;
  out = static_cast<V>(d);
  return true;
}

template <class V>
std::string IntegerRange() {
  // std::to_string promotes small types to int, so an int8_t reads "an integer from -128 to 127"
  // and not as characters.
  return "an integer from " + std::to_string(std::numeric_limits<V>::min()) + " to " +
         std::to_string(std::numeric_limits<V>::max());
}

inline float ReadFloat(const Json& j, ReadContext& ctx) {
  float v = 0;
  if (!ToFloat(j, v)) WrongJson(ctx, "a number within the range of a float", j);
  return v;
}
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static constexpr const char* kName = "bool";
  static void Read(bool& v, const Json& j, ReadContext& ctx) {
    // Numbers are not taken as truth values: 0 and 1 are errors here.
    if (!j.is_boolean()) detail::WrongJson(ctx, "a boolean", j);
    v = j.get<bool>();
  }
  static Json Write(const bool& v, WriteContext&) { return v; }
  static void Copy(bool& d, const bool& s, CloneContext&) { d = s; }
};

// bool counts as integral in C++ but has its own codec above, so it is excluded here.
template <class V>
requires(std::is_integral_v<V> && !std::is_same_v<V, bool>) struct FieldTraits<V> {
  static constexpr const char* kName = std::is_same_v<V, int> ? "int" : "integer";
  static void Read(V& v, const Json& j, ReadContext& ctx) {
    // ToInteger writes only on success, so a refused value leaves the field as it was.
    if (!detail::ToInteger(j, v)) detail::WrongJson(ctx, detail::IntegerRange<V>(), j);
  }
  static Json Write(const V& v, WriteContext&) { return v; }
  static void Copy(V& d, const V& s, CloneContext&) { d = s; }
};

template <class V>
requires std::is_floating_point_v<V>
struct FieldTraits<V> {
  static constexpr const char* kName = std::is_same_v<V, float> ? "float" : "double";
  static void Read(V& v, const Json& j, ReadContext& ctx) {
    if (!detail::ToFloat(j, v)) detail::WrongJson(ctx, std::string("a number within the range of a ") + kName, j);
  }
  static Json Write(const V& v, WriteContext&) { return v; }
  static void Copy(V& d, const V& s, CloneContext&) { d = s; }
};

template <class V>
requires std::is_enum_v<V>
struct FieldTraits<V> {
  static constexpr const char* kName = "enum";
  static void Read(V& v, const Json& j, ReadContext& ctx) {
    std::underlying_type_t<V> n{};
    // ToInteger alone would accept 1.0; the integer test in front of it makes an enumeration
    // stricter than a plain integer field. Only the range of the underlying type is checked, not
    // whether an enumerator has that value.
    if (!j.is_number_integer() || !detail::ToInteger(j, n))
      detail::WrongJson(ctx, "an enumeration value: " + detail::IntegerRange<std::underlying_type_t<V>>(), j);
    v = static_cast<V>(n);
  }
  static Json Write(const V& v, WriteContext&) { return static_cast<long long>(v); }
  static void Copy(V& d, const V& s, CloneContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static constexpr const char* kName = "string";
  static void Read(std::string& v, const Json& j, ReadContext& ctx) {
    if (!j.is_string()) detail::WrongJson(ctx, "a string", j);
    v = j.get<std::string>();
  }
  static Json Write(const std::string& v, WriteContext&) { return v; }
  static void Copy(std::string& d, const std::string& s, CloneContext&) { d = s; }
};

// Shared by the three vector types below, which add only the name they are registered under.
template <int N>
struct VecTraits {
  using V = glm::vec<N, float, glm::defaultp>;
  static void Read(V& v, const Json& j, ReadContext& ctx) {
    // The length must match exactly; a missing component is an error and does not default to zero.
    if (!j.is_array() || j.size() != N)
      detail::WrongJson(ctx, N == 2 ? "[x, y]" : N == 3 ? "[x, y, z]" : "[x, y, z, w]", j);
    for (int i = 0; i < N; ++i) {
      if (!j[i].is_number()) detail::WrongJson(ctx, "numbers", j);
      // Components are stored as they are read, so an error in a later one leaves the earlier ones
      // already changed.
      v[i] = detail::ReadFloat(j[i], ctx);
    }
  }
  static Json Write(const V& v, WriteContext&) {
    Json a = Json::array();
    for (int i = 0; i < N; ++i) a.push_back(v[i]);
    return a;
  }
  static void Copy(V& d, const V& s, CloneContext&) { d = s; }
};
template <>
struct FieldTraits<Vec2> : VecTraits<2> {
  static constexpr const char* kName = "Vector2";
};
template <>
struct FieldTraits<Vec3> : VecTraits<3> {
  static constexpr const char* kName = "Vector3";
};
template <>
struct FieldTraits<Vec4> : VecTraits<4> {
  static constexpr const char* kName = "Vector4";
};

// Rotations are authored as Euler degrees [x, y, z] or as a quaternion [x, y, z, w].
template <>
struct FieldTraits<Quat> {
  static constexpr const char* kName = "Quaternion";
  static void Read(Quat& q, const Json& j, ReadContext& ctx);
  // Written as four numbers with w last, the form that Read takes for a quaternion and not for
  // Euler angles.
  static Json Write(const Quat& q, WriteContext&) { return Json::array({q.x, q.y, q.z, q.w}); }
  static void Copy(Quat& d, const Quat& s, CloneContext&) { d = s; }
};

// Colours are authored as "#RRGGBB", "#RRGGBBAA" or [r, g, b(, a)] in 0..1.
template <>
struct FieldTraits<Color> {
  static constexpr const char* kName = "Color";
  static void Read(Color& c, const Json& j, ReadContext& ctx);
  // The alpha is written even when it is 1, so what is stored does not depend on the reader's
  // default.
  static Json Write(const Color& c, WriteContext&) { return Json::array({c.r, c.g, c.b, c.a}); }
  static void Copy(Color& d, const Color& s, CloneContext&) { d = s; }
};

// Registered plain records: a JSON object of their stored fields.
template <class V>
requires(detail::HasStaticType<V> && !std::is_base_of_v<Object, V>) struct FieldTraits<V> {
  // Types derived from Object are kept out of this codec: they are held through Ref or
  // std::shared_ptr, which have codecs of their own below.
  static constexpr const char* kName = "record";
  // ReadRecord extends the field name in the context, so an error deep inside nested records
  // reports the whole dotted path.
  static void Read(V& v, const Json& j, ReadContext& ctx) { ReadRecord(V::StaticType(), &v, j, ctx); }
  static Json Write(const V& v, WriteContext& ctx) { return WriteRecord(V::StaticType(), &v, ctx); }
  static void Copy(V& d, const V& s, CloneContext& ctx) { CopyRecord(V::StaticType(), &d, &s, ctx); }
};

// References to scene objects and components: {"ref": "path/in/file"} with an optional
// "component": "TypeName"; null for none.
namespace detail {
Object* ReadReference(const Json& j, const TypeInfo& target, ReadContext& ctx);
Json WriteReference(const Object* target, WriteContext& ctx);
// Resource paths of assets (templates, data assets, meshes, clips, ...).
std::shared_ptr<Object> ReadAsset(const Json& j, const TypeInfo& target, ReadContext& ctx);
Json WriteAsset(const Object* asset);
}  // namespace detail

// A forward declaration is enough here, because the codec's bodies are compiled only where a Ref
// field is registered, and Ref must be complete by then.
template <class T>
class Ref;

template <class T>
struct FieldTraits<Ref<T>> {
  static constexpr const char* kName = "reference";
  static void Read(Ref<T>& r, const Json& j, ReadContext& ctx) {
    Object* o = detail::ReadReference(j, T::StaticType(), ctx);
    // fromObject yields the address of the T part as a void pointer, so the static_cast back to T
    // is exact. Casting the Object pointer through void directly would be wrong wherever the two
    // addresses differ.
    r = Ref<T>(o ? static_cast<T*>(T::StaticType().fromObject(o)) : nullptr);
  }
  static Json Write(const Ref<T>& r, WriteContext& ctx) { return detail::WriteReference(r.get(), ctx); }
  static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& ctx) {
    T* src = s.get();
    // A reference to something inside the cloned hierarchy is redirected to its copy, while one
    // pointing outside keeps the original target. The remap table must therefore hold the whole
    // hierarchy before any field is copied, or inner references would still lead to the originals.
    Object* mapped = src ? ctx.Map(src) : nullptr;
    d = mapped ? Ref<T>(static_cast<T*>(T::StaticType().fromObject(mapped))) : s;
  }
};

template <class T>
requires std::is_base_of_v<Object, T>
struct FieldTraits<std::shared_ptr<T>> {
  static constexpr const char* kName = "asset";
  static void Read(std::shared_ptr<T>& p, const Json& j, ReadContext& ctx) {
    // This cast checks nothing at run time, so ReadAsset has to return either null or an object of
    // the requested type.
    p = std::static_pointer_cast<T>(detail::ReadAsset(j, T::StaticType(), ctx));
  }
  static Json Write(const std::shared_ptr<T>& p, WriteContext&) { return detail::WriteAsset(p.get()); }
  // Clones share the asset with the original; only the pointer is copied.
  static void Copy(std::shared_ptr<T>& d, const std::shared_ptr<T>& s, CloneContext&) { d = s; }
};

template <class E>
struct FieldTraits<std::vector<E>> {
  static constexpr const char* kName = "list";
  static void Read(std::vector<E>& v, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) detail::WrongJson(ctx, "an array", j);
    // Elements are read into a new list that replaces the old one at the end, so an error halfway
    // leaves the field unchanged and new elements start from their defaults, not from old
    // contents.
    std::vector<E> out(j.size());
    std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
      // Built from the saved name each time, because ctx.field is overwritten: the third element
      // of "points" is reported as "points[2]".
      ctx.field = field + "[" + std::to_string(i) + "]";
      if constexpr (std::is_same_v<E, bool>) {
        // std::vector<bool> hands out proxy objects in place of real bool references, so the value
        // goes through a local.
        bool b = false;
        FieldTraits<bool>::Read(b, j[i], ctx);
        out[i] = b;
      } else {
        FieldTraits<E>::Read(out[i], j[i], ctx);
      }
    }
    // Restored so that errors in the fields that follow are not reported under the last element.
    ctx.field = field;
    v = std::move(out);
  }
  static Json Write(const std::vector<E>& v, WriteContext& ctx) {
    Json a = Json::array();
    for (const auto& e : v) {
      if constexpr (std::is_same_v<E, bool>)
        a.push_back(static_cast<bool>(e));
      else
        a.push_back(FieldTraits<E>::Write(e, ctx));
    }
    return a;
  }
  static void Copy(std::vector<E>& d, const std::vector<E>& s, CloneContext& ctx) {
    if constexpr (std::is_same_v<E, bool>) {
      d = s;
    } else {
      // Sized first so that each target element exists, then copied one by one through the element
      // codec. Assigning the whole vector would leave references in the clone pointing into the
      // original hierarchy.
      d.resize(s.size());
      for (size_t i = 0; i < s.size(); ++i) FieldTraits<E>::Copy(d[i], s[i], ctx);
    }
  }
};

template <class E, size_t N>
struct FieldTraits<std::array<E, N>> {
  static constexpr const char* kName = "array";
  static void Read(std::array<E, N>& v, const Json& j, ReadContext& ctx) {
    // Fewer elements than N are allowed and the rest keep their values: reading [5] into {1, 2, 3}
    // gives {5, 2, 3}. Unlike a list, the array is read in place.
    if (!j.is_array() || j.size() > N) detail::WrongJson(ctx, "an array of at most " + std::to_string(N), j);
    std::string field = ctx.field;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.field = field + "[" + std::to_string(i) + "]";
      FieldTraits<E>::Read(v[i], j[i], ctx);
    }
    ctx.field = field;
  }
  static Json Write(const std::array<E, N>& v, WriteContext& ctx) {
    Json a = Json::array();
    for (const auto& e : v) a.push_back(FieldTraits<E>::Write(e, ctx));
    return a;
  }
  static void Copy(std::array<E, N>& d, const std::array<E, N>& s, CloneContext& ctx) {
    // Copied through the element codec for the same reason as in lists: references must be
    // remapped.
    for (size_t i = 0; i < N; ++i) FieldTraits<E>::Copy(d[i], s[i], ctx);
  }
};

// ---- builder --------------------------------------------------------------------------
namespace detail {
template <class V>
struct IsReference : std::false_type {};
template <class T>
struct IsReference<Ref<T>> : std::true_type {};
template <class T>
struct IsReference<std::shared_ptr<T>> : std::true_type {};

// Asking for StaticType also registers V if that has not happened yet, which is how registering a
// class brings in its field types. The chain must not lead back to a type still being registered,
// since re-entering the initialisation of its function-local static is undefined.
template <class V>
const TypeInfo* ValueTypeOf() {
  if constexpr (HasStaticType<V>)
    return &V::StaticType();
  else
    return nullptr;
}

// Adds element access to types that offer value_type, size() and indexing. std::string has all
// three and is excluded by name so that it stays a single value. For other types this does nothing
// and the kind remains Value.
template <class V>
void FillCollection(FieldInfo& f, std::function<V*(void*)> access) {
  if constexpr (requires(V v) {
                  typename V::value_type;
                  v.size();
                  v[0];
                } &&
                !std::is_same_v<V, std::string>) {
    using E = typename V::value_type;
    f.kind = std::is_same_v<V, std::vector<E>> ? FieldKind::List : FieldKind::Array;
    f.elementIsReference = IsReference<E>::value;
    // One accessor serves reading and writing, hence the const_cast; the reading functions do not
    // modify the object through it.
    f.size = [access](const void* o) { return access(const_cast<void*>(o))->size(); };
    f.getElement = [access](const void* o, size_t i) -> std::any {
      auto& c = *access(const_cast<void*>(o));
      // The collection's own indexing does no bounds check, so an index from outside is tested
      // here and reported together with the size.
      if (i >= c.size())
        throw std::out_of_range("index " + std::to_string(i) + " outside a collection of " + std::to_string(c.size()));
      // The cast makes a copy of type E, which turns the proxy of a std::vector<bool> into a plain
      // bool; callers can then any_cast to the element type.
      return std::any(static_cast<E>(c[i]));
    };
    f.setElement = [access](void* o, size_t i, const std::any& value) {
      auto& c = *access(o);
      if (i >= c.size())
        throw std::out_of_range("index " + std::to_string(i) + " outside a collection of " + std::to_string(c.size()));
      // The value must hold exactly E. std::any does not convert, so an int offered to a list of
      // floats throws std::bad_any_cast.
      c[i] = std::any_cast<E>(value);
    };
  }
}

// Everything type-specific about a field is captured here. `access` turns the untyped object
// pointer into a pointer to the value, and it is the only thing in which instance and static
// fields differ.
template <class V>
void FillValueField(FieldInfo& f, std::function<V*(void*)> access) {
  f.type = std::type_index(typeid(V));
  f.valueType = ValueTypeOf<V>();
  // A registered record goes by its registered name, any other type by the name of its codec, so V
  // needs a FieldTraits specialisation either way.
  f.typeName = f.valueType ? f.valueType->name : FieldTraits<V>::kName;
  // Returns a copy: changing the std::any does not change the object, and a list is copied whole.
  // The element functions avoid that cost.
  f.get = [access](const void* o) -> std::any { return std::any(*access(const_cast<void*>(o))); };
  f.set = [access](void* o, const std::any& value) { *access(o) = std::any_cast<V>(value); };
  f.read = [access](void* o, const Json& j, ReadContext& ctx) { FieldTraits<V>::Read(*access(o), j, ctx); };
  f.write = [access](const void* o, WriteContext& ctx) {
    return FieldTraits<V>::Write(*access(const_cast<void*>(o)), ctx);
  };
  f.copy = [access](void* d, const void* s, CloneContext& ctx) {
    FieldTraits<V>::Copy(*access(d), *access(const_cast<void*>(s)), ctx);
  };
  // Comes on top of the functions above, so a collection can be read or replaced as a whole as
  // well as element by element.
  FillCollection<V>(f, access);
}

// Gives the result type of a getter that takes no arguments. Only the two forms below are known; a
// noexcept getter has a different type in C++17 and later and matches neither.
template <class M>
struct MemberFunctionTraits;
template <class C, class R>
struct MemberFunctionTraits<R (C::*)() const> {
  using Result = R;
};
template <class C, class R>
struct MemberFunctionTraits<R (C::*)()> {
  using Result = R;
};
}  // namespace detail

template <class T>
template <class V>
TypeBuilder<T>& TypeBuilder<T>::Field(std::string name, V T::*member, unsigned flags) {
  FieldInfo f;
  f.name = std::move(name);
  f.owner = &info_;
  // The accessor below needs an object, so a static flag passed by mistake is dropped; with it,
  // the record functions would pass over the field.
  f.flags = flags & ~kStatic;
  // The cast from void adjusts nothing, so the pointer must already be a T. Callers holding a
  // derived object have to go through TypeInfo::Upcast first.
  detail::FillValueField<V>(f, [member](void* o) { return &(static_cast<T*>(o)->*member); });
  info_.fields.push_back(std::move(f));
  return *this;
}

template <class T>
template <class V>
TypeBuilder<T>& TypeBuilder<T>::StaticField(std::string name, V* member, unsigned flags) {
  FieldInfo f;
  f.name = std::move(name);
  f.owner = &info_;
  // Forced to be unserialized: a class-wide value belongs to no instance, so neither content nor
  // clones may touch it.
  f.flags = flags | kStatic | kNotSerialized;
  // The object pointer is ignored, so the accessors of a static field also work with null.
  detail::FillValueField<V>(f, [member](void*) { return member; });
  info_.fields.push_back(std::move(f));
  return *this;
}

template <class T>
template <class G, class S>
TypeBuilder<T>& TypeBuilder<T>::Property(std::string name, G getter, S setter, unsigned flags) {
  using V = std::remove_cvref_t<typename detail::MemberFunctionTraits<G>::Result>;
  FieldInfo f;
  f.name = std::move(name);
  f.owner = &info_;
  // Properties run code instead of naming storage, so the read, write and copy functions stay
  // empty and the record functions skip them. Content that names one is refused as an unknown
  // field.
  f.flags = flags | kNotSerialized;
  f.isProperty = true;
  f.type = std::type_index(typeid(V));
  f.valueType = detail::ValueTypeOf<V>();
  f.typeName = f.valueType ? f.valueType->name : FieldTraits<V>::kName;
  // V has const and reference stripped, so a getter returning a const std::string& is boxed as a
  // std::string copy that outlives the call.
  f.get = [getter](const void* o) -> std::any { return std::any(V((static_cast<const T*>(o)->*getter)())); };
  f.set = [setter](void* o, const std::any& value) { (static_cast<T*>(o)->*setter)(std::any_cast<V>(value)); };
  info_.fields.push_back(std::move(f));
  return *this;
}

template <class T>
template <class G>
TypeBuilder<T>& TypeBuilder<T>::ReadOnlyProperty(std::string name, G getter, unsigned flags) {
  using V = std::remove_cvref_t<typename detail::MemberFunctionTraits<G>::Result>;
  FieldInfo f;
  f.name = std::move(name);
  f.owner = &info_;
  f.flags = flags | kNotSerialized;
  f.isProperty = true;
  // The setter stays empty, so callers have to look at canWrite first; calling an empty
  // std::function throws std::bad_function_call.
  f.canWrite = false;
  f.type = std::type_index(typeid(V));
  f.valueType = detail::ValueTypeOf<V>();
  f.typeName = f.valueType ? f.valueType->name : FieldTraits<V>::kName;
  f.get = [getter](const void* o) -> std::any { return std::any(V((static_cast<const T*>(o)->*getter)())); };
  info_.fields.push_back(std::move(f));
  return *this;
}

template <class T>
template <class R>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, R (T::*method)()) {
  MethodInfo m;
  m.name = std::move(name);
  m.owner = &info_;
  m.arity = 0;
  m.invoke = [method](void* o, const std::vector<std::any>&) -> std::any {
    // void cannot be put into a std::any, so such operations return an empty one and need a branch
    // of their own.
    if constexpr (std::is_void_v<R>) {
      (static_cast<T*>(o)->*method)();
      return {};
    } else {
      return std::any((static_cast<T*>(o)->*method)());
    }
  };
  info_.methods.push_back(std::move(m));
  return *this;
}

template <class T>
template <class R, class A>
TypeBuilder<T>& TypeBuilder<T>::Method(std::string name, R (T::*method)(A)) {
  using Arg = std::remove_cvref_t<A>;
  MethodInfo m;
  m.name = std::move(name);
  m.owner = &info_;
  m.arity = 1;
  m.invoke = [method](void* o, const std::vector<std::any>& args) -> std::any {
    // at() throws when no argument was given, and any_cast throws unless the argument holds
    // exactly the parameter's type without const and reference. A float parameter therefore
    // refuses a boxed int or double.
    if constexpr (std::is_void_v<R>) {
      (static_cast<T*>(o)->*method)(std::any_cast<Arg>(args.at(0)));
      return {};
    } else {
      // std::any stores a decayed copy, so an operation returning a reference gives the caller a
      // copy of what it refers to.
      return std::any((static_cast<T*>(o)->*method)(std::any_cast<Arg>(args.at(0))));
    }
  };
  info_.methods.push_back(std::move(m));
  return *this;
}

namespace detail {
void CheckRange(double min, double max, const Json& j, ReadContext& ctx);
}  // namespace detail

// Wraps the ways of changing the field registered last so that each calls `changed` on the object
// afterwards. Only fields already in the list can be wrapped, so this has to follow the field it
// belongs to.
template <class T>
TypeBuilder<T>& TypeBuilder<T>::Notify(void (T::*changed)()) {
  // Taking back() of an empty vector is undefined, so a misplaced call is reported by name.
  if (info_.fields.empty()) throw std::logic_error("Notify before any field of " + info_.name);
  FieldInfo& f = info_.fields.back();
  auto tell = [changed](void* o) { (static_cast<T*>(o)->*changed)(); };
  // Each wrapper holds the previous function in its own capture, so wrappers can be stacked. The
  // call comes after the value is stored; if storing throws, it is not made.
  if (f.set)
    f.set = [set = f.set, tell](void* o, const std::any& v) {
      set(o, v);
      tell(o);
    };
  if (f.read)
    f.read = [read = f.read, tell](void* o, const Json& j, ReadContext& ctx) {
      read(o, j, ctx);
      tell(o);
    };
  // The object told is the destination, whose field has just changed; the source is only read.
  if (f.copy)
    f.copy = [copy = f.copy, tell](void* d, const void* s, CloneContext& ctx) {
      copy(d, s, ctx);
      tell(d);
    };
  // Present only for collections, where changing a single element counts as a change of the field.
  if (f.setElement)
    f.setElement = [setElement = f.setElement, tell](void* o, size_t i, const std::any& v) {
      setElement(o, i, v);
      tell(o);
    };
  return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::Range(double min, double max) {
  if (info_.fields.empty()) throw std::logic_error("Range before any field of " + info_.name);
  FieldInfo& f = info_.fields.back();
  // Kept in the table so that users of the registry can show or apply the limits. The check itself
  // wraps only the reading of content: with Range(0, 1) a file holding 1.5 is refused, while set
  // and copy pass values on unchecked.
  f.hasRange = true;
  f.min = min;
  f.max = max;
  // The field list may still grow and move, so the check holds its own copy of the range.
  f.read = [read = f.read, min, max](void* o, const Json& j, ReadContext& ctx) {
    // Runs before the stored reader, so a value outside the range never reaches the field.
    // Non-numbers pass through and are refused by that reader with a better message.
    detail::CheckRange(min, max, j, ctx);
    read(o, j, ctx);
  };
  return *this;
}

namespace detail {
// `&T::OnUpdate` names the class that declares the callback: Behaviour itself unless T or
// a base between them overrides it.
template <class T>
struct FrameCallbackProbe {
  using Default = void (Behaviour::*)();
  // The requires tests let this compile for plain records, which have no such members and get 0. A
  // behaviour overriding OnUpdate and OnLateUpdate gets 2 | 4 = 6.
  static constexpr unsigned Mask() {
    unsigned mask = 0;
    if constexpr (requires { &T::OnPhysicsStep; })
      if (!std::is_same_v<decltype(&T::OnPhysicsStep), Default>) mask |= 1u << kPhysicsStepCallback;
    if constexpr (requires { &T::OnUpdate; })
      if (!std::is_same_v<decltype(&T::OnUpdate), Default>) mask |= 1u << kUpdateCallback;
    if constexpr (requires { &T::OnLateUpdate; })
      if (!std::is_same_v<decltype(&T::OnLateUpdate), Default>) mask |= 1u << kLateUpdateCallback;
    return mask;
  }
};
}  // namespace detail

template <class T>
TypeInfo& RegisterType(const char* name, void (*reflect)(TypeBuilder<T>&)) {
  auto* info = new TypeInfo();  // registered types live for the whole process
  info->name = name;
  info->cppType = std::type_index(typeid(T));
  if constexpr (detail::HasBaseType<T>) {
    using B = typename T::BaseType;
    // This call registers the base first if needed, so that its lineage is complete when Add
    // copies it for the derived type.
    info->base = &B::StaticType();
    // Goes through T so that the compiler can apply the offset between T and B; a void pointer
    // alone carries no type to adjust from.
    info->toBase = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
  }
  if constexpr (std::is_base_of_v<Object, T>) {
    // The dynamic_cast gives null for an object that is not a T, so a caller can use this as a
    // type test as well as a conversion.
    info->fromObject = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
  }
  // Only the C++ view of the class; the reflect body may still mark a constructible type as
  // abstract through the builder, and its factory then remains set.
  info->isAbstract = std::is_abstract_v<T>;
  info->frameCallbacks = detail::FrameCallbackProbe<T>::Mask();
  // Abstract types and those without a public default constructor get no factory, so users of the
  // table must test the function before calling it.
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
    // Component is tested before Object because it derives from it; in the other order components
    // would get the asset factory and never be attached to a scene object.
    if constexpr (std::is_base_of_v<Component, T>) {
      info->addComponent = [](SceneObject& go) -> Component* {
        return detail::AttachNewComponent(go, std::unique_ptr<Component>(new T()));
      };
    } else if constexpr (std::is_base_of_v<Object, T>) {
      info->createAsset = []() -> std::shared_ptr<Object> { return std::make_shared<T>(); };
    } else {
      info->createRecord = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
    }
  }
  TypeBuilder<T> builder(*info);
  // The description is filled in before Add makes the type findable, so a lookup does not meet a
  // half-described type. Until Add runs, the lineage is empty and DerivesFrom answers false.
  reflect(builder);
  TypeRegistry::Get().Add(info);
  return *info;
}

}  // namespace zen
