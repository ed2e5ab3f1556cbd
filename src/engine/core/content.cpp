// Content loading: object descriptions (templates and scene files) read through the
// reflection registry, with errors that name the file, the object path and the field.
#include <algorithm>
#include <set>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/layers.h"
#include "engine/core/resources.h"
#include "engine/core/tree_copier.h"

namespace zen {

namespace {
// Builds the document like the library's own reader, but refuses nesting beyond the limit
// (the loader and the JSON library both recurse over nesting) and turns every failure into
// a ContentError naming the file, the line and the member the reader was at.
class DepthLimitedReader {
 public:
  using Dom = nlohmann::detail::json_sax_dom_parser<Json>;
  // The reader keeps text and file by view and reference, so both must outlive it. Every event
  // goes on to dom_, which fills out, while path_ records the place for error messages.
  DepthLimitedReader(Json& out, std::string_view text, const std::string& file) : dom_(out), text_(text), file_(file) {}

  bool null() {
    return Value([&] { return dom_.null(); });
  }
  bool boolean(bool v) {
    return Value([&] { return dom_.boolean(v); });
  }
  bool number_integer(Json::number_integer_t v) {
    return Value([&] { return dom_.number_integer(v); });
  }
  bool number_unsigned(Json::number_unsigned_t v) {
    return Value([&] { return dom_.number_unsigned(v); });
  }
  bool number_float(Json::number_float_t v, const Json::string_t& s) {
    return Value([&] { return dom_.number_float(v, s); });
  }
  bool string(Json::string_t& v) {
    return Value([&] { return dom_.string(v); });
  }
  bool binary(Json::binary_t& v) {
    return Value([&] { return dom_.binary(v); });
  }
  bool start_object(std::size_t n) { return Open(true) && dom_.start_object(n); }
  bool start_array(std::size_t n) { return Open(false) && dom_.start_array(n); }
  // The key is noted before the value arrives, so a failure inside the value is reported under
  // this member.
  bool key(Json::string_t& k) {
    path_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() { return Close() && dom_.end_object(); }
  bool end_array() { return Close() && dom_.end_array(); }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& e) {
    // The test matches the prefix shared by the library's exceptions rather than one error number,
    // so range errors lose their tag as well.
    std::string what = e.what();
    // The library's messages start with "[json.exception.parse_error.101] "; keep the rest.
    if (auto bracket = what.find("] "); what.starts_with("[json.exception.") && bracket != std::string::npos)
      what = what.substr(bracket + 2);
    Fail(position, "not valid JSON (" + what + ")");
  }

 private:
  // One open object or array. Objects use key, the member being read; arrays use index, the
  // element being read or about to be read.
  struct Level {
    bool object;
    size_t index = 0;
    std::string key;
  };

  // Forwards a plain value first and counts it afterwards, so if adding it throws, the index still
  // points at the failing element. Inside an object nothing is counted, because the next key
  // replaces the old one.
  template <class F>
  bool Value(F&& add) {
    bool ok = add();
    if (!path_.empty() && !path_.back().object) ++path_.back().index;
    return ok;
  }
  bool Open(bool object) {
    // Checked before the new level is pushed and before dom_ sees it, so the path in the message
    // is that of the container that went too deep. No text position is known here, hence npos and
    // a message without a line number.
    if (path_.size() >= kMaxContentDepth)
      Fail(std::string::npos, "nested deeper than " + std::to_string(kMaxContentDepth) + " levels");
    path_.push_back({object, 0, {}});
    return true;
  }
  bool Close() {
    path_.pop_back();
    // A finished container is itself one element of the array around it. In [[1, 2], 3] the inner
    // array's end moves the outer index to 1, so an error at the 3 is reported at [1].
    if (!path_.empty() && !path_.back().object) ++path_.back().index;
    return true;
  }
  // Joins the open levels from the outside in: inside the name of the first entry of "objects" the
  // levels give "objects", then "[0]", then ".name", so the result is objects[0].name. At the top
  // of the document it is empty.
  std::string Where() const {
    std::string where;
    for (auto& level : path_) {
      if (level.object)
        where += (where.empty() ? "" : ".") + level.key;
      else
        where += "[" + std::to_string(level.index) + "]";
    }
    return where;
  }
  [[noreturn]] void Fail(std::size_t position, const std::string& message) const {
    std::string at = file_ + ":";
    // The parser can report an error at the end of the input as one past the last character, so
    // size + 1 is accepted and then clamped. The line is one more than the newlines before that
    // point: two newlines give "file:3:".
    if (position != std::string::npos && position <= text_.size() + 1) {
      size_t end = std::min(position, text_.size());
      at += std::to_string(1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(end), '\n')) + ":";
    }
    std::string where = Where();
    if (!where.empty()) at += " at '" + where + "':";
    throw ContentError(at + " " + message);
  }

  Dom dom_;
  std::string_view text_;
  const std::string& file_;
  std::vector<Level> path_;
};
}  // namespace

Json ParseContentText(std::string_view text, const std::string& file) {
  Json out;
  DepthLimitedReader reader(out, text, file);
  // The result is not looked at because failures leave as exceptions: parse_error ends in Fail,
  // which never returns.
  Json::sax_parse(text.begin(), text.end(), &reader);
  return out;
}

Json ParseContentFile(const std::filesystem::path& file) {
  auto text = ReadWholeFile(file);
  if (!text) throw ContentError(file.string() + ": cannot be read");
  return ParseContentText(*text, file.string());
}

// Builds prototype objects in two passes. Build creates the whole tree and queues each component's
// JSON in pending; ReadFields then fills the fields. The split lets a reference name an object
// described later in the file.
struct ContentLoader {
  std::string file;
  bool sceneMode = false;
  // Owns every object made during the load, children included; roots and the parent links are
  // plain pointers to them.
  std::vector<std::unique_ptr<SceneObject>> owned;
  std::vector<SceneObject*> roots;
  struct Pending {
    Component* component;
    // Points into the caller's document, which must stay alive and unchanged until ReadFields has
    // run.
    const Json* json;
    std::string path;
  };
  std::vector<Pending> pending;

  ReadContext Context(const std::string& path) {
    ReadContext ctx;
    ctx.file = file;
    ctx.objectPath = path;
    // The callback captures this loader, so a context must not be used after the loader is gone.
    ctx.resolveObject = [this](std::string_view p) { return Resolve(p); };
    return ctx;
  }

  // Template paths start below the root, so an empty path is the root itself. Scene paths begin
  // with a root's name: "Level/Door/Handle" looks for "Door/Handle" under a root called "Level".
  // Returns null when nothing matches, which ReadReference turns into an error.
  SceneObject* Resolve(std::string_view path) {
    if (roots.empty()) return nullptr;
    if (!sceneMode)
      return path.empty()
                 ? roots[0]
                 : (roots[0]->transform().Find(path) ? &roots[0]->transform().Find(path)->gameObject() : nullptr);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    for (SceneObject* r : roots) {
      if (r->name() != first) continue;
      if (slash == std::string_view::npos) return r;
      // Several roots may share a name, so a miss under one of them moves on to the next instead
      // of ending the search.
      if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
  }

  SceneObject* Build(const Json& desc, Transform* parent, const std::string& parentPath);
  void ApplyComponents(SceneObject& go, const Json& list, const std::string& path, bool overrideExisting);
  void ReadFields();
};

SceneObject* ContentLoader::Build(const Json& desc, Transform* parent, const std::string& parentPath) {
  // The object's own name has not been read yet, so errors up to that point show "?" in its place.
  ReadContext ctx = Context(parentPath.empty() ? "<root>" : parentPath + "/?");
  if (!desc.is_object()) ctx.Fail("expected an object description, found " + desc.dump().substr(0, 40));
  static const std::set<std::string> keys = {"name",     "tag",   "layer",      "active",   "position",
                                             "rotation", "scale", "components", "children", "template"};
  std::string name;
  if (auto it = desc.find("name"); it != desc.end()) {
    ctx.field = "name";
    FieldTraits<std::string>::Read(name, *it, ctx);
    ctx.field.clear();
  }
  // A provisional path for error messages; it is worked out again once a template may have
  // supplied the name. In a template the root contributes nothing, so its child is "Bulb", where a
  // scene with root "Lamp" has "Lamp/Bulb". Resolve expects these same two forms.
  std::string path = parent ? (parentPath.empty() ? name : parentPath + "/" + name) : (sceneMode ? name : "");
  ctx.objectPath = path.empty() ? "<root>" : path;
  // Unknown keys are refused, so a misspelt one stops the load instead of being silently ignored.
  for (auto& [key, value] : desc.items())
    if (!keys.count(key)) ctx.Fail("unknown key '" + key + "'");

  SceneObject* go = nullptr;
  bool fromTemplate = desc.contains("template");
  if (fromTemplate) {
    ctx.field = "template";
    if (!desc["template"].is_string()) ctx.Fail("expected a resource path");
    std::string tplPath = desc["template"].get<std::string>();
    std::shared_ptr<Template> tpl;
    try {
      tpl = Resources::Load<Template>(tplPath);
    } catch (const std::invalid_argument& e) {
      // Reported again through the context, so the message names the file and object that asked
      // for the template, not just the bad path.
      ctx.Fail(e.what());
    }
    if (!tpl) ctx.Fail("no template at resource path '" + tplPath + "'");
    // The template is copied, not shared, so the keys below change only this instance. Copy builds
    // the objects and CopyFields fills them; ownership then passes to owned while go stays valid,
    // because moving a unique_ptr does not move its object.
    TreeCopier copier{nullptr, {}, {}, {}};
    go = copier.Copy(tpl->root(), nullptr);
    copier.CopyFields();
    for (auto& o : copier.made) owned.push_back(std::move(o));
    if (name.empty()) name = go->name();
    ctx.field.clear();
  } else {
    owned.push_back(SceneObject::CreatePrototype(name.empty() ? "Object" : name));
    go = owned.back().get();
  }
  if (!name.empty()) go->SetName(name);
  if (parent)
    go->transform().SetParentInternal(parent);
  else
    roots.push_back(go);
  path = parent ? (parentPath.empty() ? go->name() : parentPath + "/" + go->name()) : (sceneMode ? go->name() : "");
  ctx.objectPath = path.empty() ? "<root>" : path;

  // Runs apply only for keys that are present, so an absent one leaves the default or the value
  // copied from the template. The check is also needed because operator[] on a const Json is
  // undefined for a missing key.
  auto readField = [&](const char* key, auto&& apply) {
    if (!desc.contains(key)) return;
    ctx.field = key;
    apply(desc[key]);
    ctx.field.clear();
  };
  readField("tag", [&](const Json& j) {
    std::string tag;
    FieldTraits<std::string>::Read(tag, j, ctx);
    go->SetTag(tag);
  });
  readField("layer", [&](const Json& j) {
    // Accepts a layer name or a whole number from 0 to 31. Anything else, such as 32, 3.5 or true,
    // leaves -1 and ends in the error below.
    int layer = -1;
    if (j.is_string())
      layer = Layers::NameToLayer(j.get<std::string>());
    else if (j.is_number_integer() && j >= 0 && j <= 31)
      layer = j.get<int>();
    if (layer < 0 || layer > 31) ctx.Fail("unknown layer " + j.dump().substr(0, 40));
    go->SetLayer(layer);
  });
  readField("active", [&](const Json& j) {
    bool active = true;
    FieldTraits<bool>::Read(active, j, ctx);
    // Sets only the flag; no activation callbacks are run from here.
    go->activeSelf_ = active;
  });
  readField("position", [&](const Json& j) {
    Vec3 p;
    FieldTraits<Vec3>::Read(p, j, ctx);
    go->transform().localPosition_ = p;
  });
  readField("rotation", [&](const Json& j) {
    Quat q;
    FieldTraits<Quat>::Read(q, j, ctx);
    go->transform().localRotation_ = q;
  });
  readField("scale", [&](const Json& j) {
    Vec3 s;
    FieldTraits<Vec3>::Read(s, j, ctx);
    go->transform().localScale_ = s;
  });
  // Position, rotation and scale were written straight to the members, so the world transform is
  // marked stale here, once for all three.
  go->transform().MarkWorldDirty();
  if (desc.contains("components")) ApplyComponents(*go, desc["components"], path, fromTemplate);
  if (desc.contains("children")) {
    const Json& children = desc["children"];
    ctx.field = "children";
    if (!children.is_array()) ctx.Fail("expected an array of object descriptions");
    // Each entry makes a new object. Under a template instance the children are added to those the
    // template brought, even when a name is the same.
    for (auto& child : children) Build(child, &go->transform(), path);
  }
  return go;
}

// Creates or picks the components of one object and queues their fields. With overrideExisting,
// set for template instances, an entry adjusts the copied component of its type, and fields it
// doesn't mention keep the template's values.
void ContentLoader::ApplyComponents(SceneObject& go, const Json& list, const std::string& path, bool overrideExisting) {
  ReadContext ctx = Context(path.empty() ? "<root>" : path);
  ctx.field = "components";
  if (!list.is_array()) ctx.Fail("expected an array of components");
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& entry = list[i];
    ctx.field = "components[" + std::to_string(i) + "]";
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
      ctx.Fail("expected {\"type\": \"ComponentName\", ...}");
    std::string typeName = entry["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Get().Find(typeName);
    if (!type) ctx.Fail("unknown component type '" + typeName + "'");
    if (!type->IsA(Component::StaticType()) || !type->addComponent)
      ctx.Fail("'" + typeName + "' is not a component that content can add");
    Component* c = nullptr;
    if (overrideExisting)
      for (auto& existing : go.components_)
        if (&existing->GetType() == type) c = existing.get();
    if (!c) c = go.AddComponent(*type);
    if (entry.contains("enabled")) {
      ctx.component = typeName;
      ctx.field = "enabled";
      bool enabled = true;
      FieldTraits<bool>::Read(enabled, entry["enabled"], ctx);
      // Handled here because it is a plain member of Component; ReadFields skips the key for that
      // reason.
      c->enabled_ = enabled;
      ctx.component.clear();
    }
    pending.push_back({c, &entry, path});
  }
}

// Must run after the last Build call, when every object and component a reference may name exists.
void ContentLoader::ReadFields() {
  for (auto& p : pending) {
    ReadContext ctx = Context(p.path.empty() ? "<root>" : p.path);
    const TypeInfo& type = p.component->GetType();
    ctx.component = type.name;
    void* obj = type.fromObject(p.component);
    for (auto& [key, value] : p.json->items()) {
      if (key == "type" || key == "enabled") continue;
      ctx.field = key;
      const TypeInfo* declaring = nullptr;
      const FieldInfo* field = type.FindField(key, &declaring);
      // Fields that exist but are static, not serialized or without a reader get the same message
      // as misspelt ones.
      if (!field || !field->IsSerialized() || field->IsStatic() || !field->read) ctx.Fail("unknown field");
      // The reader expects a pointer to the class that declares the field. For an inherited field
      // that is a base part of the component, which may lie at another address, so the pointer is
      // converted first.
      field->read(type.Upcast(obj, *declaring), value, ctx);
    }
  }
}

// ---- Template ---------------------------------------------------------------------------------
Template::Template() = default;
Template::~Template() = default;

// Fields are read before the objects change hands. If anything throws, the loader's destructor
// frees what was built and no template is returned.
std::shared_ptr<Template> Template::FromJson(const Json& json, const std::string& file) {
  ContentLoader loader;
  loader.file = file;
  SceneObject* root = loader.Build(json, nullptr, "");
  loader.ReadFields();
  auto tpl = std::make_shared<Template>();
  tpl->root_ = root;
  tpl->owned_ = std::move(loader.owned);
  return tpl;
}

// Reads the scene into prototypes, then clones them into the engine. The prototypes belong to the
// local loader and die on return; only the clones remain.
std::vector<SceneObject*> InstantiateSceneJson(Engine& engine, const Json& json, const std::string& file,
                                               const std::function<void()>& beforeCreate) {
  ContentLoader loader;
  loader.file = file;
  loader.sceneMode = true;
  if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array())
    throw ContentError(file + ": a scene file is {\"objects\": [...]}");
  for (auto& [key, value] : json.items())
    if (key != "objects") throw ContentError(file + ": unknown key '" + key + "'");
  for (auto& desc : json["objects"]) loader.Build(desc, nullptr, "");
  loader.ReadFields();
  // Called once the whole file has been read without error, so a broken scene throws before this
  // callback has had any effect.
  if (beforeCreate) beforeCreate();
  std::vector<const SceneObject*> roots(loader.roots.begin(), loader.roots.end());
  return engine.CloneMany(roots);
}

// ---- references in content ------------------------------------------------------------------------
Object* detail::ReadReference(const Json& j, const TypeInfo& target, ReadContext& ctx) {
  if (j.is_null()) return nullptr;
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
    WrongJson(ctx, "a reference {\"ref\": \"path\"} or null", j);
  for (auto& [key, value] : j.items())
    if (key != "ref" && key != "component") ctx.Fail("unknown key '" + key + "' in a reference");
  std::string path = j["ref"].get<std::string>();
  // A context without a resolver has no object tree to search, so only null is accepted there.
  if (!ctx.resolveObject) ctx.Fail("references to objects are not allowed here");
  SceneObject* go = ctx.resolveObject(path);
  if (!go) ctx.Fail("no object at path '" + path + "' in this file");
  // A field of type SceneObject or plain Object takes the object itself unless a component is
  // named. A plain Object field with "component" goes on to the search below.
  if (target.IsA(SceneObject::StaticType()) || &target == &Object::StaticType()) {
    if (!j.contains("component")) return go;
  }
  const TypeInfo* wanted = &target;
  if (j.contains("component")) {
    if (!j["component"].is_string()) WrongJson(ctx, "a component type name", j["component"]);
    wanted = TypeRegistry::Get().Find(j["component"].get<std::string>());
    if (!wanted) ctx.Fail("unknown component type '" + j["component"].get<std::string>() + "'");
  }
  for (auto& c : go->components())
    if (c->GetType().IsA(*wanted) && c->GetType().IsA(target)) return c.get();
  ctx.Fail("object '" + path + "' has no " + wanted->name);
}

// The reverse of ReadReference. Null is written for a null target, for a context without paths,
// and for a target that is neither a scene object nor a component.
Json detail::WriteReference(const Object* target, WriteContext& ctx) {
  if (!target || !ctx.pathOf) return nullptr;
  const SceneObject* go = dynamic_cast<const SceneObject*>(target);
  const Component* c = go ? nullptr : dynamic_cast<const Component*>(target);
  if (c) go = &c->gameObject();
  if (!go) return nullptr;
  std::string path = ctx.pathOf(go);
  // An empty path can only mean a root, so an object with a parent is written as null instead of
  // being mistaken for the root.
  if (path.empty() && go->transform().parent()) return nullptr;
  Json j = {{"ref", path}};
  if (c) j["component"] = c->GetType().name;
  return j;
}

}  // namespace zen
