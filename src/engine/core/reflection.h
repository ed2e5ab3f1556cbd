// The one reflection registry of the engine. Each engine-visible class registers, once and
// beside its definition, its dotted type name, its base type, its authored fields,
// properties and callable operations. Content loading, cloning, by-name scheduling,
// component lookup by name and the toolbox's reflection helpers all read this table.
//
//   class Spin : public zen::Behaviour {
//     ZEN_OBJECT(Spin, zen::Behaviour)
//    public:
//     float speed = 90.0f;
//   };
//   ZEN_REGISTER(Spin, "Spin") { t.Field("speed", &Spin::speed); }   // in the .cpp
#pragma once
#include <any>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"

namespace zen {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

class Component;
class Behaviour;
class SceneObject;
class TypeInfo;
struct ReadContext;
struct WriteContext;
struct CloneContext;

// A broken content file: the message names the file, the object path and the field.
class ContentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum FieldFlags : unsigned {
  kPublic = 0,
  kPrivate = 1u << 0,        // non-public member (still authored when serialised)
  kNotSerialized = 1u << 1,  // not read from content, not copied by clones
  kHidden = 1u << 2,         // authored but hidden in the authoring tool
  kStatic = 1u << 3,         // class-wide member; accessors ignore the object pointer
  kConstant = 1u << 4,       // a compile-time constant (static, read-only, never stored)
};

enum class FieldKind { Value, List, Array };

// The per-frame callbacks of behaviours; the engine calls each only on behaviours whose type
// overrides it (TypeInfo::frameCallbacks holds bit 1 << callback).
enum FrameCallback : unsigned { kPhysicsStepCallback, kUpdateCallback, kLateUpdateCallback, kFrameCallbackCount };

struct FieldInfo {
  std::string name;
  std::string typeName;  // registered name of the value type, or a C++ spelling
  std::type_index type = typeid(void);
  const TypeInfo* owner = nullptr;
  const TypeInfo* valueType = nullptr;  // when the value is a registered record or object
  unsigned flags = 0;
  bool isProperty = false;
  bool canRead = true;
  bool canWrite = true;
  FieldKind kind = FieldKind::Value;
  bool elementIsReference = false;  // a collection of references (objects, assets)
  // Numeric fields may carry the closed range content must keep to (TypeBuilder::Range).
  bool hasRange = false;
  double min = 0, max = 0;

  // Type-erased access; `obj` points to an instance of `owner` (see TypeInfo::Upcast).
  std::function<std::any(const void* obj)> get;
  std::function<void(void* obj, const std::any& value)> set;
  // Content: read from / write to JSON, copy between instances for clones.
  std::function<void(void* obj, const Json& value, ReadContext& ctx)> read;
  std::function<Json(const void* obj, WriteContext& ctx)> write;
  std::function<void(void* dst, const void* src, CloneContext& ctx)> copy;
  // Collections (kind List or Array).
  std::function<size_t(const void* obj)> size;
  std::function<std::any(const void* obj, size_t index)> getElement;
  std::function<void(void* obj, size_t index, const std::any& value)> setElement;

  bool IsPublic() const { return (flags & kPrivate) == 0; }
  bool IsStatic() const { return (flags & kStatic) != 0; }
  bool IsSerialized() const { return (flags & kNotSerialized) == 0 && !isProperty; }
};

struct MethodInfo {
  std::string name;
  const TypeInfo* owner = nullptr;
  size_t arity = 0;
  // `obj` points to an instance of `owner`; args.size() must equal arity.
  std::function<std::any(void* obj, const std::vector<std::any>& args)> invoke;
};

class TypeInfo {
 public:
  std::string name;  // dotted, namespace-qualified for game types
  std::type_index cppType = typeid(void);
  const TypeInfo* base = nullptr;
  std::vector<const TypeInfo*> interfaces;
  bool isInterface = false;
  bool isAbstract = false;
  bool serializable = false;      // records that may be written and read back as a whole
  std::string genericDefinition;  // e.g. "ScriptableDB`1" for constructed generic types
  std::vector<const TypeInfo*> genericArguments;
  std::vector<FieldInfo> fields;    // declared by this type, in declaration order
  std::vector<MethodInfo> methods;  // declared by this type
  unsigned frameCallbacks = 0;      // behaviours: the FrameCallback bits this type overrides

  // Factories: exactly one applies, depending on what the type derives from.
  std::function<Component*(SceneObject&)> addComponent;  // components
  std::function<std::shared_ptr<Object>()> createAsset;  // data assets
  std::function<std::shared_ptr<void>()> createRecord;   // plain records

  // Pointer adjustments: this type to its base; an Object of this dynamic type to this type.
  void* (*toBase)(void*) = nullptr;
  void* (*fromObject)(Object*) = nullptr;

  // The chain of bases from the root class down to this type itself.
  std::vector<const TypeInfo*> lineage;

  bool IsA(const TypeInfo& other) const;
  // Whether `cls` is this type or one of its base classes (interfaces aside): constant time.
  bool DerivesFrom(const TypeInfo& cls) const {
    const size_t depth = cls.lineage.size();
    return depth != 0 && depth <= lineage.size() && lineage[depth - 1] == &cls;
  }
  // Converts a pointer to an instance of this type into a pointer to its base `target`.
  void* Upcast(void* obj, const TypeInfo& target) const;
  const void* Upcast(const void* obj, const TypeInfo& target) const { return Upcast(const_cast<void*>(obj), target); }
  const FieldInfo* FindOwnField(std::string_view fieldName) const;
  // Searches this type first, then its bases; sets `declaring` to the type that has it.
  const FieldInfo* FindField(std::string_view fieldName, const TypeInfo** declaring = nullptr) const;
  const MethodInfo* FindMethod(std::string_view methodName, const TypeInfo** declaring = nullptr) const;
  // Fields of the bases first, then this type's own, as authored content lists them.
  std::vector<std::pair<const TypeInfo*, const FieldInfo*>> AllFields() const;
};

// The process-wide table of registered types.
class TypeRegistry {
 public:
  static TypeRegistry& Get();
  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Find() const {
    return Find(std::type_index(typeid(T)));
  }
  const std::vector<const TypeInfo*>& All() const { return all_; }
  void Add(TypeInfo* info);

 private:
  std::vector<const TypeInfo*> all_;
};

// ---- value codecs ---------------------------------------------------------------------
// FieldTraits<V> teaches the registry how to read, write and copy a value of type V.
// Specialisations for engine value types live beside those types.
template <class V, class Enable = void>
struct FieldTraits;

// Reading context: where we are in which file, and how to resolve references.
struct ReadContext {
  std::string file;
  std::string objectPath;
  std::string component;
  std::string field;
  // Resolves an object path inside the file being read; null when absent.
  std::function<SceneObject*(std::string_view path)> resolveObject;
  [[noreturn]] void Fail(std::string_view message) const;
};

struct WriteContext {
  // Gives the in-file path of an object, or empty when it lies outside what is written.
  std::function<std::string(const SceneObject*)> pathOf;
};

struct CloneContext {
  // Original object -> its copy, for every object and component of the cloned hierarchy.
  std::unordered_map<const Object*, Object*> remap;
  Object* Map(const Object* original) const;
};

// Writes and reads registered records through their fields (the stored JSON form).
Json WriteRecord(const TypeInfo& type, const void* obj, WriteContext& ctx);
void ReadRecord(const TypeInfo& type, void* obj, const Json& value, ReadContext& ctx);
void CopyRecord(const TypeInfo& type, void* dst, const void* src, CloneContext& ctx);

// ---- registration ---------------------------------------------------------------------
namespace detail {
template <class T>
concept HasStaticType = requires {
  T::StaticType();
};
template <class T>
concept HasBaseType = requires {
  typename T::BaseType;
};
template <class T>
concept HasTraits = requires {
  FieldTraits<T>::Read;
};
void InitComponentType(TypeInfo& info, const std::type_info& cpp);
// Finds which frame callbacks a behaviour type overrides (a friend of every registered class,
// so overrides may be private).
template <class T>
struct FrameCallbackProbe;
}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  template <class V>
  TypeBuilder& Field(std::string name, V T::*member, unsigned flags = kPublic);
  template <class V>
  TypeBuilder& StaticField(std::string name, V* member, unsigned flags = kPublic);
  template <class G, class S>
  TypeBuilder& Property(std::string name, G getter, S setter, unsigned flags = kPublic);
  template <class G>
  TypeBuilder& ReadOnlyProperty(std::string name, G getter, unsigned flags = kPublic);
  template <class R>
  TypeBuilder& Method(std::string name, R (T::*method)());
  template <class R, class A>
  TypeBuilder& Method(std::string name, R (T::*method)(A));
  // Limits the numeric field registered last to [min, max]: content outside is refused.
  TypeBuilder& Range(double min, double max);
  template <class I>
  TypeBuilder& Interface() {
    info_.interfaces.push_back(&I::StaticType());
    return *this;
  }
  TypeBuilder& Serializable() {
    info_.serializable = true;
    return *this;
  }
  TypeBuilder& Abstract() {
    info_.isAbstract = true;
    return *this;
  }
  TypeBuilder& Generic(std::string definition, std::vector<const TypeInfo*> args) {
    info_.genericDefinition = std::move(definition);
    info_.genericArguments = std::move(args);
    return *this;
  }
  TypeInfo& info() { return info_; }

 private:
  TypeInfo& info_;
};

template <class T>
TypeInfo& RegisterType(const char* name, void (*reflect)(TypeBuilder<T>&));

}  // namespace zen

// Inside a class derived from zen::Object: declares its registered type and its base.
#define ZEN_OBJECT(Class, Base)                                            \
 public:                                                                   \
  using BaseType = Base;                                                   \
  static const ::zen::TypeInfo& StaticType();                              \
  const ::zen::TypeInfo& GetType() const override { return StaticType(); } \
  static void ZenReflect(::zen::TypeBuilder<Class>& t);                    \
  template <class>                                                         \
  friend struct ::zen::detail::FrameCallbackProbe;                         \
                                                                           \
 private:

// Inside a plain record or interface (not an Object): declares its registered type.
#define ZEN_RECORD(Class)                               \
 public:                                                \
  static const ::zen::TypeInfo& StaticType();           \
  static void ZenReflect(::zen::TypeBuilder<Class>& t); \
                                                        \
 private:

// Inside a plain record deriving from another registered record.
#define ZEN_RECORD_DERIVED(Class, Base)                 \
 public:                                                \
  using BaseType = Base;                                \
  static const ::zen::TypeInfo& StaticType();           \
  static void ZenReflect(::zen::TypeBuilder<Class>& t); \
                                                        \
 private:

#define ZEN_CONCAT_INNER(a, b) a##b
#define ZEN_CONCAT(a, b) ZEN_CONCAT_INNER(a, b)

// In one .cpp: describes `Class` under `Name`; the body fills the builder `t`. The body is
// a static member of the class, so private fields and operations can be registered. The
// type joins the registry on its first StaticType() call: each layer's Register...Types
// function lists its classes (RegisterTypes below) so that content finds them by name.
#define ZEN_REGISTER(Class, Name)                                                        \
  const ::zen::TypeInfo& Class::StaticType() {                                           \
    static ::zen::TypeInfo& info = ::zen::RegisterType<Class>(Name, &Class::ZenReflect); \
    return info;                                                                         \
  }                                                                                      \
  void Class::ZenReflect([[maybe_unused]] ::zen::TypeBuilder<Class>& t)

namespace zen {
// Registers each of `Types` (and, through them, their bases and field types), in order.
template <class... Types>
void RegisterTypes() {
  (Types::StaticType(), ...);
}
}  // namespace zen

#include "engine/core/reflection_impl.h"
