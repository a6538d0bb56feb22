/*
 * Builds one TypeInfo per component class, whose setters, text readers and operations all take a
 * plain Component, so code that knows only names can create and drive components. BG_REGISTER
 * defines a static Registrar; its constructor calls typeInfoOf, which fills the table through the
 * class's own reflect function, and TypeRegistry then files it by name. The typed member pointers
 * live on only inside the stored lambdas, which cast the Component back to its class unchecked, so
 * an entry may be applied only to an object of the type whose table holds it.
 */
#pragma once
// Reflection: every component class declares, beside its fields, a table of the fields a scene
// may set and the operations a scene may bind (buttons, animation events, timed calls).
//
//   class elefThorn : public Component {
//     BG_COMPONENT(elefThorn)
//     ...
//     static void reflect(Reflect<elefThorn>& r) { r.field("skin", &elefThorn::skin).op("TryDrop", &elefThorn::TryDrop); }
//   };
//   BG_REGISTER(elefThorn)   // in the .cpp, one line
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "component.hpp"
#include "field_codec.hpp"

namespace bg {

using Json = nlohmann::json;

// The argument of a bound operation: none, or one int, float, string or bool.
struct OpArg {
  // The int and float wrappers in Reflect::op look at this to pick i or f; the others read their
  // own member without checking, so the caller has to match it to OpInfo::arg.
  enum class Kind { None, Int, Float, String, Bool, Color } kind = Kind::None;
  long long i = 0;
  double f = 0;
  std::string s;
  bool b = false;
  Color c;
  static OpArg fromJson(const Json& j);
};

struct FieldInfo {
  std::string name;
  std::function<void(Component&, const Json&, LoadContext&)> set;  // throws LoadError
  std::function<std::string(const Component&)> text;
};

struct OpInfo {
  std::string name;
  OpArg::Kind arg = OpArg::Kind::None;
  std::function<void(Component&, const OpArg&)> call;
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> make;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;
  const FieldInfo* field(const std::string& n) const;
  const OpInfo* op(const std::string& n) const;
};

class TypeRegistry {
 public:
  static TypeRegistry& get();
  // Keeps the pointer, not a copy, so the TypeInfo must outlive the registry's use of it. A second
  // type with the same name replaces the first.
  void add(TypeInfo* info) { types_[info->name] = info; }
  const TypeInfo* find(const std::string& name) const;
  const std::map<std::string, TypeInfo*>& all() const { return types_; }

 private:
  std::map<std::string, TypeInfo*> types_;
};

template <class C>
class Reflect {
 public:
  explicit Reflect(TypeInfo& info) : info_(info) {}

  // Members of a base class (Collider, Graphic) register on the derived type.
  template <class F, class B>
    requires std::is_base_of_v<B, C>
  Reflect& field(const char* name, F B::*member) {
    // &BoxCollider::offset has the type Vec2 Collider::*, so B is deduced as Collider while C
    // stays BoxCollider.
    info_.fields.push_back(
        {name,
         [member](Component& c, const Json& j, LoadContext& ctx) {
           FieldCodec<F>::read(j, static_cast<C&>(c).*member, ctx);
         },
         [member](const Component& c) { return FieldCodec<F>::text(static_cast<const C&>(c).*member); }});
    return *this;
  }

  // A field read by hand (values that are not a plain member, such as a shared clip set).
  Reflect& custom(const char* name, std::function<void(C&, const Json&, LoadContext&)> read) {
    info_.fields.push_back({name, [read](Component& c, const Json& j, LoadContext& ctx) { read(static_cast<C&>(c), j, ctx); },
                            [](const Component&) { return std::string(); }});
    return *this;
  }

  Reflect& op(const char* name, void (C::*fn)()) {
    info_.ops.push_back({name, OpArg::Kind::None, [fn](Component& c, const OpArg&) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }
  Reflect& op(const char* name, void (C::*fn)(int)) {
    info_.ops.push_back({name, OpArg::Kind::Int,
                         [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(static_cast<int>(argInt(a))); }});
    return *this;
  }
  Reflect& op(const char* name, void (C::*fn)(float)) {
    // An Int argument carries its value in i, so 3 reaches the method as 3.0f; other kinds read f.
    info_.ops.push_back({name, OpArg::Kind::Float, [fn](Component& c, const OpArg& a) {
                           (static_cast<C&>(c).*fn)(static_cast<float>(a.kind == OpArg::Kind::Int ? a.i : a.f));
                         }});
    return *this;
  }
  Reflect& op(const char* name, void (C::*fn)(bool)) {
    info_.ops.push_back({name, OpArg::Kind::Bool, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.b); }});
    return *this;
  }
  Reflect& op(const char* name, void (C::*fn)(Color)) {
    info_.ops.push_back({name, OpArg::Kind::Color, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.c); }});
    return *this;
  }
  Reflect& op(const char* name, void (C::*fn)(const std::string&)) {
    info_.ops.push_back(
        {name, OpArg::Kind::String, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.s); }});
    return *this;
  }
  // A by-value string parameter gives the method pointer a different type from the const reference
  // one, so it needs its own overload.
  Reflect& op(const char* name, void (C::*fn)(std::string)) {
    info_.ops.push_back(
        {name, OpArg::Kind::String, [fn](Component& c, const OpArg& a) { (static_cast<C&>(c).*fn)(a.s); }});
    return *this;
  }

 private:
  // A Float argument is cut toward zero: 2.7 calls the method with 2.
  static long long argInt(const OpArg& a) { return a.kind == OpArg::Kind::Float ? static_cast<long long>(a.f) : a.i; }
  TypeInfo& info_;
};

template <class C>
TypeInfo& typeInfoOf() {
  // Built on the first call and then kept at one address, so registrars and typeInfo() can ask in
  // any order during static initialization and still share the same table.
  static TypeInfo info = [] {
    TypeInfo t;
    t.name = C::staticTypeName();
    t.make = [] { return std::unique_ptr<Component>(new C()); };
    Reflect<C> r(t);
    C::reflect(r);
    return t;
  }();
  return info;
}

template <class C>
struct Registrar {
  Registrar() { TypeRegistry::get().add(&typeInfoOf<C>()); }
};

}  // namespace bg

// Leaves the class in a public section, so members that follow are public until it says otherwise.
#define BG_COMPONENT(Type)                                                 \
public:                                                                    \
  static const char* staticTypeName() { return #Type; }                    \
  const ::bg::TypeInfo& typeInfo() const override { return ::bg::typeInfoOf<Type>(); } \
                                                                           \
 public:

// Type is pasted into a variable name, so it must be a bare identifier such as Camera, used where
// that name is visible without a namespace prefix.
#define BG_REGISTER(Type) static ::bg::Registrar<Type> bgRegistrar_##Type;
