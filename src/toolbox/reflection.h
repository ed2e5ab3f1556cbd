// Reading and writing members by name over the engine's reflection registry (fields first,
// then properties, optionally through base classes and interfaces), indexing into
// collection fields, dotted field paths, generic ancestry, and deep copies of serialisable
// objects through their stored JSON form.
#pragma once
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/data_asset.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "toolbox/common.h"

// Lookup flags of member searches.
struct BindingFlags {
  enum : unsigned {
    Instance = 1u << 0,
    Static = 1u << 1,
    Public = 1u << 2,
    NonPublic = 1u << 3,
    DeclaredOnly = 1u << 4,
  };
};
// Instance and static members, public and not, as declared by the object's own class.
inline constexpr unsigned kAllOwnMembers = BindingFlags::Instance | BindingFlags::Static | BindingFlags::Public |
                                           BindingFlags::NonPublic | BindingFlags::DeclaredOnly;

// An object seen through its registered type: `ptr` points to an instance of `type`.
struct ObjectView {
  const zen::TypeInfo* type = nullptr;
  void* ptr = nullptr;
  explicit operator bool() const { return type && ptr; }

  // Engine objects by their dynamic type, records by their static type.
  template <class O>
  static ObjectView Of(O* obj) {
    using T = std::remove_const_t<O>;
    if (!obj) return {};
    if constexpr (std::is_base_of_v<zen::Object, T>) {
      auto* o = const_cast<zen::Object*>(static_cast<const zen::Object*>(obj));
      const zen::TypeInfo& type = o->GetType();
      return {&type, type.fromObject ? type.fromObject(o) : nullptr};
    } else {
      return {&T::StaticType(), const_cast<T*>(obj)};
    }
  }
};

class ReflectionExtensions {
 public:
  template <class T, class O>
  static T GetFieldOrPropertyValue(const std::string& fieldName, O* obj, bool includeAllBases = false,
                                   unsigned bindings = kAllOwnMembers) {
    return As<T>(GetFieldOrPropertyValue(fieldName, ObjectView::Of(obj), includeAllBases, bindings), fieldName);
  }
  // The member's value, or an empty value when no member is found.
  static std::any GetFieldOrPropertyValue(const std::string& fieldName, ObjectView obj, bool includeAllBases = false,
                                          unsigned bindings = kAllOwnMembers);

  template <class O>
  static bool SetFieldOrPropertyValue(const std::string& fieldName, O* obj, const std::any& value,
                                      bool includeAllBases = false, unsigned bindings = kAllOwnMembers) {
    return SetFieldOrPropertyValue(fieldName, ObjectView::Of(obj), value, includeAllBases, bindings);
  }
  // True when a writable member was found and written.
  static bool SetFieldOrPropertyValue(const std::string& fieldName, ObjectView obj, const std::any& value,
                                      bool includeAllBases = false, unsigned bindings = kAllOwnMembers);

  // Base classes and interfaces, first occurrences kept; never the root object class.
  // An interface (a type without a base class) is an error.
  static std::vector<const zen::TypeInfo*> GetBaseClassesAndInterfaces(const zen::TypeInfo& type,
                                                                       bool includeSelf = false);

  // The public field at the end of a dotted path, or null.
  static const zen::FieldInfo* GetFieldViaPath(const zen::TypeInfo& type, std::string_view path);

  // Element `index` of the collection held in `field`; empty for a null field or a value
  // that is not a collection. A text or an array of plain values is an invalid cast.
  template <class O>
  static std::any GetFieldValueWithIndex(const zen::FieldInfo* field, O* obj, int index,
                                         unsigned bindings = kAllOwnMembers) {
    return GetFieldValueWithIndex(field, ObjectView::Of(obj), index, bindings);
  }
  static std::any GetFieldValueWithIndex(const zen::FieldInfo* field, ObjectView obj, int index,
                                         unsigned bindings = kAllOwnMembers);
  template <class T, class O>
  static T GetFieldValueWithIndexAs(const zen::FieldInfo* field, O* obj, int index,
                                    unsigned bindings = kAllOwnMembers) {
    return As<T>(GetFieldValueWithIndex(field, ObjectView::Of(obj), index, bindings), field ? field->name : "");
  }

  template <class O>
  static bool SetFieldValueWithIndex(const zen::FieldInfo* field, O* obj, int index, const std::any& value,
                                     bool includeAllBases = false, unsigned bindings = kAllOwnMembers) {
    return SetFieldValueWithIndex(field, ObjectView::Of(obj), index, value, includeAllBases, bindings);
  }
  static bool SetFieldValueWithIndex(const zen::FieldInfo* field, ObjectView obj, int index, const std::any& value,
                                     bool includeAllBases = false, unsigned bindings = kAllOwnMembers);

  // An instance field (exact name) or else an instance property (any letter case); empty
  // when there is none.
  template <class O>
  static std::any GetValue(O* source, const std::string& name) {
    return GetValue(ObjectView::Of(source), name);
  }
  static std::any GetValue(ObjectView source, const std::string& name);
  // Element `index` of the sequence held in that member.
  template <class O>
  static std::any GetValue(O* source, const std::string& name, int index) {
    return GetValue(ObjectView::Of(source), name, index);
  }
  static std::any GetValue(ObjectView source, const std::string& name, int index);

  // Whether `toCheck` or one of its base classes is `generic`, or (by name) an instance of
  // the generic definition `genericDefinition` ("ScriptableDB`1").
  static bool IsSubclassOfRawGeneric(const zen::TypeInfo& toCheck, const zen::TypeInfo& generic);
  static bool IsSubclassOfRawGeneric(const zen::TypeInfo& toCheck, std::string_view genericDefinition);

  // Authoring-tool hooks; nothing at run time.
  static void DrawSelectField(zen::Object*, bool alloSceneObjects = false) { (void)alloSceneObjects; }

  template <class T>
  static T As(const std::any& value, const std::string& member) {
    if constexpr (std::is_same_v<T, std::any>) {
      return value;
    } else {
      if (!value.has_value()) return T{};
      if (const T* v = std::any_cast<T>(&value)) return *v;
      throw InvalidCastError("member '" + member + "' does not hold the type asked for (" +
                             toolbox::CppName(value.type()) + ")");
    }
  }
};

class CloneHelper {
 public:
  // A deep copy through the stored JSON form: only stored members are copied. T must be
  // marked serialisable; a null source gives null.
  template <class T>
  static std::unique_ptr<T> Clone(const T* source) {
    const zen::TypeInfo& type = T::StaticType();
    RequireSerializable(type);
    if (!source) return nullptr;
    if constexpr (std::is_base_of_v<zen::DataAsset, T>) {
      auto copy = std::make_unique<T>();
      zen::DeserializeAsset(*copy, RoundTrip(zen::SerializeAsset(const_cast<T&>(*source))), "<clone>");
      return copy;
    } else {
      static_assert(!std::is_base_of_v<zen::Object, T>, "only records and data assets are cloned");
      auto copy = std::make_unique<T>();
      Read(type, copy.get(), RoundTrip(Write(type, source)));
      return copy;
    }
  }
  template <class T>
  requires(!std::is_pointer_v<T>) static T Clone(const T& source) { return std::move(*Clone(&source)); }

 private:
  static void RequireSerializable(const zen::TypeInfo& type);
  static zen::Json Write(const zen::TypeInfo& type, const void* obj);
  static void Read(const zen::TypeInfo& type, void* obj, const zen::Json& json);
  static zen::Json RoundTrip(const zen::Json& json);  // through the JSON text
};
