#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/FieldRegistry.h"

namespace qv {

class ContentLoader;
class GameObject;
class Scene;
class Transform;

// Objects nested deeper than this (templates included) are a content error.
inline constexpr int kMaxObjectDepth = 64;
// The most objects one scene (with its base) makes, and the most the templates hold together: a
// few kilobytes of templates made of copies of each other would otherwise make 10^8 objects.
// The largest scene of the game has 600.
inline constexpr size_t kMaxObjects = 100'000;

// What one load makes: the objects of a scene (with those of its base) or of one template.
struct Build {
  Scene* scene = nullptr;  // null: the template store
  std::vector<GameObject*> roots;
  // A scene's roots are made inactive, so that nothing runs before every field is read; this is
  // the active flag each root is shown with at the end.
  std::vector<bool> rootActive;
  std::vector<std::string> errors;
  size_t objects = 0;  // made by this build
};

// Builds the objects of one file in two passes: AddRoot/AddTemplateRoot/Patch create every object
// and component, ReadFields then reads the field values, so references to objects further down the
// file resolve. The JSON handed in must outlive ReadFields.
class FileBuilder final : public LoadContext {
 public:
  FileBuilder(ContentLoader& loader, Build& build, std::string fileName);

  void AddRoot(const json& entry, size_t index);
  // A template file's one root, named after the file.
  GameObject* AddTemplateRoot(const json& entry, const std::string& templateName);
  // Changes an object already built (one of a base scene's): {"path": "Canvas/Wave", ...}.
  void Patch(const json& patch, size_t index);
  void ReadFields();

  // An error of the file as a whole.
  void FileError(const std::string& message);

  GameObject* FindObject(std::string_view path) override;
  GameObject* FindTemplate(std::string_view name) override;
  void Error(const std::string& message) override;

 private:
  // Field values to read in the second pass: `body`'s keys are fields of `component`.
  struct PendingFields {
    Component* component;
    const json* body;
    std::string where;  // the object's path, for errors
    std::string label;  // "Label." or "Gun1/GunShotStype1."
    bool isEntry;       // a component entry, whose "type" key is not a field
  };

  GameObject* BuildObject(const json& entry, Transform* parent, const std::string& parentPath, size_t index,
                          int depth, const std::string* fixedName);
  GameObject* Create(const std::string& name, Transform* parent, bool active);
  GameObject* CloneTemplate(const GameObject* source, Transform* parent, const std::string& name, bool active);
  GameObject* CloneTree(const GameObject* source, Transform* parent, const std::string& name, bool active,
                        RefRemap& remap, std::vector<Component*>& made);
  void SetActiveSelf(GameObject* go, bool active);
  // Tag, active flag, layer, position, rotation and scale, for each key that is present.
  void ApplyCommon(const json& entry, GameObject* go, const std::string& where);
  void AddComponents(const json& entry, GameObject* go, const std::string& where);
  void AddChildren(const json& entry, GameObject* go, const std::string& where, int depth);
  void ApplySets(const json& entry, GameObject* go, const std::string& where);
  void CheckKeys(const json& entry, const std::vector<std::string_view>& known, const std::string& where);
  void ErrorAt(const std::string& where, const std::string& field, const std::string& message);
  // False, with one error for the file, when `count` more objects would pass kMaxObjects.
  bool Room(size_t count, const GameObject* source, const std::string& where);

  ContentLoader& loader_;
  Build& build_;
  std::string fileName_;
  std::vector<PendingFields> pending_;
  // Where Error() reports from while a field is being read.
  std::string where_;
  std::string field_;
  bool full_ = false;  // kMaxObjects was reached: nothing more is made
};

// An object by a path of names ("Canvas/Wave"), the first name among `first`. On failure `why`
// says whether no object or several objects have one of the names.
GameObject* FindByPath(const std::vector<GameObject*>& first, std::string_view path, std::string& why);

}  // namespace qv
