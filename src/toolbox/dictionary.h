// ScriptableDictionary: a key-value table stored with the object that owns it. The run-time
// dictionary is not stored; two parallel lists (keys, values) are. Save() writes the
// dictionary into the lists just before the owner is serialised (written or cloned) and
// Load() rebuilds it just after the owner is deserialised; the FieldTraits below make the
// engine's serialiser do both for every owner that registers a table as a field.
#pragma once
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_object.h"
#include "toolbox/common.h"

// The serialisation callbacks of records embedded in an owner's stored form.
class ISerializationCallbackReceiver {
  ZEN_RECORD(ISerializationCallbackReceiver)
 public:
  virtual ~ISerializationCallbackReceiver() = default;
  virtual void OnBeforeSerialize() = 0;
  virtual void OnAfterDeserialize() = 0;
};

namespace toolbox {

template <class K>
struct KeyTraits {
  static bool IsEmpty(const K&) { return false; }
};
template <class T>
struct KeyTraits<zen::Ref<T>> {
  static bool IsEmpty(const zen::Ref<T>& key) { return !key; }
};

// A dictionary that enumerates its entries in insertion order, so that Save writes the
// lists in a predictable order. Keys with a standard hash are indexed; others (object
// references, whose identity can vanish) are found by a linear search.
template <class K, class V>
class OrderedDictionary {
  static constexpr bool kHashed = requires(const K& k) { std::hash<K>{}(k); };

 public:
  using Entry = std::pair<K, V>;

  size_t Count() const { return entries_.size(); }
  bool ContainsKey(const K& key) const { return IndexOf(key) != npos; }
  V* Find(const K& key) {
    size_t i = IndexOf(key);
    return i == npos ? nullptr : &entries_[i].second;
  }
  const V* Find(const K& key) const { return const_cast<OrderedDictionary*>(this)->Find(key); }
  // Stores `value` under `key`, replacing what was there.
  void Set(const K& key, V value) {
    if (V* v = Find(key)) {
      *v = std::move(value);
      return;
    }
    entries_.emplace_back(key, std::move(value));
    if constexpr (kHashed) index_[key] = entries_.size() - 1;
  }
  V& operator[](const K& key) {
    if (!Find(key)) Set(key, V{});
    return *Find(key);
  }
  bool Remove(const K& key) {
    size_t i = IndexOf(key);
    if (i == npos) return false;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    if constexpr (kHashed) {
      index_.clear();
      for (size_t j = 0; j < entries_.size(); ++j) index_[entries_[j].first] = j;
    }
    return true;
  }
  void Clear() {
    entries_.clear();
    if constexpr (kHashed) index_.clear();
  }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  static constexpr size_t npos = static_cast<size_t>(-1);
  size_t IndexOf(const K& key) const {
    if constexpr (kHashed) {
      auto it = index_.find(key);
      return it == index_.end() ? npos : it->second;
    } else {
      for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].first == key) return i;
      return npos;
    }
  }
  std::vector<Entry> entries_;
  std::conditional_t<kHashed, std::unordered_map<K, size_t>, char> index_{};
};

}  // namespace toolbox

template <class TKey, class TValue>
class ScriptableDictionary : public ISerializationCallbackReceiver {
 public:
  using BaseType = ISerializationCallbackReceiver;
  using Dictionary = toolbox::OrderedDictionary<TKey, TValue>;
  static const zen::TypeInfo& StaticType();

  ScriptableDictionary() = default;

  // The run-time table; null before the first Load on a freshly constructed table.
  Dictionary* Dic() { return _dic ? &*_dic : nullptr; }
  const Dictionary* Dic() const { return _dic ? &*_dic : nullptr; }
  void SetDic(std::optional<Dictionary> dic) { _dic = std::move(dic); }

  // Writes the dictionary into the lists; without a dictionary the lists are kept.
  void Save() {
    if (!_dic) return;
    _keys.clear();
    _values.clear();
    for (const auto& [key, value] : *_dic) {
      _keys.push_back(key);
      _values.push_back(value);
    }
  }
  // Rebuilds the dictionary from the lists: empty keys are dropped, a missing value is the
  // default, and for a repeated key the last pair wins.
  void Load() {
    _dic.emplace();
    for (size_t i = 0; i < _keys.size(); ++i) {
      if (toolbox::KeyTraits<TKey>::IsEmpty(_keys[i])) continue;
      _dic->Set(_keys[i], i < _values.size() ? _values[i] : TValue{});
    }
  }

  void OnBeforeSerialize() override { Save(); }
  void OnAfterDeserialize() override { Load(); }

  // The stored lists, as the owner's serialiser sees them.
  const std::vector<TKey>& keys() const { return _keys; }
  const std::vector<TValue>& values() const { return _values; }
  void SetLists(std::vector<TKey> keys, std::vector<TValue> values) {
    _keys = std::move(keys);
    _values = std::move(values);
  }

 private:
  std::vector<TKey> _keys;
  std::vector<TValue> _values;
  std::optional<Dictionary> _dic;
  TKey _newKey{};  // authoring input for a key about to be added
};

template <class TKey, class TValue>
const zen::TypeInfo& ScriptableDictionary<TKey, TValue>::StaticType() {
  static zen::TypeInfo& info = zen::RegisterType<ScriptableDictionary>(
      toolbox::CppName(typeid(ScriptableDictionary)).c_str(), [](zen::TypeBuilder<ScriptableDictionary>& t) {
        t.Field("_keys", &ScriptableDictionary::_keys, zen::kPrivate);
        t.Field("_values", &ScriptableDictionary::_values, zen::kPrivate);
        t.Field("_newKey", &ScriptableDictionary::_newKey, zen::kPrivate);
        t.Serializable().Generic("ScriptableDictionary`2", {});
      });
  return info;
}

#define TOOLBOX_TABLE(Class, Key, Value)                  \
  class Class : public ScriptableDictionary<Key, Value> { \
    ZEN_RECORD_DERIVED(Class, ScriptableDictionary)       \
   public:                                                \
    Class() = default;                                    \
  };
TOOLBOX_TABLE(StringVector3Table, std::string, zen::Vec3)
TOOLBOX_TABLE(StringPairTable, std::string, std::string)
TOOLBOX_TABLE(StringObjectTable, std::string, zen::Ref<zen::Object>)
TOOLBOX_TABLE(StringSceneObjectTable, std::string, zen::Ref<zen::SceneObject>)
TOOLBOX_TABLE(ObjectPairTable, zen::Ref<zen::Object>, zen::Ref<zen::Object>)
#undef TOOLBOX_TABLE

namespace toolbox {
// Runs the table's callbacks around the engine's record codec.
template <class D>
struct DictionaryTraits {
  static constexpr const char* kName = "record";
  static void Read(D& v, const zen::Json& j, zen::ReadContext& ctx) {
    zen::ReadRecord(D::StaticType(), &v, j, ctx);
    v.OnAfterDeserialize();
  }
  // The owner is being written: its table writes its dictionary out first, as it would
  // through the owner's own callback.
  static zen::Json Write(const D& v, zen::WriteContext& ctx) {
    const_cast<D&>(v).OnBeforeSerialize();
    return zen::WriteRecord(D::StaticType(), &v, ctx);
  }
  static void Copy(D& d, const D& s, zen::CloneContext& ctx) {
    const_cast<D&>(s).OnBeforeSerialize();
    zen::CopyRecord(D::StaticType(), &d, &s, ctx);
    d.OnAfterDeserialize();
  }
};
}  // namespace toolbox

template <class K, class V>
struct zen::FieldTraits<ScriptableDictionary<K, V>> : toolbox::DictionaryTraits<ScriptableDictionary<K, V>> {};
template <>
struct zen::FieldTraits<StringVector3Table> : toolbox::DictionaryTraits<StringVector3Table> {};
template <>
struct zen::FieldTraits<StringPairTable> : toolbox::DictionaryTraits<StringPairTable> {};
template <>
struct zen::FieldTraits<StringObjectTable> : toolbox::DictionaryTraits<StringObjectTable> {};
template <>
struct zen::FieldTraits<StringSceneObjectTable> : toolbox::DictionaryTraits<StringSceneObjectTable> {};
template <>
struct zen::FieldTraits<ObjectPairTable> : toolbox::DictionaryTraits<ObjectPairTable> {};
