/*
 * Makes the objects of one content file from its JSON, either in a scene or, when the Build has
 * none, in the template store. BuildObject makes an object or copies a template, applies the
 * entry's common keys, adds components, recurses into the children and finally handles "set".
 * Component field values aren't read on the way: they queue in pending_ until ReadFields, when the
 * objects they may refer to exist. Mistakes are added to the Build's errors and the work goes on
 * where it can; where_ and field_ tell Error() which object and key to name.
 */
#include "platform/content/FileBuilder.h"

#include <algorithm>

#include "platform/content/ContentLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace qv {
namespace {

// A plain object has no "set": its field values belong in its component entries, and a "set" key
// is reported as unknown.
const std::vector<std::string_view> kObjectKeys = {"name",     "tag",      "active",     "layer",   "position",
                                                   "rotation", "scale",    "components", "children"};
const std::vector<std::string_view> kInstanceKeys = {"template", "name",  "tag",        "active",   "layer", "position",
                                                     "rotation", "scale", "components", "children", "set"};
// A patch finds its object by "path" and has no "name" key, so it can't rename the object.
const std::vector<std::string_view> kPatchKeys = {"path",  "tag", "active",     "layer",   "position", "rotation",
                                                  "scale", "set", "components", "children"};

// Join("Canvas", "Wave") gives "Canvas/Wave"; a root has an empty parent path and gets no leading
// slash.
std::string Join(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Null means that the key is absent. A key with the value null gives a pointer to that JSON null,
// which the callers' type checks then report.
const json* Member(const json& entry, const char* key) {
  auto it = entry.find(key);
  return it == entry.end() ? nullptr : &*it;
}

std::vector<GameObject*> Children(const GameObject* go) {
  std::vector<GameObject*> children;
  for (Transform* c = go->transform()->firstChild(); c; c = c->nextSibling()) children.push_back(c->gameObject());
  return children;
}

// Levels of objects in the tree under and including `go`.
int Height(const GameObject* go) {
  int below = 0;
  for (Transform* c = go->transform()->firstChild(); c; c = c->nextSibling())
    below = std::max(below, Height(c->gameObject()));
  return below + 1;
}

// Counts `go` itself, so this is the number of objects one copy of it adds.
size_t ObjectsIn(const GameObject* go) {
  size_t count = 1;
  for (Transform* c = go->transform()->firstChild(); c; c = c->nextSibling()) count += ObjectsIn(c->gameObject());
  return count;
}

// A root has depth 1, the same count that BuildObject starts from.
int DepthOf(const GameObject* go) {
  int depth = 1;
  for (const Transform* t = go->transform()->parent(); t; t = t->parent()) ++depth;
  return depth;
}

}  // namespace

// Walks the path one name at a time, and each name must fit exactly one object of its level. For
// "Canvas/Wave", two roots named Canvas are an error even if just one of them has a Wave; a second
// Wave under another parent does no harm. `why` starts with the quoted path so that callers can
// put their own words before it.
GameObject* FindByPath(const std::vector<GameObject*>& first, std::string_view path, std::string& why) {
  std::vector<GameObject*> level = first;
  GameObject* found = nullptr;
  std::string_view rest = path;
  while (true) {
    const size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    int matches = 0;
    for (GameObject* go : level) {
      if (go->name() == part) {
        // Counting goes on after the first match, because the message tells how many objects share
        // the name.
        if (matches++ == 0) found = go;
      }
    }
    if (matches != 1) {
      why = matches == 0 ? Quote(path) + " names no object of this file"
                         : Quote(path) + " is ambiguous: " + std::to_string(matches) + " objects there are named " +
                               Quote(part);
      return nullptr;
    }
    if (slash == std::string_view::npos) return found;
    rest = rest.substr(slash + 1);
    level = Children(found);
  }
}

FileBuilder::FileBuilder(ContentLoader& loader, Build& build, std::string fileName)
    : loader_(loader), build_(build), fileName_(std::move(fileName)) {}

// Builds lines such as "assets/scenes/Level1.json: Canvas/Wave: layer: ..." and leaves out the
// object or field part when it is empty.
void FileBuilder::ErrorAt(const std::string& where, const std::string& field, const std::string& message) {
  std::string line = fileName_ + ": ";
  if (!where.empty()) line += where + ": ";
  if (!field.empty()) line += field + ": ";
  build_.errors.push_back(line + message);
}

void FileBuilder::FileError(const std::string& message) { ErrorAt({}, {}, message); }

void FileBuilder::Error(const std::string& message) { ErrorAt(where_, field_, message); }

// The path starts at the roots of the whole build, so a scene's field can name an object of its
// base. On failure the error is already recorded and the caller gets null.
GameObject* FileBuilder::FindObject(std::string_view path) {
  std::string why;
  GameObject* go = FindByPath(build_.roots, path, why);
  if (!go) Error("the reference " + why);
  return go;
}

// This can load another template file in the middle of ReadFields. That load has a FileBuilder of
// its own, so this one's pending_, where_ and field_ stay as they are.
GameObject* FileBuilder::FindTemplate(std::string_view name) {
  std::string why;
  GameObject* go = loader_.Template(name, ContentLoader::Use::Reference, why);
  if (!go) Error(why);
  return go;
}

// An unknown key is reported and otherwise ignored, so the rest of the entry is still built.
void FileBuilder::CheckKeys(const json& entry, const std::vector<std::string_view>& known, const std::string& where) {
  for (const auto& [key, value] : entry.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) ErrorAt(where, {}, "unknown key " + Quote(key));
  }
}

void FileBuilder::AddRoot(const json& entry, size_t index) { BuildObject(entry, nullptr, {}, index, 1, nullptr); }

GameObject* FileBuilder::AddTemplateRoot(const json& entry, const std::string& templateName) {
  return BuildObject(entry, nullptr, {}, 0, 1, &templateName);
}

// Null means that the entry was refused before any object of it was made; its children and
// components are then not looked at. Mistakes found after that point are recorded, but the object
// is still returned.
GameObject* FileBuilder::BuildObject(const json& entry, Transform* parent, const std::string& parentPath,
                                     size_t index, int depth, const std::string* fixedName) {
  // Names the entry in errors until its real name is known: the third child of Canvas is
  // "Canvas/[2]".
  const std::string unnamed = Join(parentPath, "[" + std::to_string(index) + "]");
  if (!entry.is_object()) {
    ErrorAt(unnamed, {}, "an object entry must be a JSON object");
    return nullptr;
  }
  const json* templateName = Member(entry, "template");
  const json* nameValue = Member(entry, "name");
  if (nameValue && !nameValue->is_string()) {
    ErrorAt(unnamed, "name", "expected a text");
    return nullptr;
  }
  if (templateName && !templateName->is_string()) {
    ErrorAt(unnamed, "template", "expected a template name");
    return nullptr;
  }

  std::string why;
  const GameObject* source = nullptr;
  if (templateName) {
    // Asked for as a source, so a template can't contain a copy of itself, directly or through
    // other templates.
    source = loader_.Template(templateName->get<std::string>(), ContentLoader::Use::Source, why);
    if (!source) {
      ErrorAt(fixedName ? *fixedName : nameValue ? Join(parentPath, nameValue->get<std::string>()) : unnamed, {}, why);
      return nullptr;
    }
  }

  std::string name;
  // The name comes from the template's file, else from "name", else from the source template. A
  // template root with a different "name" is an error, yet building continues under the file's
  // name to find further mistakes.
  if (fixedName) {
    name = *fixedName;
    if (nameValue && nameValue->get<std::string>() != name) {
      ErrorAt(name, "name", "the root of a template is named after its file: " + Quote(name));
    }
  } else if (nameValue) {
    name = nameValue->get<std::string>();
  } else if (source) {
    name = source->name();
  } else {
    ErrorAt(unnamed, {}, "an object entry needs a \"name\"");
    return nullptr;
  }
  const std::string where = Join(parentPath, name);
  // A slash in a name would make paths ambiguous, since FindByPath and the keys of "set" split at
  // it.
  if (name.empty() || name.find('/') != std::string::npos) {
    ErrorAt(unnamed, "name", "a name must be a non-empty text without '/'");
    return nullptr;
  }
  // The source's own levels count, with its root at `depth`. At depth 60 a template of height 5
  // reaches level 64 and fits; one of height 6 would reach 65 and is refused.
  if (depth > kMaxObjectDepth || (source && depth + Height(source) - 1 > kMaxObjectDepth)) {
    ErrorAt(where, {}, "objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
    return nullptr;
  }
  // Room is asked for the whole copy at once, before its first object is made.
  if (!Room(source ? ObjectsIn(source) : 1, source, where)) return nullptr;
  CheckKeys(entry, source ? kInstanceKeys : kObjectKeys, where);

  // An "active" key is applied with the other common keys.
  const bool active = source ? source->activeSelf() : true;
  // The order matters. Components and children come before "set", so that a "set" path can reach
  // those this entry adds. "set" also queues its values last, so they win over values that a
  // child's own entry gives to the same field.
  GameObject* go = source ? CloneTemplate(source, parent, name, active) : Create(name, parent, active);
  ApplyCommon(entry, go, where);
  AddComponents(entry, go, where);
  AddChildren(entry, go, where, depth);
  if (source) ApplySets(entry, go, where);
  return go;
}

// Works on any object built so far, whether from this file or a base. A base's fields were read
// when its file was finished, so values given here replace them.
void FileBuilder::Patch(const json& patch, size_t index) {
  const std::string unnamed = "patches[" + std::to_string(index) + "]";
  if (!patch.is_object()) {
    ErrorAt(unnamed, {}, "a patch must be a JSON object");
    return;
  }
  const json* path = Member(patch, "path");
  if (!path || !path->is_string()) {
    ErrorAt(unnamed, "path", "a patch needs the path of the object it changes");
    return;
  }
  std::string why;
  GameObject* go = FindByPath(build_.roots, path->get<std::string>(), why);
  if (!go) {
    ErrorAt(unnamed, "path", "the path " + why);
    return;
  }
  const std::string where = go->Path();
  CheckKeys(patch, kPatchKeys, where);
  ApplyCommon(patch, go, where);
  AddComponents(patch, go, where);
  // The object may sit deep in the tree, so its real depth is passed on to keep the nesting limit
  // true for added children.
  AddChildren(patch, go, where, DepthOf(go));
  ApplySets(patch, go, where);
}

// Once the limit is hit, full_ refuses all further objects of this file without another message,
// even a single one that would fit.
bool FileBuilder::Room(size_t count, const GameObject* source, const std::string& where) {
  if (full_) return false;
  // A scene counts what its own build made, bases included, while templates share one count across
  // the store. With 99,990 made, a copy of 10 objects still fits and one of 11 doesn't.
  const size_t made = build_.scene ? build_.objects : TemplateStore::Get().objectCount();
  if (made + count <= kMaxObjects) return true;
  full_ = true;
  std::string message = "more than " + std::to_string(kMaxObjects) + " objects in ";
  if (build_.scene) {
    message += "the scene";
  } else {
    message += "the templates together: " + loader_.TemplateChain(source ? source->name() : "");
  }
  if (source) message += " (a copy of " + Quote(source->name()) + " holds " + std::to_string(count) + ")";
  ErrorAt(where, {}, message);
  return false;
}

GameObject* FileBuilder::Create(const std::string& name, Transform* parent, bool active) {
  ++build_.objects;
  GameObject* go;
  if (build_.scene) {
    // A scene root is made inactive and its wanted flag is kept in rootActive. A child gets its
    // real flag at once, because the inactive root above it holds it back.
    go = build_.scene->CreateObject(name, parent, parent ? active : false, false);
  } else {
    TemplateStore& store = TemplateStore::Get();
    go = parent ? store.CreateChild(name, parent) : store.CreateRoot(name);
    go->SetActive(active);  // a template never runs, whatever its flag
  }
  if (!parent) {
    build_.roots.push_back(go);
    build_.rootActive.push_back(active);
  }
  return go;
}

// For a root of a scene the flag is just recorded, as activating it now would run it before its
// fields are read. A template's root takes the flag as well, because copies read their active
// state from it.
void FileBuilder::SetActiveSelf(GameObject* go, bool active) {
  auto it = std::find(build_.roots.begin(), build_.roots.end(), go);
  if (it != build_.roots.end()) {
    build_.rootActive[it - build_.roots.begin()] = active;
    if (build_.scene) return;
  }
  // Below a root that is not shown yet, this changes the flag and runs nothing.
  go->SetActive(active);
}

// References are remapped in a second step, when the whole tree has been copied. A field on the
// root may refer to a child that is copied later, and only then does `remap` hold the pair of old
// and new object.
GameObject* FileBuilder::CloneTemplate(const GameObject* source, Transform* parent, const std::string& name,
                                       bool active) {
  RefRemap remap;
  std::vector<Component*> made;
  GameObject* copy = CloneTree(source, parent, name, active, remap, made);
  for (Component* c : made)
    for (const auto& f : c->type().fields) f->Remap(*c, remap);
  return copy;
}

// `name` and `active` are for the top of the copy; the objects below keep those of the source.
// Each object and component is entered in `remap` with its copy, so that references to either kind
// can be moved over. The recursion is bounded by the height check in BuildObject.
GameObject* FileBuilder::CloneTree(const GameObject* source, Transform* parent, const std::string& name, bool active,
                                   RefRemap& remap, std::vector<Component*>& made) {
  GameObject* go = Create(name, parent, active);
  go->SetTag(source->tag());
  go->SetLayer(source->layer());
  Transform* t = go->transform();
  t->SetLocalPosition(source->transform()->localPosition());
  t->SetLocalRotation(source->transform()->localRotation());
  t->SetLocalScale(source->transform()->localScale());
  remap.Add(source, go);
  for (const auto& c : source->components()) {
    Component* copy = go->AddComponent(c->type());
    // This copies the values as they are, so a reference into the source tree still points there
    // until CloneTemplate remaps it.
    for (const auto& f : c->type().fields) f->Copy(*c, *copy);
    copy->SetEnabled(c->enabled());
    remap.Add(c.get(), copy);
    made.push_back(copy);
  }
  for (Transform* child = source->transform()->firstChild(); child; child = child->nextSibling()) {
    const GameObject* from = child->gameObject();
    CloneTree(from, t, from->name(), from->activeSelf(), remap, made);
  }
  return go;
}

// Keys that are absent change nothing, so an instance keeps the template's values and a patched
// object keeps its own. A value of the wrong kind is reported and the remaining keys are still
// applied.
void FileBuilder::ApplyCommon(const json& entry, GameObject* go, const std::string& where) {
  // The codecs below report through Error(), which takes the place from where_ and field_; both
  // must be set before a codec is called.
  where_ = where;
  if (const json* v = Member(entry, "tag")) {
    if (v->is_string() && !v->get<std::string>().empty()) {
      go->SetTag(v->get<std::string>());
    } else {
      ErrorAt(where, "tag", "expected a non-empty text");
    }
  }
  if (const json* v = Member(entry, "active")) {
    if (v->is_boolean()) {
      SetActiveSelf(go, v->get<bool>());
    } else {
      ErrorAt(where, "active", "expected true or false");
    }
  }
  if (const json* v = Member(entry, "layer")) {
    field_ = "layer";
    int layer = 0;
    if (FieldCodec<int>::Read(*v, layer, *this)) {
      // Checked here because the codec accepts any int: 31 is the last layer, 32 is an error.
      if (layer >= 0 && layer < 32) {
        go->SetLayer(layer);
      } else {
        Error("a layer is 0 to 31");
      }
    }
  }
  if (const json* v = Member(entry, "position")) {
    field_ = "position";
    Vector3 p;
    if (FieldCodec<Vector3>::Read(*v, p, *this)) go->transform()->SetLocalPosition(p);
  }
  if (const json* v = Member(entry, "rotation")) {
    field_ = "rotation";
    // A rotation is a single number, not a vector like position and scale.
    double degrees;
    if (ReadNumber(*v, degrees, *this)) go->transform()->SetLocalRotation(static_cast<float>(degrees));
  }
  if (const json* v = Member(entry, "scale")) {
    field_ = "scale";
    Vector3 s;
    // A flat object keeps its depth scale: [x, y] means z = 1.
    if (FieldCodec<Vector3>::Read(*v, s, *this)) {
      if (v->size() == 2) s.z = 1;
      go->transform()->SetLocalScale(s);
    }
  }
  // Cleared so that a later Error() doesn't name the last key read here.
  field_.clear();
}

// A bad entry is reported with its index, as in "components[1]", and skipped; the entries after it
// are still added.
void FileBuilder::AddComponents(const json& entry, GameObject* go, const std::string& where) {
  const json* list = Member(entry, "components");
  if (!list) return;
  if (!list->is_array()) {
    ErrorAt(where, "components", "expected a list of component entries");
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const json& c = (*list)[i];
    const std::string label = "components[" + std::to_string(i) + "]";
    if (!c.is_object()) {
      ErrorAt(where, label, "a component entry must be a JSON object");
      continue;
    }
    const json* typeName = Member(c, "type");
    if (!typeName || !typeName->is_string()) {
      ErrorAt(where, label, "a component entry needs a \"type\"");
      continue;
    }
    const ComponentType* type = ComponentType::Find(typeName->get<std::string>());
    if (!type) {
      ErrorAt(where, label, "unknown component type " + Quote(typeName->get<std::string>()));
      continue;
    }
    // A type can be registered without a create function, and then content can't make it.
    if (!type->create) {
      ErrorAt(where, label, "the component type " + Quote(type->name) + " cannot be made from content");
      continue;
    }
    Component* component = go->AddComponent(*type);
    // "enabled" is set directly and not through the field registry; ReadFields skips the key for
    // that reason.
    if (const json* enabled = Member(c, "enabled")) {
      if (enabled->is_boolean()) {
        component->SetEnabled(enabled->get<bool>());
      } else {
        ErrorAt(where, type->name + ".enabled", "expected true or false");
      }
    }
    // The queue points into the JSON document instead of copying it, which is why the document
    // must outlive ReadFields.
    pending_.push_back({component, &c, where, type->name + ".", true});
  }
}

// An entry that BuildObject refuses doesn't stop the ones after it. The index passed on is the
// place in this list, not among all children of `go`, which may already have some from a template
// or base.
void FileBuilder::AddChildren(const json& entry, GameObject* go, const std::string& where, int depth) {
  const json* list = Member(entry, "children");
  if (!list) return;
  if (!list->is_array()) {
    ErrorAt(where, "children", "expected a list of object entries");
    return;
  }
  for (size_t i = 0; i < list->size(); ++i) BuildObject((*list)[i], go->transform(), where, i, depth + 1, nullptr);
}

// "set": {"MoveEnemy": {"speed": 3}, "Gun1/GunShotStype1": {"fireRate": 0.2}} changes fields of the
// first component of that type on the object, or on the object at that path below it.
void FileBuilder::ApplySets(const json& entry, GameObject* go, const std::string& where) {
  const json* sets = Member(entry, "set");
  if (!sets) return;
  if (!sets->is_object()) {
    ErrorAt(where, "set", "expected {\"[path/]Type\": {field: value}}");
    return;
  }
  for (const auto& [key, body] : sets->items()) {
    // Splits at the last slash: "Gun1/GunShotStype1" is the type GunShotStype1 on the child Gun1,
    // and a key without a slash means `go` itself.
    const size_t slash = key.rfind('/');
    const std::string typeName = slash == std::string::npos ? key : key.substr(slash + 1);
    GameObject* target = go;
    if (slash != std::string::npos) {
      std::string why;
      // The search starts among the children, so the path must not repeat the name of `go`.
      target = FindByPath(Children(go), std::string_view(key).substr(0, slash), why);
      if (!target) {
        ErrorAt(where, "set " + Quote(key), "the path " + why);
        continue;
      }
    }
    Component* component = nullptr;
    // The search stops at the first match, so a second component of the same type on the object
    // can't be reached through "set".
    for (const auto& c : target->components()) {
      if (c->type().name == typeName) {
        component = c.get();
        break;
      }
    }
    if (!component) {
      ErrorAt(where, "set " + Quote(key), "no component " + Quote(typeName) + " on " + target->name());
      continue;
    }
    if (!body.is_object()) {
      ErrorAt(where, "set " + Quote(key), "expected an object of field values");
      continue;
    }
    if (const json* enabled = Member(body, "enabled")) {
      if (enabled->is_boolean()) {
        component->SetEnabled(enabled->get<bool>());
      } else {
        ErrorAt(where, key + ".enabled", "expected true or false");
      }
    }
    // With isEntry false, a "type" key in a "set" body is looked up as a field like any other key.
    pending_.push_back({component, &body, where, key + ".", false});
  }
}

// Goes through the queue in the order it was filled, so when two bodies give the same field of a
// component, the later one stays. Objects, components and patches of the file must all be in place
// before this is called.
void FileBuilder::ReadFields() {
  for (const PendingFields& p : pending_) {
    where_ = p.where;
    const ComponentType& type = p.component->type();
    for (const auto& [key, value] : p.body->items()) {
      if (key == "enabled" || (key == "type" && p.isEntry)) continue;
      // Gives errors the key as the file has it, such as "Gun1/GunShotStype1.fireRate" for a value
      // from "set".
      field_ = p.label + key;
      if (const FieldBase<Component>* f = type.FindField(key)) {
        f->Read(*p.component, value, *this);
      } else {
        Error("unknown field");
      }
    }
  }
  // The queued pointers are dropped here, so the JSON document is no longer needed and a second
  // call would read nothing.
  pending_.clear();
  where_.clear();
  field_.clear();
}

}  // namespace qv
