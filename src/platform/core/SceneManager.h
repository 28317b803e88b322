#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Scene;

// A scene loading in the background: its progress runs up to 0.9 over a few frames, then the load
// happens at the end of a frame once allowSceneActivation is set.
struct AsyncOperation {
  float progress = 0;
  bool isDone = false;
  bool allowSceneActivation = true;
};

class SceneManager {
 public:
  // Puts the objects of a scene into the live scene; returns false (after logging why) when it
  // cannot. Set by the content loader.
  using Loader = std::function<bool(const std::string& name, Scene& into)>;
  static void SetLoader(Loader loader);
  static void SetBuildOrder(std::vector<std::string> names);
  static const std::vector<std::string>& BuildOrder();
  static int sceneCountInBuildSettings();
  static int BuildIndexOf(std::string_view name);

  // Both load at the end of the current frame, so the rest of the frame still runs.
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static const Scene& GetActiveScene();

  // Unloads the scene (persistent objects stay) and loads the named one at once; for tools, tests
  // and the scenario runner. Returns false if the scene could not be loaded.
  static bool LoadNow(const std::string& name);

  // Called by the engine at the end of each frame. Returns true if a scene was loaded.
  static bool ProcessPending();
  static void Reset();

 private:
  static constexpr int kAsyncFrames = 3;
};

}  // namespace qv
