/*
 * Finds sprites by name and reads their size from the SVG text without drawing it. Find looks in a
 * cache shared by the whole program, then reads the file, takes the attributes of its root tag,
 * gets pixels from width and height or from the viewBox, and divides them by kPixelsPerUnit. Only
 * successful look-ups are stored, so a missing or sizeless file is tried again at the next call.
 * SetFolder changes the folder and empties the cache together, since the cached names belong to
 * the old folder.
 */
#include "platform/render/Sprite.h"

#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "platform/content/AssetsFolder.h"
#include "platform/core/Log.h"
#include "platform/core/ParseDecimal.h"

namespace qv {
namespace {

struct Library {
  std::string folder = DefaultAssetsDir() + "/sprites";
  // The transparent std::less<> lets find take a string_view without building a string first.
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites;
};

Library& Sprites() {
  static Library library;
  return library;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The attributes of the root <svg ...> tag.
std::map<std::string, std::string, std::less<>> RootAttributes(std::string_view text) {
  std::map<std::string, std::string, std::less<>> attributes;
  size_t at = 0;
  // A space, '>' or '/' must follow "<svg", so a tag whose name merely begins that way is passed
  // over.
  while ((at = text.find("<svg", at)) != std::string_view::npos) {
    at += 4;
    if (at < text.size() && (IsSpace(text[at]) || text[at] == '>' || text[at] == '/')) break;
  }
  if (at == std::string_view::npos) return attributes;
  while (at < text.size()) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at >= text.size() || text[at] == '>' || text[at] == '/') break;
    const size_t nameStart = at;
    while (at < text.size() && !IsSpace(text[at]) && text[at] != '=' && text[at] != '>') ++at;
    const std::string name(text.substr(nameStart, at - nameStart));
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at >= text.size() || text[at] != '=') continue;  // an attribute without a value
    ++at;
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) break;
    // The value ends only at the kind of quote that opened it, so a double-quoted value may hold
    // single quotes.
    const char quote = text[at++];
    const size_t end = text.find(quote, at);
    if (end == std::string_view::npos) break;
    attributes[name] = std::string(text.substr(at, end - at));
    at = end + 1;
  }
  return attributes;
}

// A length in pixels: a plain number or one ending in "px"; other units say nothing.
std::optional<float> Pixels(std::string_view v) {
  while (!v.empty() && IsSpace(v.back())) v.remove_suffix(1);
  while (!v.empty() && IsSpace(v.front())) v.remove_prefix(1);
  if (v.ends_with("px")) v.remove_suffix(2);
  float value = 0;
  if (!ParseDecimal(v, value) || value <= 0) return std::nullopt;
  return value;
}

// Commas count as spaces, so "0,0 200 100" gives 200 by 100; the two minimums are read only to get
// past them.
std::optional<Vector2> ViewBoxSize(std::string viewBox) {
  for (char& c : viewBox)
    if (c == ',') c = ' ';
  std::istringstream in(viewBox);
  float minX, minY, w, h;
  if (!(in >> minX >> minY >> w >> h) || w <= 0 || h <= 0) return std::nullopt;
  return Vector2{w, h};
}

std::optional<Vector2> PixelSize(std::string_view svg) {
  const auto attributes = RootAttributes(svg);
  auto width = attributes.find("width");
  auto height = attributes.find("height");
  // Both lengths must be usable: a width alone, or one in another unit, leaves the size to the
  // viewBox.
  if (width != attributes.end() && height != attributes.end()) {
    auto w = Pixels(width->second), h = Pixels(height->second);
    if (w && h) return Vector2{*w, *h};
  }
  if (auto viewBox = attributes.find("viewBox"); viewBox != attributes.end()) return ViewBoxSize(viewBox->second);
  return std::nullopt;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Find(std::string_view name) {
  Library& library = Sprites();
  if (auto it = library.sprites.find(name); it != library.sprites.end()) return it->second;
  // Refusing ".." keeps a name from climbing out of the sprite folder.
  if (name.empty() || name.find("..") != std::string_view::npos) return nullptr;

  std::string path = library.folder + "/" + std::string(name) + ".svg";
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream text;
  text << in.rdbuf();
  auto pixels = PixelSize(text.str());
  if (!pixels) {
    Log::Write("Sprite " + std::string(name) + ": " + path +
               " gives no size (width and height in pixels, or a viewBox)");
    return nullptr;
  }
  // A picture of 256 by 128 pixels becomes 2.56 by 1.28 world units.
  auto sprite = std::make_shared<Sprite>(std::string(name), std::move(path), *pixels / kPixelsPerUnit);
  library.sprites.emplace(std::string(name), sprite);
  return sprite;
}

void Sprite::SetFolder(std::string folder) {
  Library& library = Sprites();
  library.folder = folder.empty() ? DefaultAssetsDir() + "/sprites" : std::move(folder);
  library.sprites.clear();
}

}  // namespace qv
