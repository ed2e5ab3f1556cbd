// The type registry and the record codecs.
#include "engine/core/reflection.h"

#include <fmt/format.h>

#include <unordered_map>

#include "engine/core/component.h"

namespace zen {

namespace {
struct RegistryMaps {
  std::unordered_map<std::string, const TypeInfo*> byName;
  std::unordered_map<std::type_index, const TypeInfo*> byType;
};
// A function-local static is built on first use, so a type may register while other globals are
// still being initialised.
RegistryMaps& Maps() {
  static RegistryMaps maps;
  return maps;
}
std::string Describe(const Json& j) {
  std::string text = j.dump();
  // Long values are cut to 57 bytes plus three dots, so the excerpt in an error message stays
  // within 60.
  if (text.size() > 60) {
    text.resize(57);
    text += "...";
  }
  return text;
}
}  // namespace

TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(TypeInfo* info) {
  auto& maps = Maps();
  // The clash check comes before any change, so a refused type leaves both maps and the list as
  // they were.
  if (auto it = maps.byName.find(info->name); it != maps.byName.end() && it->second->cppType != info->cppType)
    throw std::logic_error("two types registered under the name " + info->name);
  maps.byName[info->name] = info;
  maps.byType[info->cppType] = info;
  // The base must have been added before, because its finished lineage is copied here. For C
  // deriving from B deriving from A the result is {A, B, C}, and DerivesFrom finds a class at its
  // own depth with one comparison.
  if (info->base) info->lineage = info->base->lineage;
  info->lineage.push_back(info);
  all_.push_back(info);
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto& maps = Maps();
  auto it = maps.byName.find(std::string(name));
  return it == maps.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto& maps = Maps();
  auto it = maps.byType.find(type);
  return it == maps.byType.end() ? nullptr : it->second;
}

// Climbs the base chain and, at each step, searches the interfaces listed there, recursing so that
// whatever an interface itself derives from counts too.
bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base) {
    if (t == &other) return true;
    for (const TypeInfo* i : t->interfaces)
      if (i == &other || i->IsA(other)) return true;
  }
  return false;
}

// Applies one toBase step per level, since a base subobject may sit at another address than the
// derived object. Returns null when the chain ends before the target; interfaces are not on this
// chain.
void* TypeInfo::Upcast(void* obj, const TypeInfo& target) const {
  const TypeInfo* t = this;
  while (t && t != &target) {
    if (!t->toBase) return nullptr;
    obj = t->toBase(obj);
    t = t->base;
  }
  return t ? obj : nullptr;
}

const FieldInfo* TypeInfo::FindOwnField(std::string_view fieldName) const {
  for (auto& f : fields)
    if (f.name == fieldName) return &f;
  return nullptr;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName, const TypeInfo** declaring) const {
  // The most derived type is searched first, so its field hides one of the same name in a base.
  for (const TypeInfo* t = this; t; t = t->base)
    if (auto* f = t->FindOwnField(fieldName)) {
      // The caller needs the declaring type for Upcast, because a field's accessors expect a
      // pointer to exactly that type. It stays untouched when nothing is found.
      if (declaring) *declaring = t;
      return f;
    }
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, const TypeInfo** declaring) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (auto& m : t->methods)
      if (m.name == methodName) {
        if (declaring) *declaring = t;
        return &m;
      }
  return nullptr;
}

std::vector<std::pair<const TypeInfo*, const FieldInfo*>> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  // Collected from this type up to the root, then walked backwards so that base fields come first.
  // The returned pointers lead into each type's field vector and hold only while that vector does
  // not grow.
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<std::pair<const TypeInfo*, const FieldInfo*>> out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (auto& f : (*it)->fields) out.emplace_back(*it, &f);
  return out;
}

void ReadContext::Fail(std::string_view message) const {
  std::string where = file.empty() ? "<content>" : file;
  where += ": object '" + objectPath + "'";
  // Empty parts are left out. A full message reads like: level.json: object 'Root/Lamp', component
  // Spin, field 'speed': expected a boolean, found 3.
  if (!component.empty()) where += ", component " + component;
  if (!field.empty()) where += ", field '" + field + "'";
  throw ContentError(where + ": " + std::string(message));
}

void detail::WrongJson(ReadContext& ctx, std::string_view expected, const Json& got) {
  ctx.Fail("expected " + std::string(expected) + ", found " + Describe(got));
}

void detail::CheckRange(double min, double max, const Json& j, ReadContext& ctx) {
  if (!j.is_number()) return;  // the value's own reader names the type it wants
  const double v = j.get<double>();
  // Written as a negated test so that NaN, which fails every comparison, is refused as well.
  if (!(v >= min && v <= max)) ctx.Fail(fmt::format("{} is outside the allowed range {} to {}", Describe(j), min, max));
}

Object* CloneContext::Map(const Object* original) const {
  auto it = remap.find(original);
  // Null tells the caller that the object lies outside the cloned hierarchy.
  return it == remap.end() ? nullptr : it->second;
}

Json WriteRecord(const TypeInfo& type, const void* obj, WriteContext& ctx) {
  Json out = Json::object();
  for (auto& [declaring, field] : type.AllFields()) {
    if (!field->IsSerialized() || field->IsStatic() || !field->write) continue;
    // When a base and a derived type use the same name, the derived value comes later and replaces
    // the base's, which agrees with the field FindField picks on reading.
    out[field->name] = field->write(type.Upcast(obj, *declaring), ctx);
  }
  return out;
}

void ReadRecord(const TypeInfo& type, void* obj, const Json& value, ReadContext& ctx) {
  // A null leaves the record as it stands, just as a key missing from the object leaves its field
  // unchanged.
  if (value.is_null()) return;
  if (!value.is_object()) detail::WrongJson(ctx, "an object of " + type.name, value);
  // Kept as the prefix for nested names: inside "stats", the key "speed" is reported as
  // "stats.speed". It is put back at the end so that the caller's later errors name the right
  // field.
  std::string outer = ctx.field;
  for (auto& [key, item] : value.items()) {
    const TypeInfo* declaring = nullptr;
    const FieldInfo* field = type.FindField(key, &declaring);
    ctx.field = outer.empty() ? key : outer + "." + key;
    // Fail throws, so the next line runs only with a field and its declaring type both set.
    if (!field || !field->IsSerialized() || !field->read) ctx.Fail("unknown field of " + type.name);
    field->read(type.Upcast(obj, *declaring), item, ctx);
  }
  ctx.field = outer;
}

void CopyRecord(const TypeInfo& type, void* dst, const void* src, CloneContext& ctx) {
  for (auto& [declaring, field] : type.AllFields()) {
    // Skipped fields keep whatever the destination already holds, such as the values its
    // constructor gave it.
    if (!field->IsSerialized() || field->IsStatic() || !field->copy) continue;
    field->copy(type.Upcast(dst, *declaring), type.Upcast(src, *declaring), ctx);
  }
}

void FieldTraits<Quat>::Read(Quat& q, const Json& j, ReadContext& ctx) {
  using detail::ReadFloat;
  // The length alone picks the form: three numbers are Euler degrees, four are a quaternion with w
  // last.
  if (j.is_array() && j.size() == 3 && j[0].is_number() && j[1].is_number() && j[2].is_number()) {
    q = Euler(ReadFloat(j[0], ctx), ReadFloat(j[1], ctx), ReadFloat(j[2], ctx));
  } else if (j.is_array() && j.size() == 4 && j[0].is_number() && j[1].is_number() && j[2].is_number() &&
             j[3].is_number()) {
    // In double precision, so that components near the float limit do not overflow.
    glm::dquat raw(ReadFloat(j[3], ctx), ReadFloat(j[0], ctx), ReadFloat(j[1], ctx), ReadFloat(j[2], ctx));
    // Authored quaternions need not have unit length: [0, 0, 0, 2] becomes the identity rotation.
    q = Quat(glm::normalize(raw));
  } else {
    detail::WrongJson(ctx, "Euler degrees [x, y, z] or a quaternion [x, y, z, w]", j);
  }
}

void FieldTraits<Color>::Read(Color& c, const Json& j, ReadContext& ctx) {
  if (j.is_string()) {
    if (!Color::FromHex(j.get<std::string>(), c)) detail::WrongJson(ctx, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
    return;
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    // Alpha starts at 1, so [1, 0, 0] reads as opaque red. Components are not clamped here.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
      if (!j[i].is_number()) detail::WrongJson(ctx, "colour components", j);
      v[i] = detail::ReadFloat(j[i], ctx);
    }
    c = Color(v[0], v[1], v[2], v[3]);
    return;
  }
  detail::WrongJson(ctx, "a colour \"#RRGGBB\" or [r, g, b, a]", j);
}

}  // namespace zen
