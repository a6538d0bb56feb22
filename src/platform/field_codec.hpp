#pragma once
// How a scene file's JSON value becomes a field value, and how a field prints in a dump.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "handle.hpp"
#include "math.hpp"
#include "object.hpp"

namespace bg {

class GameObject;
class Component;
struct Sprite;
struct AudioClip;
struct SceneTemplate;

// A scene or template file that cannot load: file, place in it, reason.
class LoadError : public std::runtime_error {
 public:
  LoadError(const std::string& file, const std::string& place, const std::string& reason)
      : std::runtime_error(file + ": " + place + ": " + reason), file(file), place(place), reason(reason) {}
  std::string file, place, reason;
};

// Reading context of one file: where we are (for errors), asset look-ups, and references that
// are resolved once every object of the file exists.
class LoadContext {
 public:
  std::string file;
  std::string place;
  std::function<std::shared_ptr<Sprite>(const std::string&)> sprite;
  std::function<std::shared_ptr<AudioClip>(const std::string&)> clip;
  std::function<std::shared_ptr<SceneTemplate>(const std::string&)> templ;
  // Resolves an object path; set by the loader (scene root or template root).
  std::function<GameObject*(const std::string&)> findObject;
  // Other JSON data files by kind and id ("anim", "trainOpen" reads anim/trainOpen.json).
  std::function<std::shared_ptr<nlohmann::json>(const std::string&, const std::string&)> data;
  std::vector<std::function<void()>> deferred;

  [[noreturn]] void fail(const std::string& reason) const { throw LoadError(file, place, reason); }
  void defer(std::function<void()> f) { deferred.push_back(std::move(f)); }
  GameObject* object(const std::string& path);  // throws on a dangling path
};

std::string jsonKind(const nlohmann::json& j);

// Enumerations readable by name: specialise EnumNames<E> with a `names` list in value order.
template <class E>
struct EnumNames;

template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::names)>> : std::true_type {};

template <class T>
struct FieldCodec {
  static void read(const nlohmann::json& j, T& out, LoadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!j.is_boolean()) ctx.fail("expected true or false, got " + jsonKind(j));
      out = j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
      if (!j.is_number_integer()) ctx.fail("expected an integer, got " + jsonKind(j));
      out = j.get<T>();
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!j.is_number()) ctx.fail("expected a number, got " + jsonKind(j));
      out = j.get<T>();
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!j.is_string()) ctx.fail("expected a string, got " + jsonKind(j));
      out = j.get<std::string>();
    } else if constexpr (std::is_enum_v<T>) {
      if constexpr (HasEnumNames<T>::value) {
        if (j.is_string()) {
          const auto& names = EnumNames<T>::names;
          for (size_t i = 0; i < std::size(names); ++i)
            if (j.get<std::string>() == names[i]) { out = static_cast<T>(i); return; }
          ctx.fail("unknown value \"" + j.get<std::string>() + "\"");
        }
      }
      if (!j.is_number_integer()) ctx.fail("expected an enumeration value, got " + jsonKind(j));
      out = static_cast<T>(j.get<int>());
    } else {
      static_assert(sizeof(T) == 0, "no FieldCodec for this field type");
    }
  }
  static std::string text(const T& v) {
    if constexpr (std::is_same_v<T, bool>) return v ? "1" : "0";
    else if constexpr (std::is_floating_point_v<T>) return toText(static_cast<float>(v));
    else if constexpr (std::is_arithmetic_v<T>) return std::to_string(v);
    else if constexpr (std::is_same_v<T, std::string>) return v;
    else if constexpr (std::is_enum_v<T>) {
      if constexpr (HasEnumNames<T>::value) {
        auto i = static_cast<size_t>(v);
        if (i < std::size(EnumNames<T>::names)) return EnumNames<T>::names[i];
      }
      return std::to_string(static_cast<int>(v));
    }
  }
};

void readVec3(const nlohmann::json& j, Vec3& out, LoadContext& ctx);
void readVec2(const nlohmann::json& j, Vec2& out, LoadContext& ctx);
void readColor(const nlohmann::json& j, Color& out, LoadContext& ctx);

template <>
struct FieldCodec<Vec3> {
  static void read(const nlohmann::json& j, Vec3& out, LoadContext& ctx) { readVec3(j, out, ctx); }
  static std::string text(const Vec3& v) { return toText(v); }
};
template <>
struct FieldCodec<Vec2> {
  static void read(const nlohmann::json& j, Vec2& out, LoadContext& ctx) { readVec2(j, out, ctx); }
  static std::string text(const Vec2& v) { return toText(Vec3{v.x, v.y, 0}); }
};
template <>
struct FieldCodec<Color> {
  static void read(const nlohmann::json& j, Color& out, LoadContext& ctx) { readColor(j, out, ctx); }
  static std::string text(const Color& c) { return toText(c.r) + "," + toText(c.g) + "," + toText(c.b) + "," + toText(c.a); }
};

// References to objects ("path/to/object") and to components (the first of that type on the
// object at the path). Resolved after the whole file has been built.
template <class T>
struct FieldCodec<Ref<T>> {
  static void read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx) {
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { out = nullptr; return; }
    if (!j.is_string()) ctx.fail("expected an object path, got " + jsonKind(j));
    std::string path = j.get<std::string>();
    std::string place = ctx.place;
    Ref<T>* target = &out;
    ctx.defer([target, path, place, &ctx] {
      std::string saved = ctx.place;
      ctx.place = place;
      GameObject* o = ctx.object(path);
      if constexpr (std::is_same_v<T, GameObject>) {
        *target = o;
      } else {
        T* c = o->template getComponent<T>();
        if (!c) ctx.fail("object \"" + path + "\" has no " + T::staticTypeName());
        *target = c;
      }
      ctx.place = saved;
    });
  }
  static std::string text(const Ref<T>& r) { return r ? "set" : "none"; }
};

template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
  static void read(const nlohmann::json& j, std::shared_ptr<Sprite>& out, LoadContext& ctx);
  static std::string text(const std::shared_ptr<Sprite>& s);
};
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> {
  static void read(const nlohmann::json& j, std::shared_ptr<AudioClip>& out, LoadContext& ctx);
  static std::string text(const std::shared_ptr<AudioClip>& s);
};
template <>
struct FieldCodec<std::shared_ptr<SceneTemplate>> {
  static void read(const nlohmann::json& j, std::shared_ptr<SceneTemplate>& out, LoadContext& ctx);
  static std::string text(const std::shared_ptr<SceneTemplate>& s);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void read(const nlohmann::json& j, std::vector<T>& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.fail("expected a list, got " + jsonKind(j));
    out.clear();
    out.resize(j.size());  // sized once: deferred references keep pointers into it
    std::string base = ctx.place;
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.place = base + "[" + std::to_string(i) + "]";
      FieldCodec<T>::read(j[i], out[i], ctx);
    }
    ctx.place = base;
  }
  static std::string text(const std::vector<T>& v) {
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + FieldCodec<T>::text(v[i]);
    return s;
  }
};

}  // namespace bg
