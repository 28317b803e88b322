/*
 * Turns JSON values into typed field values and keeps the table of component classes by registered
 * name. The readers check a value's shape, report a problem through the LoadContext and return
 * false; the codec templates in the header build on them for lists, structs and references. For
 * copied object trees, RefRemap finds the copy that belongs to an original.
 */
#include "platform/core/FieldRegistry.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/GameObject.h"

namespace qv {

// Sorting waits for the first look-up after an Add, so a run of Adds costs one sort. std::less is
// used because a plain < between pointers to unrelated objects has no guaranteed order. An object
// that was not copied gives null.
Object* RefRemap::Find(const Object* from) const {
  const auto before = [](const Pair& p, const Object* o) { return std::less<const Object*>{}(p.from, o); };
  if (!sorted_) {
    std::sort(pairs_.begin(), pairs_.end(), [](const Pair& a, const Pair& b) { return std::less<const Object*>{}(a.from, b.from); });
    sorted_ = true;
  }
  auto it = std::lower_bound(pairs_.begin(), pairs_.end(), from, before);
  return it != pairs_.end() && it->from == from ? it->to : nullptr;
}

namespace {

// A function-local static, so the table exists even when a static RegisterComponent in another
// source file runs first. std::less<> allows look-ups by string_view without building a string.
std::map<std::string, ComponentType*, std::less<>>& Types() {
  static std::map<std::string, ComponentType*, std::less<>> types;
  return types;
}

// Entries past the end of the JSON list are left untouched, so callers fill in defaults first. A
// bad number midway leaves `out` partly written, which is why callers read into a local array.
bool ReadFloats(const json& v, float* out, size_t minCount, size_t maxCount, LoadContext& ctx) {
  if (!v.is_array() || v.size() < minCount || v.size() > maxCount) {
    ctx.Error("expected a list of " + std::to_string(minCount) +
              (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers");
    return false;
  }
  for (size_t i = 0; i < v.size(); ++i) {
    double d;
    if (!ReadNumber(v[i], d, ctx)) return false;
    out[i] = static_cast<float>(d);
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

const FieldBase<Component>* ComponentType::FindField(std::string_view fieldName) const {
  for (const auto& f : fields)
    if (f->name == fieldName) return f.get();
  return nullptr;
}

const Handler* ComponentType::FindHandler(std::string_view handlerName) const {
  for (const auto& h : handlers)
    if (h.name == handlerName) return &h;
  return nullptr;
}

const ComponentType* ComponentType::Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : it->second;
}

std::vector<const ComponentType*> ComponentType::All() {
  std::vector<const ComponentType*> all;
  for (const auto& [name, type] : Types()) all.push_back(type);
  return all;
}

// Keeps the address, so the type must outlive the table, as the static in TypeOf does. A second
// class under the same name replaces the first.
void ComponentType::Register(ComponentType& type) { Types()[type.name] = &type; }

// A component is described by its object's text alone. Only the root of a template gets the "$"
// form; an object below it gets its path, and null gives an empty text.
std::string DescribeReference(const Object* target) {
  if (const auto* go = dynamic_cast<const GameObject*>(target)) {
    return go->isTemplate() && !go->transform()->parent() ? "$" + go->name() : go->Path();
  }
  if (const auto* c = dynamic_cast<const Component*>(target)) return DescribeReference(c->gameObject());
  return {};
}

bool ReadNumber(const json& v, double& out, LoadContext& ctx) {
  if (!v.is_number()) {
    ctx.Error("expected a number");
    return false;
  }
  out = v.get<double>();
  if (!std::isfinite(out)) {
    ctx.Error("expected a finite number");
    return false;
  }
  return true;
}

bool FieldCodec<int>::Read(const json& v, int& out, LoadContext& ctx) {
  if (!v.is_number_integer()) {
    ctx.Error("expected a whole number");
    return false;
  }
  auto i = v.get<int64_t>();
  // Reading an unsigned value above the int64_t range as signed would wrap: 18446744073709551615
  // would become -1 and pass the range check. Such values are raised to the int64_t maximum so
  // that they are refused.
  if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
    i = std::numeric_limits<int64_t>::max();
  }
  if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
    ctx.Error("whole number out of range");
    return false;
  }
  out = static_cast<int>(i);
  return true;
}

bool FieldCodec<Vector2>::Read(const json& v, Vector2& out, LoadContext& ctx) {
  float f[2];
  if (!ReadFloats(v, f, 2, 2, ctx)) return false;
  out = {f[0], f[1]};
  return true;
}

bool FieldCodec<Vector3>::Read(const json& v, Vector3& out, LoadContext& ctx) {
  float f[3] = {0, 0, 0};
  if (!ReadFloats(v, f, 2, 3, ctx)) return false;
  out = {f[0], f[1], f[2]};
  return true;
}

bool FieldCodec<Color>::Read(const json& v, Color& out, LoadContext& ctx) {
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      float c[4] = {1, 1, 1, 1};
      bool ok = true;
      // "#ff8000" gives 1, 128/255 and 0, and alpha stays 1. A bad digit only clears `ok`, so the
      // numbers computed from it are dropped and one error is reported after the loop.
      for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        ok = ok && hi >= 0 && lo >= 0;
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = {c[0], c[1], c[2], c[3]};
        return true;
      }
    }
    ctx.Error("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    return false;
  }
  float f[4] = {1, 1, 1, 1};
  if (!ReadFloats(v, f, 3, 4, ctx)) return false;
  out = {f[0], f[1], f[2], f[3]};
  return true;
}

// `ok` tells the two null results apart: JSON null is a valid empty reference and leaves it true,
// while a wrong type or a failed look-up sets it false.
GameObject* ResolveReference(const json& v, LoadContext& ctx, bool& ok) {
  ok = true;
  if (v.is_null()) return nullptr;
  if (!v.is_string()) {
    ctx.Error("expected a reference: an object path, \"$template\" or null");
    ok = false;
    return nullptr;
  }
  const std::string s = v.get<std::string>();
  // "$Bullet" looks up the template "Bullet". A failed look-up adds no error here, because the
  // context reports the reason itself.
  GameObject* go = !s.empty() && s[0] == '$' ? ctx.FindTemplate(std::string_view(s).substr(1)) : ctx.FindObject(s);
  ok = go != nullptr;
  return go;
}

// Reports each unknown key but returns nothing, so a misspelt field does not by itself make the
// struct's Read fail.
void ReportUnknownFields(const json& v, const std::vector<std::string>& known, LoadContext& ctx) {
  for (const auto& [key, value] : v.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) ctx.Error("unknown field \"" + key + "\"");
  }
}

}  // namespace qv
