#pragma once

// The game's content: scenes and templates as JSON files under assets/ (docs/content.md).

#include <string>
#include <vector>

#include "platform/content/AssetsFolder.h"
#include "platform/core/FieldRegistry.h"

namespace qv {

class GameObject;

// Makes SceneManager and TemplateStore load from the folder's scenes/ and templates/, and sets the
// build order from scenes/build.json (its errors are logged).
void InstallContentLoader(std::string assetsDir = DefaultAssetsDir());

// Loads the build order, every template (into the TemplateStore) and every scene (into a scratch
// world, cleared afterwards) of the folder, and returns every error found; none means the content
// is sound. Nothing of it runs.
std::vector<std::string> CheckAllContent(const std::string& assetsDir);

// An object as content: name, tag, active flag, transform and its components with their field
// values ({"type": ..., "enabled": ..., field: value}), through the field registry.
json DumpObject(const GameObject* go);

}  // namespace qv
