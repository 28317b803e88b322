#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

class GameObject;
class Scene;
struct Build;

// Loads the scenes and templates of one assets folder: scenes/<Name>.json, templates/<name>.json
// and the build order in scenes/build.json (docs/content.md describes the format).
class ContentLoader {
 public:
  // With `logErrors` false the errors are only collected (the content checker prints them itself).
  explicit ContentLoader(std::filesystem::path assetsDir, bool logErrors = true);

  // Builds the scene (on its base, if it names one) into `into` and shows its roots together once
  // every field is read. A scene with errors is refused: they are logged, nothing of it is left in
  // `into`, and the result is false.
  bool LoadScene(const std::string& name, Scene& into);
  // Builds the scene's objects into `into` without showing them; adds the scene's errors to
  // build.errors.
  void BuildScene(const std::string& name, Build& build);

  // How a template is asked for: as the source of an object (a template that is being built cannot
  // be the source of one of its own objects) or as a field's reference.
  enum class Use { Source, Reference };
  // A template from the store, loaded from its file on first use; null (and `why`) if it has no
  // file or has errors. A template whose file has errors is tried once.
  GameObject* Template(std::string_view name, Use use, std::string& why);
  // Every template that failed to load, in the order they were tried, with its errors.
  const std::vector<std::pair<std::string, std::vector<std::string>>>& failedTemplates() const { return failed_; }

  // The templates being built, outermost first, then `last`: "boss > gun > bullet".
  std::string TemplateChain(const std::string& last) const;

  // The scene names of scenes/build.json; adds an error for a bad entry or a scene without a file.
  std::vector<std::string> ReadBuildOrder(std::vector<std::string>& errors) const;

  const std::filesystem::path& assetsDir() const { return dir_; }
  // The name errors give a file: "assets/scenes/Level1.json".
  std::string ShownName(const std::string& relative) const;

 private:
  void BuildSceneFile(const std::string& name, Build& build, std::vector<std::string>& chain);
  GameObject* LoadTemplate(const std::string& name, std::string& why);
  void Report(const std::string& heading, const std::vector<std::string>& errors) const;

  struct InProgress {
    std::string name;
    GameObject* root;  // set once the template's objects are made, before its fields are read
  };

  std::filesystem::path dir_;
  std::string shownDir_;
  bool logErrors_;
  std::vector<InProgress> building_;
  std::vector<std::pair<std::string, std::vector<std::string>>> failed_;
};

}  // namespace qv
