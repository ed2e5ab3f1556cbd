// Member access by name and path, generic ancestry, and cloning through the stored form.
#include "toolbox/reflection.h"

#include <algorithm>
#include <cctype>

namespace {

// Finds registered members by name and reads or writes them through type-erased accessors. A
// lookup walks the TypeInfo chain, picks a FieldInfo and pairs it with a pointer adjusted to the
// class that declares it; the public functions then call get, set or the element accessors with
// that pair. A missing member gives an empty value or false, whereas a value of the wrong type
// throws InvalidCastError. The ancestry queries walk the same chain, and the clone helpers at the
// end turn a record into JSON and back. No state is kept between calls.
constexpr unsigned Instance = BindingFlags::Instance, Static = BindingFlags::Static, Public = BindingFlags::Public,
                   NonPublic = BindingFlags::NonPublic, DeclaredOnly = BindingFlags::DeclaredOnly;

// Null counts as the root too, so a walk ends cleanly both below zen::Object and at a type
// registered without a base.
bool IsRoot(const zen::TypeInfo* t) { return !t || t == &zen::Object::StaticType(); }

// One scope flag and one access flag must both fit. Public alone matches nothing, since neither
// Instance nor Static is set.
bool Matches(const zen::FieldInfo& f, unsigned bindings) {
  bool scope = f.IsStatic() ? (bindings & Static) : (bindings & Instance);
  bool access = f.IsPublic() ? (bindings & Public) : (bindings & NonPublic);
  return scope && access;
}

bool SameText(std::string_view a, std::string_view b, bool ignoreCase) {
  if (!ignoreCase) return a == b;
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // std::tolower is undefined for negative values other than EOF, hence the casts to
           // unsigned char.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A field (or property) of `type` by name; without DeclaredOnly the bases' non-private
// members count too.
const zen::FieldInfo* FindMember(const zen::TypeInfo& type, std::string_view name, unsigned bindings, bool property,
                                 bool ignoreCase = false) {
  // The most derived declaration wins. A non-public member matches only on the type where the
  // search starts, even when NonPublic is set.
  for (const zen::TypeInfo* t = &type; t; t = t->base) {
    for (const auto& f : t->fields)
      if (f.isProperty == property && SameText(f.name, name, ignoreCase) && Matches(f, bindings) &&
          (t == &type || f.IsPublic()))
        return &f;
    if (bindings & DeclaredOnly) break;
  }
  return nullptr;
}

void AppendUnique(std::vector<const zen::TypeInfo*>& out, const zen::TypeInfo* t) {
  if (t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
}

// Every interface a type implements: its own, theirs, and those of its base classes.
void CollectInterfaces(const zen::TypeInfo& type, std::vector<const zen::TypeInfo*>& out) {
  // Depth first: each interface is followed by its own parents, then the base class adds its
  // interfaces. Repeats keep their first position.
  for (const zen::TypeInfo* i : type.interfaces) {
    AppendUnique(out, i);
    CollectInterfaces(*i, out);
  }
  if (!IsRoot(type.base)) CollectInterfaces(*type.base, out);
}

// Accessors expect a pointer to the declaring class, which may lie at another address than the
// object itself. Static members need no adjustment.
void* Target(const ObjectView& obj, const zen::FieldInfo& f) {
  if (f.IsStatic()) return obj.ptr;
  return obj.type->Upcast(obj.ptr, *f.owner);
}

// Where a member lookup ends: the member and the pointer to hand its accessors.
struct Found {
  const zen::FieldInfo* field = nullptr;
  void* target = nullptr;
};

Found Lookup(const std::string& name, const ObjectView& obj, bool includeAllBases, unsigned bindings) {
  if (!obj) return {};
  // The field pass finishes before the property pass begins. Without DeclaredOnly, a public field
  // of a base class therefore wins over a property of the object's own class.
  for (bool property : {false, true})
    if (const zen::FieldInfo* f = FindMember(*obj.type, name, bindings, property)) return {f, Target(obj, *f)};
  if (!includeAllBases) return {};
  // Each ancestor is now searched as a starting type of its own, with DeclaredOnly added. That
  // makes its non-public members reachable, which the walk inside FindMember would skip.
  for (const zen::TypeInfo* t : ReflectionExtensions::GetBaseClassesAndInterfaces(*obj.type))
    for (bool property : {false, true})
      if (const zen::FieldInfo* f = FindMember(*t, name, bindings | DeclaredOnly, property)) {
        void* target = Target(obj, *f);
        // A null target means the object could not be converted to the owner, so the search moves
        // on to the next candidate.
        if (target || f->IsStatic()) return {f, target};
      }
  return {};
}

// No makes the indexed accessors return empty or false; Refused makes them throw InvalidCastError.
enum class Indexable { No, Yes, Refused };

Indexable Classify(const zen::FieldInfo& f) {
  if (f.kind == zen::FieldKind::List) return Indexable::Yes;
  if (f.kind == zen::FieldKind::Array) return f.elementIsReference ? Indexable::Yes : Indexable::Refused;
  return f.type == typeid(std::string) ? Indexable::Refused : Indexable::No;
}

// Rejects negative indices before the cast, which would turn -1 into the largest size_t. The upper
// bound is left to the caller or the element accessor.
size_t CheckedIndex(int index) {
  if (index < 0) throw std::out_of_range("index " + std::to_string(index) + " outside the collection");
  return static_cast<size_t>(index);
}

}  // namespace

std::any ReflectionExtensions::GetFieldOrPropertyValue(const std::string& fieldName, ObjectView obj,
                                                       bool includeAllBases, unsigned bindings) {
  Found found = Lookup(fieldName, obj, includeAllBases, bindings);
  // The typed overload turns this empty value into T{}, so a missing int member reads as 0.
  if (!found.field || !found.field->get || !found.field->canRead) return {};
  return found.field->get(found.target);
}

bool ReflectionExtensions::SetFieldOrPropertyValue(const std::string& fieldName, ObjectView obj, const std::any& value,
                                                   bool includeAllBases, unsigned bindings) {
  Found found = Lookup(fieldName, obj, includeAllBases, bindings);
  if (!found.field || !found.field->set || !found.field->canWrite) return false;
  // Only a failed any_cast is translated, into an error naming the member and both types. Other
  // exceptions from the setter pass through.
  try {
    found.field->set(found.target, value);
  } catch (const std::bad_any_cast&) {
    throw InvalidCastError("member '" + fieldName + "' of " + obj.type->name + " is a " + found.field->typeName +
                           "; the value given is a " + toolbox::CppName(value.type()));
  }
  return true;
}

std::vector<const zen::TypeInfo*> ReflectionExtensions::GetBaseClassesAndInterfaces(const zen::TypeInfo& type,
                                                                                    bool includeSelf) {
  if (type.isInterface) throw std::invalid_argument(type.name + " is an interface: it has no base class");
  std::vector<const zen::TypeInfo*> out;
  if (includeSelf) out.push_back(&type);
  std::vector<const zen::TypeInfo*> interfaces;
  CollectInterfaces(type, interfaces);
  // A class directly below the root contributes only its interfaces, which also ends the
  // recursion.
  if (IsRoot(type.base)) {
    for (auto* i : interfaces) AppendUnique(out, i);
    return out;
  }
  // Order is the direct base, then all interfaces, then the base's own list. For C : B : A, with C
  // implementing I, the result is B, I, A.
  AppendUnique(out, type.base);
  for (auto* i : interfaces) AppendUnique(out, i);
  for (auto* t : GetBaseClassesAndInterfaces(*type.base, false)) AppendUnique(out, t);
  return out;
}

const zen::FieldInfo* ReflectionExtensions::GetFieldViaPath(const zen::TypeInfo& type, std::string_view path) {
  const zen::TypeInfo* current = &type;
  const zen::FieldInfo* field = nullptr;
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    std::string_view segment = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    // Checked only when another segment follows, so a field whose type is not registered can still
    // end a path but cannot be stepped through.
    if (!current) return nullptr;
    field = FindMember(*current, segment, Instance | Static | Public, false);
    if (!field) return nullptr;
    if (dot == std::string_view::npos) return field;
    // For "GenerateGradient.keys" on ColorProfile, the first pass finds GenerateGradient and the
    // second looks for keys in that field's value type.
    current = field->valueType;
    start = dot + 1;
  }
}

std::any ReflectionExtensions::GetFieldValueWithIndex(const zen::FieldInfo* field, ObjectView obj, int index,
                                                      unsigned) {
  if (!field || !obj) return {};
  switch (Classify(*field)) {
    case Indexable::No: return {};
    case Indexable::Refused:
      throw InvalidCastError("field '" + field->name + "' (" + field->typeName + ") cannot be indexed");
    case Indexable::Yes: break;
  }
  // `field` must be declared by the object's type or one of its ancestors, because Target converts
  // the pointer to the field's owner.
  return field->getElement(Target(obj, *field), CheckedIndex(index));
}

bool ReflectionExtensions::SetFieldValueWithIndex(const zen::FieldInfo* field, ObjectView obj, int index,
                                                  const std::any& value, bool, unsigned) {
  if (!field || !obj) return false;
  switch (Classify(*field)) {
    case Indexable::No: return false;
    case Indexable::Refused:
      throw InvalidCastError("field '" + field->name + "' (" + field->typeName + ") cannot be indexed");
    case Indexable::Yes: break;
  }
  try {
    field->setElement(Target(obj, *field), CheckedIndex(index), value);
  } catch (const std::bad_any_cast&) {
    throw InvalidCastError("an element of field '" + field->name + "' cannot take a " + toolbox::CppName(value.type()));
  }
  return true;
}

namespace {
// An exact field name is tried first, then a property in any letter case, so "speed" can find a
// property "Speed". Static members are excluded, and base classes contribute public members only.
Found LookupForGetValue(const ObjectView& source, const std::string& name) {
  if (!source) return {};
  const unsigned bindings = Instance | Public | NonPublic;
  if (const zen::FieldInfo* f = FindMember(*source.type, name, bindings, false)) return {f, Target(source, *f)};
  if (const zen::FieldInfo* f = FindMember(*source.type, name, bindings, true, true)) return {f, Target(source, *f)};
  return {};
}
}  // namespace

std::any ReflectionExtensions::GetValue(ObjectView source, const std::string& name) {
  Found found = LookupForGetValue(source, name);
  if (!found.field || !found.field->get) return {};
  return found.field->get(found.target);
}

std::any ReflectionExtensions::GetValue(ObjectView source, const std::string& name, int index) {
  Found found = LookupForGetValue(source, name);
  if (!found.field) return {};
  const zen::FieldInfo& f = *found.field;
  // Unlike GetFieldValueWithIndex, which refuses text, this returns a single character. It comes
  // from a copy of the string, so the bound is checked here.
  if (f.type == typeid(std::string)) {
    std::string text = std::any_cast<std::string>(f.get(found.target));
    size_t i = CheckedIndex(index);
    if (i >= text.size()) throw std::out_of_range("index " + std::to_string(index) + " past the end of '" + name + "'");
    return text[i];
  }
  // Any member with an element accessor is accepted; Classify is not consulted.
  if (!f.getElement) throw InvalidCastError("member '" + name + "' does not hold a sequence");
  return f.getElement(found.target, CheckedIndex(index));
}

bool ReflectionExtensions::IsSubclassOfRawGeneric(const zen::TypeInfo& toCheck, const zen::TypeInfo& generic) {
  // Compares registry entries by address. The type itself counts as a match, but asking for
  // zen::Object gives false because the walk stops before it.
  for (const zen::TypeInfo* t = &toCheck; !IsRoot(t); t = t->base)
    if (t == &generic) return true;
  return false;
}

bool ReflectionExtensions::IsSubclassOfRawGeneric(const zen::TypeInfo& toCheck, std::string_view genericDefinition) {
  // ColorDB matches "ScriptableDB2`4" one step up: its own name differs, but its base was
  // registered under that generic definition.
  for (const zen::TypeInfo* t = &toCheck; !IsRoot(t); t = t->base)
    if (t->genericDefinition == genericDefinition || t->name == genericDefinition) return true;
  return false;
}

// Clone calls this before its null test, so an unmarked type throws even for a null source.
void CloneHelper::RequireSerializable(const zen::TypeInfo& type) {
  if (!type.serializable) throw ArgumentError("The type must be serializable.", "source");
}

zen::Json CloneHelper::Write(const zen::TypeInfo& type, const void* obj) {
  zen::WriteContext ctx;  // references to scene objects have no stored form outside a file
  return zen::WriteRecord(type, obj, ctx);
}

void CloneHelper::Read(const zen::TypeInfo& type, void* obj, const zen::Json& json) {
  zen::ReadContext ctx;
  // No file is involved, so a label takes its place; Clone passes the same one when it copies data
  // assets.
  ctx.file = "<clone>";
  ctx.objectPath = type.name;
  zen::ReadRecord(type, obj, json, ctx);
}

// Dumping and parsing again makes the copy come from JSON text, as a stored object would, and not
// from the tree in memory.
zen::Json CloneHelper::RoundTrip(const zen::Json& json) { return zen::Json::parse(json.dump()); }
