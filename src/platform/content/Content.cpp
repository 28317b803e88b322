/*
 * Connects the content files to the running game, checks them in bulk, and describes a loaded
 * object as JSON. InstallContentLoader makes one ContentLoader serve both scenes and templates,
 * while CheckAllContent uses one of its own and returns the errors as a list instead of logging
 * them. There, the content rules run only on what could be loaded, since they need built objects
 * to look at.
 */
#include "platform/content/Content.h"

#include <algorithm>
#include <memory>

#include "platform/content/ContentLoader.h"
#include "platform/content/FileBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/services/purchase/ProductCatalogue.h"

namespace qv {
namespace {

// The names of the folder's *.json files, sorted, without the extension.
std::vector<std::string> JsonFilesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  // With `ec` given, a folder that can't be opened yields no names instead of an exception. The
  // order of a listing is unspecified, hence the sort.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

void AddOnce(std::vector<std::string>& all, const std::vector<std::string>& more) {
  for (const auto& e : more)
    if (std::find(all.begin(), all.end(), e) == all.end()) all.push_back(e);
}

// The content rules of the components of `go` and everything below it.
void ApplyRules(const std::string& file, const GameObject* go, std::vector<std::string>& errors) {
  for (const auto& c : go->components()) {
    if (!c->type().rule) continue;
    std::vector<std::string> faults;
    c->type().rule(*c, faults);
    for (const auto& f : faults) AddOnce(errors, {file + ": " + go->Path() + ": " + c->type().name + ": " + f});
  }
  for (Transform* child = go->transform()->firstChild(); child; child = child->nextSibling())
    ApplyRules(file, child->gameObject(), errors);
}

}  // namespace

void InstallContentLoader(std::string assetsDir) {
  // Both callbacks outlive this function, and their copies of the pointer keep the one loader
  // alive.
  auto loader = std::make_shared<ContentLoader>(std::move(assetsDir));
  SceneManager::SetLoader([loader](const std::string& name, Scene& into) { return loader->LoadScene(name, into); });
  TemplateStore::Get().SetLoader([loader](std::string_view name) -> GameObject* {
    std::string why;
    GameObject* t = loader->Template(name, ContentLoader::Use::Reference, why);
    if (!t) Log::Write("Template '" + std::string(name) + "' couldn't be loaded: " + why);
    return t;
  });
  std::vector<std::string> errors;
  SceneManager::SetBuildOrder(loader->ReadBuildOrder(errors));
  for (const auto& e : errors) Log::Write(e);
}

std::vector<std::string> CheckAllContent(const std::string& assetsDir) {
  ContentLoader loader(assetsDir, false);
  std::vector<std::string> errors;
  loader.ReadBuildOrder(errors);
  for (const auto& name : JsonFilesIn(loader.assetsDir() / "templates")) {
    std::string why;
    // A template that fails is not reported here and `why` is dropped; its errors come from
    // failedTemplates() below.
    if (const GameObject* t = loader.Template(name, ContentLoader::Use::Reference, why))
      ApplyRules(loader.ShownName("templates/" + name + ".json"), t, errors);
  }
  // A template used by another that failed first is listed under the first too; each error once.
  for (const auto& [name, templateErrors] : loader.failedTemplates()) AddOnce(errors, templateErrors);
  for (const auto& name : JsonFilesIn(loader.assetsDir() / "scenes")) {
    if (name == "build") continue;
    // Each file gets a fresh scene that is gone at the end of the pass, so the rules have to run
    // on its objects inside the loop.
    Scene scratch;
    Build build;
    build.scene = &scratch;
    loader.BuildScene(name, build);
    AddOnce(errors, build.errors);
    // The rules judge what the game would run: a scene that does not load has nothing to judge.
    if (build.errors.empty())
      for (const GameObject* root : build.roots) ApplyRules(loader.ShownName("scenes/" + name + ".json"), root, errors);
  }
  ProductCatalogue::Check(loader.assetsDir(), loader.ShownName("products.json"), errors);
  return errors;
}

json DumpObject(const GameObject* go) {
  const Transform* t = go->transform();
  json components = json::array();
  for (const auto& c : go->components()) {
    json entry = {{"type", c->type().name}, {"enabled", c->enabled()}};
    // A field's name becomes a key beside "type" and "enabled", so a field with either name would
    // replace that value.
    for (const auto& f : c->type().fields) entry[f->name] = f->Write(*c);
    components.push_back(std::move(entry));
  }
  return {{"name", go->name()},
          {"path", go->Path()},
          {"tag", go->tag()},
          {"layer", go->layer()},
          {"active", go->activeSelf()},
          {"activeInHierarchy", go->activeInHierarchy()},
          {"position", FieldCodec<Vector3>::Write(t->localPosition())},
          {"rotation", t->localRotation()},
          {"scale", FieldCodec<Vector3>::Write(t->localScale())},
          {"components", std::move(components)}};
}

}  // namespace qv
