#pragma once

// Each component class lists its serialisable fields once, next to the class:
//
//   struct MoveEnemy : qv::Component {
//     float speed = 2;
//     qv::Ref<qv::GameObject> bulletPrefab;
//     static void Fields(qv::FieldList<MoveEnemy>& f) {
//       f.Add("speed", &MoveEnemy::speed).Add("bulletPrefab", &MoveEnemy::bulletPrefab);
//     }
//   };
//   // MoveEnemy.cpp
//   static const qv::RegisterComponent<MoveEnemy> registered("MoveEnemy");
//
// The content loader, the content checker, Instantiate (which copies field values) and the state
// dump all work from that one list. Plain structs used as field values (a wave, a startup pool
// entry) list their fields the same way.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace qv {

using json = nlohmann::json;

class Component;
class GameObject;

// What the content loader offers a field while it reads a value.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // An object of the file being loaded, by its path from the file's root objects ("Canvas/Wave").
  // Both look-ups report why when they find nothing (no such object, an ambiguous path, a template
  // with errors), so the message can say which.
  virtual GameObject* FindObject(std::string_view path) = 0;
  // A template by name (loaded on first use); null if there is none.
  virtual GameObject* FindTemplate(std::string_view name) = 0;
  // Reports a content error; the loader adds the file, the object path and the field.
  virtual void Error(const std::string& message) = 0;
};

// Copies made by Instantiate: maps an original object or component to its copy, so references
// inside the copied tree point into the copy.
class RefRemap {
 public:
  void Add(const Object* from, Object* to) {
    pairs_.push_back({from, to});
    sorted_ = false;
  }
  Object* Find(const Object* from) const;
  // Keeps its room for the next use.
  void Clear() { pairs_.clear(); }

 private:
  struct Pair {
    const Object* from;
    Object* to;
  };
  // Sorted by `from` at the first look-up after an Add.
  mutable std::vector<Pair> pairs_;
  mutable bool sorted_ = true;
};

// The path written for an object in a state dump, or "$name" for a template.
std::string DescribeReference(const Object* target);

template <class T, class Enable = void>
struct FieldCodec;  // a field of a type that has no codec does not compile

template <class Owner>
struct FieldBase {
  explicit FieldBase(std::string n) : name(std::move(n)) {}
  virtual ~FieldBase() = default;
  virtual bool Read(Owner& owner, const json& value, LoadContext& ctx) const = 0;
  virtual json Write(const Owner& owner) const = 0;
  virtual void Copy(const Owner& from, Owner& to) const = 0;
  virtual void Remap(Owner& owner, const RefRemap& remap) const = 0;
  std::string name;
  bool required = false;  // a reference the component cannot run without
};

template <class Owner, class Class, class Member>
struct MemberField final : FieldBase<Owner> {
  MemberField(std::string n, Member Class::*m) : FieldBase<Owner>(std::move(n)), member(m) {}
  static Class& Cast(Owner& o) { return static_cast<Class&>(o); }
  static const Class& Cast(const Owner& o) { return static_cast<const Class&>(o); }
  bool Read(Owner& o, const json& v, LoadContext& ctx) const override {
    return FieldCodec<Member>::Read(v, Cast(o).*member, ctx);
  }
  json Write(const Owner& o) const override { return FieldCodec<Member>::Write(Cast(o).*member); }
  void Copy(const Owner& from, Owner& to) const override { Cast(to).*member = Cast(from).*member; }
  void Remap(Owner& o, const RefRemap& r) const override { FieldCodec<Member>::Remap(Cast(o).*member, r); }
  Member Class::*member;
};

// A parameterless public method that content can call by name (button click handlers).
struct Handler {
  std::string name;
  void (*call)(Component& target) = nullptr;
};

// A rule of the game's content that the content checker applies to every loaded component of one
// class: it adds a line to `faults` for each fault it finds (the checker names the file, the object
// and the class). Loading itself never runs it.
using ContentRule = void (*)(const Component& component, std::vector<std::string>& faults);

// The fields of one class. Owner is the type the fields are reached through (Component for
// components, the struct itself for plain structs).
template <class Class, class Owner = Class>
class FieldList {
 public:
  template <class Member>
  FieldList& Add(std::string name, Member Class::*member) {
    fields_.push_back(std::make_unique<MemberField<Owner, Class, Member>>(std::move(name), member));
    return *this;
  }
  // Marks the field added last as a reference the component cannot run without: content that
  // leaves it out is refused when it loads, as the checker reports it.
  FieldList& Required() {
    fields_.back()->required = true;
    return *this;
  }
  // Only for components: f.Handler<&Victory::OnClick_Replay>("OnClick_Replay").
  template <auto Method>
  FieldList& Handler(std::string name) {
    handlers_.push_back({std::move(name), [](Component& c) { (static_cast<Class&>(c).*Method)(); }});
    return *this;
  }
  // Only for components: f.Rule<&CheckWaves>(), for `void CheckWaves(const Class&, std::vector<std::string>&)`.
  template <auto Check>
  FieldList& Rule() {
    rule_ = [](const Component& c, std::vector<std::string>& faults) { Check(static_cast<const Class&>(c), faults); };
    return *this;
  }
  std::vector<std::unique_ptr<FieldBase<Owner>>>& fields() { return fields_; }
  std::vector<qv::Handler>& handlers() { return handlers_; }
  ContentRule rule() const { return rule_; }

 private:
  std::vector<std::unique_ptr<FieldBase<Owner>>> fields_;
  std::vector<qv::Handler> handlers_;
  ContentRule rule_ = nullptr;
};

template <class T>
concept HasFields = requires(FieldList<T>& f) { T::Fields(f); };

// What the engine knows of a component class: its registered name, how to make one and its fields.
struct ComponentType {
  std::string name;  // empty until the class is registered
  Component* (*create)() = nullptr;
  std::vector<std::unique_ptr<FieldBase<Component>>> fields;
  std::vector<Handler> handlers;
  ContentRule rule = nullptr;

  const FieldBase<Component>* FindField(std::string_view fieldName) const;
  const Handler* FindHandler(std::string_view handlerName) const;
  static const ComponentType* Find(std::string_view name);
  static std::vector<const ComponentType*> All();
  static void Register(ComponentType& type);
};

template <class T>
ComponentType& TypeOf() {
  static ComponentType type = [] {
    ComponentType t;
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      t.create = []() -> Component* { return new T(); };
    }
    return t;
  }();
  return type;
}

template <class T>
struct RegisterComponent {
  explicit RegisterComponent(std::string name) {
    ComponentType& t = TypeOf<T>();
    t.name = std::move(name);
    if constexpr (requires(FieldList<T, Component>& f) { T::Fields(f); }) {
      FieldList<T, Component> list;
      T::Fields(list);
      t.fields = std::move(list.fields());
      t.handlers = std::move(list.handlers());
      t.rule = list.rule();
    }
    ComponentType::Register(t);
  }
};

// ---- codecs -------------------------------------------------------------------------------------

bool ReadNumber(const json& v, double& out, LoadContext& ctx);

template <>
struct FieldCodec<bool> {
  static bool Read(const json& v, bool& out, LoadContext& ctx) {
    if (!v.is_boolean()) return ctx.Error("expected true or false"), false;
    out = v.get<bool>();
    return true;
  }
  static json Write(bool v) { return v; }
  static void Remap(bool&, const RefRemap&) {}
};

template <>
struct FieldCodec<int> {
  static bool Read(const json& v, int& out, LoadContext& ctx);
  static json Write(int v) { return v; }
  static void Remap(int&, const RefRemap&) {}
};

template <>
struct FieldCodec<float> {
  static bool Read(const json& v, float& out, LoadContext& ctx) {
    double d;
    if (!ReadNumber(v, d, ctx)) return false;
    out = static_cast<float>(d);
    return true;
  }
  static json Write(float v) { return v; }
  static void Remap(float&, const RefRemap&) {}
};

template <>
struct FieldCodec<std::string> {
  static bool Read(const json& v, std::string& out, LoadContext& ctx) {
    if (!v.is_string()) return ctx.Error("expected a text"), false;
    out = v.get<std::string>();
    return true;
  }
  static json Write(const std::string& v) { return v; }
  static void Remap(std::string&, const RefRemap&) {}
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(const json& v, E& out, LoadContext& ctx) {
    int i;
    if (!FieldCodec<int>::Read(v, i, ctx)) return false;
    out = static_cast<E>(i);
    return true;
  }
  static json Write(E v) { return static_cast<int>(v); }
  static void Remap(E&, const RefRemap&) {}
};

// Vectors are written as [x, y] and [x, y, z] (z may be left out); colours as [r, g, b, a] in
// 0..1 (a may be left out) or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Vector2> {
  static bool Read(const json& v, Vector2& out, LoadContext& ctx);
  static json Write(Vector2 v) { return json::array({v.x, v.y}); }
  static void Remap(Vector2&, const RefRemap&) {}
};
template <>
struct FieldCodec<Vector3> {
  static bool Read(const json& v, Vector3& out, LoadContext& ctx);
  static json Write(Vector3 v) { return json::array({v.x, v.y, v.z}); }
  static void Remap(Vector3&, const RefRemap&) {}
};
template <>
struct FieldCodec<Color> {
  static bool Read(const json& v, Color& out, LoadContext& ctx);
  static json Write(Color c) { return json::array({c.r, c.g, c.b, c.a}); }
  static void Remap(Color&, const RefRemap&) {}
};

// Lists: a JSON array of values.
template <class T>
struct FieldCodec<std::vector<T>> {
  static bool Read(const json& v, std::vector<T>& out, LoadContext& ctx) {
    if (!v.is_array()) return ctx.Error("expected a list"), false;
    std::vector<T> result(v.size());
    bool ok = true;
    for (size_t i = 0; i < v.size(); ++i) ok = FieldCodec<T>::Read(v[i], result[i], ctx) && ok;
    if (ok) out = std::move(result);
    return ok;
  }
  static json Write(const std::vector<T>& v) {
    json a = json::array();
    for (const auto& e : v) a.push_back(FieldCodec<T>::Write(e));
    return a;
  }
  static void Remap(std::vector<T>& v, const RefRemap& r) {
    for (auto& e : v) FieldCodec<T>::Remap(e, r);
  }
};

// References to objects and components: "path/in/file" for an object of the same file (for a
// component, the first one of that type on the object), "$name" for a template, null for none.
GameObject* ResolveReference(const json& v, LoadContext& ctx, bool& ok);
// The first component of the object that `matches` accepts.
Component* FindComponentWhere(GameObject* go, bool (*matches)(Component*));

template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(const json& v, Ref<T>& out, LoadContext& ctx) {
    bool ok = true;
    GameObject* go = ResolveReference(v, ctx, ok);
    if (!ok) return false;
    if (!go) {
      out = nullptr;
      return true;
    }
    if constexpr (std::is_same_v<T, GameObject>) {
      out = go;
    } else {
      Component* c = FindComponentWhere(go, [](Component* x) { return dynamic_cast<T*>(x) != nullptr; });
      if (!c) {
        ctx.Error("the object " + v.get<std::string>() + " has no component of the field's type");
        return false;
      }
      out = dynamic_cast<T*>(c);
    }
    return true;
  }
  static json Write(const Ref<T>& r) {
    const T* p = r.get();
    if (!p) return nullptr;
    return DescribeReference(p);
  }
  static void Remap(Ref<T>& r, const RefRemap& remap) {
    if (Object* to = remap.Find(r.get())) r = static_cast<T*>(to);
  }
};

// Plain structs with a Fields list: a JSON object of their fields. Fields left out keep the
// struct's defaults; unknown fields are errors.
void ReportUnknownFields(const json& v, const std::vector<std::string>& known, LoadContext& ctx);

template <class S>
struct FieldCodec<S, std::enable_if_t<HasFields<S> && !std::is_base_of_v<Component, S>>> {
  static std::vector<std::unique_ptr<FieldBase<S>>>& List() {
    static std::vector<std::unique_ptr<FieldBase<S>>> fields = [] {
      FieldList<S> list;
      S::Fields(list);
      return std::move(list.fields());
    }();
    return fields;
  }
  static bool Read(const json& v, S& out, LoadContext& ctx) {
    if (!v.is_object()) return ctx.Error("expected an object"), false;
    std::vector<std::string> known;
    bool ok = true;
    for (const auto& f : List()) {
      known.push_back(f->name);
      if (auto it = v.find(f->name); it != v.end()) ok = f->Read(out, *it, ctx) && ok;
    }
    ReportUnknownFields(v, known, ctx);
    return ok;
  }
  static json Write(const S& s) {
    json o = json::object();
    for (const auto& f : List()) o[f->name] = f->Write(s);
    return o;
  }
  static void Remap(S& s, const RefRemap& r) {
    for (const auto& f : List()) f->Remap(s, r);
  }
};

// Shared assets (audio clips, sprites, animation controllers) are named; the asset class provides
// `static std::shared_ptr<T> Find(std::string_view name)` and `const std::string& name() const`.
template <class T>
struct FieldCodec<std::shared_ptr<T>> {
  static bool Read(const json& v, std::shared_ptr<T>& out, LoadContext& ctx) {
    if (v.is_null()) {
      out = nullptr;
      return true;
    }
    if (!v.is_string()) return ctx.Error("expected an asset name"), false;
    auto found = T::Find(v.get<std::string>());
    if (!found) return ctx.Error("no asset named \"" + v.get<std::string>() + "\""), false;
    out = std::move(found);
    return true;
  }
  static json Write(const std::shared_ptr<T>& p) { return p ? json(p->name()) : json(nullptr); }
  static void Remap(std::shared_ptr<T>&, const RefRemap&) {}
};

}  // namespace qv
