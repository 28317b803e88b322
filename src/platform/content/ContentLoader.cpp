/*
 * Turns scene and template files into game objects, gathering errors instead of stopping at the
 * first. Each load fills a Build: a FileBuilder for the file makes the objects, then reads their
 * fields, and the result is kept if the Build ends without errors. A scene's base goes into the
 * same Build before the scene's own objects. Templates load on demand: a FileBuilder at work calls
 * back into Template, which may open another file, so building_ is a stack of the loads under way
 * and failed_ remembers those that went wrong.
 */
#include "platform/content/ContentLoader.h"

#include <algorithm>

#include "platform/content/FileBuilder.h"
#include "platform/content/JsonFile.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace qv {
namespace {

// Templates that use templates, and scenes built on bases, nest no deeper than this.
constexpr size_t kMaxFileNesting = 32;

// Any other key at the top of a scene file is reported, so a misspelt one isn't silently ignored.
const std::vector<std::string_view> kSceneKeys = {"base", "objects", "patches"};

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// A scene or template name is a plain file name: no folders, nothing hidden.
bool IsFileName(std::string_view name) {
  // The test for an empty name comes first because name[0] of an empty view is undefined.
  return !name.empty() && name[0] != '.' && name.find('/') == std::string_view::npos &&
         name.find('\\') == std::string_view::npos;
}

// An error for each reference marked required that is left out, in the objects of `roots`.
void CheckRequired(const std::vector<GameObject*>& roots, const std::string& shown, std::vector<std::string>& errors) {
  // The stack is filled in reverse, here and for the children below, so that objects come off it
  // in file order: an object, its children first to last, then the next root. The errors are
  // listed in that order too.
  std::vector<const GameObject*> open(roots.rbegin(), roots.rend());
  while (!open.empty()) {
    const GameObject* go = open.back();
    open.pop_back();
    for (const auto& c : go->components()) {
      for (const auto& f : c->type().fields) {
        // A reference counts as left out when the field writes itself as JSON null.
        if (f->required && f->Write(*c).is_null()) {
          errors.push_back(shown + ": " + go->Path() + ": " + c->type().name + "." + f->name +
                           ": a reference is required");
        }
      }
    }
    std::vector<const GameObject*> children;
    for (Transform* t = go->transform()->firstChild(); t; t = t->nextSibling()) children.push_back(t->gameObject());
    open.insert(open.end(), children.rbegin(), children.rend());
  }
}

// Chain({"boss", "gun"}, "bullet") gives "boss > gun > bullet"; with no names it gives `last`
// alone.
std::string Chain(const std::vector<std::string>& names, const std::string& last) {
  std::string chain;
  for (const auto& n : names) chain += n + " > ";
  return chain + last;
}

}  // namespace

// Errors show just the last folder of the path. "/srv/game/assets/" ends in a slash and so has an
// empty file name; its parent path drops the slash and leaves "assets". A path without a last
// name, such as "/", is shown whole.
ContentLoader::ContentLoader(std::filesystem::path assetsDir, bool logErrors)
    : dir_(std::move(assetsDir)), logErrors_(logErrors) {
  std::filesystem::path shown = dir_.lexically_normal();
  if (!shown.has_filename()) shown = shown.parent_path();
  shownDir_ = shown.filename().empty() ? shown.string() : shown.filename().string();
}

std::string ContentLoader::ShownName(const std::string& relative) const { return shownDir_ + "/" + relative; }

void ContentLoader::Report(const std::string& heading, const std::vector<std::string>& errors) const {
  if (!logErrors_) return;
  Log::Write(heading);
  for (const auto& e : errors) Log::Write("  " + e);
}

bool ContentLoader::LoadScene(const std::string& name, Scene& into) {
  Build build;
  build.scene = &into;
  BuildScene(name, build);
  // One error anywhere in the scene or its bases refuses all of it. The roots are destroyed and
  // flushed here, so the objects are gone before the caller sees false.
  if (!build.errors.empty()) {
    Report("Scene '" + name + "' couldn't be loaded:", build.errors);
    for (GameObject* root : build.roots) Destroy(root);
    into.FlushDestroyed();
    return false;
  }
  // A scene's roots were made inactive whatever their file says. Those whose recorded flag is true
  // are shown in one call; the others stay inactive.
  std::vector<GameObject*> shown;
  for (size_t i = 0; i < build.roots.size(); ++i)
    if (build.rootActive[i]) shown.push_back(build.roots[i]);
  into.ShowTogether(shown);
  return true;
}

void ContentLoader::BuildScene(const std::string& name, Build& build) {
  std::vector<std::string> chain;
  BuildSceneFile(name, build, chain);
  // Once every file of the scene is read: a base may leave a reference to the scene built on it.
  if (build.errors.empty()) CheckRequired(build.roots, ShownName("scenes/" + name + ".json"), build.errors);
}

// `chain` holds the scenes that led here through their bases, outermost first and without `name`
// itself. The base's file is fully built, fields included, before this file's objects are made, so
// this file can refer to and patch the base's objects, while the base can't find objects of this
// file.
void ContentLoader::BuildSceneFile(const std::string& name, Build& build, std::vector<std::string>& chain) {
  const std::string relative = "scenes/" + name + ".json";
  const std::string shown = ShownName(relative);
  if (!IsFileName(name) || !std::filesystem::is_regular_file(dir_ / relative)) {
    build.errors.push_back(shown + ": no such scene file");
    return;
  }
  std::optional<json> doc = ReadJsonFile(dir_ / relative, shown, build.errors);
  if (!doc) return;
  FileBuilder file(*this, build, shown);
  if (!doc->is_object()) {
    file.FileError("a scene file holds a JSON object: {\"base\", \"objects\", \"patches\"}");
    return;
  }
  for (const auto& [key, value] : doc->items()) {
    if (std::find(kSceneKeys.begin(), kSceneKeys.end(), key) == kSceneKeys.end()) {
      file.FileError("unknown key " + Quote(key));
    }
  }

  bool baseBuilt = true;
  if (auto base = doc->find("base"); base != doc->end()) {
    // The error list is shared with the base's build, so a changed count is what tells that the
    // base went wrong.
    const size_t errorsBefore = build.errors.size();
    if (!base->is_string()) {
      file.FileError("base: expected a scene name");
    } else if (const std::string baseName = base->get<std::string>();
               baseName == name || std::find(chain.begin(), chain.end(), baseName) != chain.end()) {
      // If A is built on B and B on A, this is reached with chain {A}, name B and base A, and the
      // message ends in "A > B > A". Without the check the two files would load each other until
      // the nesting limit.
      file.FileError("base: the scenes are each other's base: " + Chain(chain, name + " > " + baseName));
    } else if (chain.size() >= kMaxFileNesting) {
      // The first scene has an empty chain, so it can stand on 32 bases in a row; the 32nd may not
      // name another.
      file.FileError("base: scenes built on bases more than " + std::to_string(kMaxFileNesting) + " deep");
    } else {
      chain.push_back(name);
      BuildSceneFile(base->get<std::string>(), build, chain);
      chain.pop_back();
    }
    baseBuilt = build.errors.size() == errorsBefore;
  }

  if (auto objects = doc->find("objects"); objects != doc->end()) {
    if (objects->is_array()) {
      for (size_t i = 0; i < objects->size(); ++i) file.AddRoot((*objects)[i], i);
    } else {
      file.FileError("objects: expected a list of object entries");
    }
  }
  if (auto patches = doc->find("patches"); patches != doc->end()) {
    if (!patches->is_array()) {
      file.FileError("patches: expected a list of patches");
    } else if (baseBuilt) {
      // The objects a patch names are missing when the base has errors; those errors say why.
      for (size_t i = 0; i < patches->size(); ++i) file.Patch((*patches)[i], i);
    }
  }
  // Runs after objects and patches, since a field may refer to something made by either. It also
  // runs when errors were found, so that one load reports the mistakes in field values as well.
  file.ReadFields();
}

// Looks in the store first, then among the failed templates, then among those being built, and
// opens a file when none of them has the name. Each refusal fills `why` and leaves it to the
// caller to report it at the place that asked.
GameObject* ContentLoader::Template(std::string_view name, Use use, std::string& why) {
  TemplateStore& store = TemplateStore::Get();
  if (GameObject* t = store.Find(name)) return t;
  const std::string key(name);
  for (const auto& [failedName, errors] : failed_) {
    if (failedName == key) {
      why = "the template " + Quote(key) + " has errors";
      return nullptr;
    }
  }
  for (const InProgress& p : building_) {
    if (p.name != key) continue;
    // A field may point to a template that is still being built, even its own, because the root's
    // address is already final. A copy can't be made from it, since its contents aren't complete.
    if (use == Use::Reference && p.root) return p.root;
    std::vector<std::string> names;
    for (const InProgress& q : building_) names.push_back(q.name);
    why = "the template " + Quote(key) + " is made from itself: " + Chain(names, key);
    return nullptr;
  }
  if (building_.size() >= kMaxFileNesting) {
    why = "templates used by templates more than " + std::to_string(kMaxFileNesting) + " deep";
    return nullptr;
  }
  return LoadTemplate(key, why);
}

// A missing file is reported through `why` alone and not added to failed_, so asking again looks
// at the disk again.
GameObject* ContentLoader::LoadTemplate(const std::string& name, std::string& why) {
  const std::string relative = "templates/" + name + ".json";
  if (!IsFileName(name) || !std::filesystem::is_regular_file(dir_ / relative)) {
    why = "no template named " + Quote(name);
    return nullptr;
  }
  const std::string shown = ShownName(relative);
  Build build;
  GameObject* root = nullptr;
  // The entry is found again by its index: building the root can load further templates, which
  // push onto building_ and may move its elements. They pop their own entries, so the index still
  // fits afterwards.
  const size_t slot = building_.size();
  building_.push_back({name, nullptr});
  if (std::optional<json> doc = ReadJsonFile(dir_ / relative, shown, build.errors)) {
    FileBuilder file(*this, build, shown);
    if (doc->is_object()) {
      root = file.AddTemplateRoot(*doc, name);
      // Must come before ReadFields, whose references to this template are answered with this
      // root.
      building_[slot].root = root;
      file.ReadFields();
      if (build.errors.empty()) CheckRequired(build.roots, shown, build.errors);
    } else {
      file.FileError("a template file holds one object entry, a JSON object");
    }
  }
  // No path returns between the push and this pop; a leftover entry would make later requests for
  // the name look like a cycle.
  building_.pop_back();

  if (build.errors.empty() && root) {
    TemplateStore::Get().Add(name, root);
    return root;
  }
  // Makes sure that a failed template has at least one error to show.
  if (build.errors.empty()) build.errors.push_back(shown + ": the template has no object");
  for (GameObject* r : build.roots) TemplateStore::Get().Remove(r);
  Report("Template '" + name + "' couldn't be loaded:", build.errors);
  // The errors move into failed_ after they are logged. Later requests get the short reason from
  // Template, so the details are logged once however many objects use the template.
  failed_.emplace_back(name, std::move(build.errors));
  why = "the template " + Quote(name) + " has errors";
  return nullptr;
}

std::string ContentLoader::TemplateChain(const std::string& last) const {
  std::vector<std::string> names;
  for (const InProgress& p : building_) names.push_back(p.name);
  return Chain(names, last);
}

// A bad entry doesn't end the reading: the names that can be used are returned along with the
// errors.
std::vector<std::string> ContentLoader::ReadBuildOrder(std::vector<std::string>& errors) const {
  const std::string shown = ShownName("scenes/build.json");
  std::vector<std::string> names;
  std::optional<json> doc = ReadJsonFile(dir_ / "scenes/build.json", shown, errors);
  if (!doc) return names;
  const json* scenes = doc->is_object() && doc->contains("scenes") ? &(*doc)["scenes"] : nullptr;
  // The size test refuses further keys beside "scenes".
  if (!scenes || !scenes->is_array() || doc->size() != 1) {
    errors.push_back(shown + ": expected {\"scenes\": [scene names in build order]}");
    return names;
  }
  for (const json& entry : *scenes) {
    if (!entry.is_string()) {
      errors.push_back(shown + ": expected a scene name, found " + entry.type_name());
      continue;
    }
    const std::string name = entry.get<std::string>();
    if (std::find(names.begin(), names.end(), name) != names.end()) {
      errors.push_back(shown + ": " + Quote(name) + " is listed twice");
      continue;
    }
    // A name without a file is reported but kept, so listing it again also counts as a duplicate.
    // A repeated name is dropped: ["Menu", "Level1", "Menu"] gives two names and one error.
    if (!IsFileName(name) || !std::filesystem::is_regular_file(dir_ / ("scenes/" + name + ".json"))) {
      errors.push_back(shown + ": the scene " + Quote(name) + " has no file " + ShownName("scenes/" + name + ".json"));
    }
    names.push_back(name);
  }
  return names;
}

}  // namespace qv
