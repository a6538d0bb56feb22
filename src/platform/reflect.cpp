/*
 * Turns JSON into typed values for fields and operation arguments, and looks up types, fields and
 * operations by name. The readers report bad input through LoadContext::fail; those for vectors
 * and colours assign their output only once the whole value has been read. Sprites, clips and
 * templates are resolved from ids by callbacks in LoadContext.
 */
#include "reflect.hpp"

#include "assets.hpp"
#include "object.hpp"

namespace bg {

// Picks the kind from the JSON type. An integer also fills f, so 3 can be read as 3.0. Objects,
// and lists that do not read as a colour, come back as the default argument, just as null does.
OpArg OpArg::fromJson(const Json& j) {
  OpArg a;
  if (j.is_null()) return a;
  if (j.is_boolean()) { a.kind = Kind::Bool; a.b = j.get<bool>(); }
  else if (j.is_number_integer()) { a.kind = Kind::Int; a.i = j.get<long long>(); a.f = static_cast<double>(a.i); }
  else if (j.is_number()) { a.kind = Kind::Float; a.f = j.get<double>(); }
  else if (j.is_string() && j.get<std::string>().size() > 1 && j.get<std::string>()[0] == '#') {
    // "#rrggbb" or "#rrggbbaa" is a colour; any other text is a string.
    LoadContext ctx;
    // A string such as "#1" starts like a colour but does not read as one, so the LoadError is
    // caught and it stays plain text.
    try {
      readColor(j, a.c, ctx);
      a.kind = Kind::Color;
    } catch (const LoadError&) {
      a.kind = Kind::String;
      a.s = j.get<std::string>();
    }
  } else if (j.is_string()) { a.kind = Kind::String; a.s = j.get<std::string>(); }
  else if (j.is_array()) {
    LoadContext ctx;
    try {
      readColor(j, a.c, ctx);
      a.kind = Kind::Color;
    } catch (const LoadError&) {
    }
  }
  return a;
}

const FieldInfo* TypeInfo::field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::op(const std::string& n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

// Built on the first call, so code running during static initialisation can already use it.
TypeRegistry& TypeRegistry::get() {
  static TypeRegistry r;
  return r;
}

const TypeInfo* TypeRegistry::find(const std::string& name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::string jsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

// A findObject that is not set counts as finding nothing, so both cases end in the same error.
GameObject* LoadContext::object(const std::string& path) {
  GameObject* o = findObject ? findObject(path) : nullptr;
  if (!o) fail("no object at \"" + path + "\"");
  return o;
}

namespace {
void readFloats(const Json& j, float* out, size_t n, size_t minN, LoadContext& ctx) {
  // This check has to end the read by exception, since out has room for n floats and the loop
  // below runs to the list's own size.
  if (!j.is_array() || j.size() < minN || j.size() > n) ctx.fail("expected a list of " + std::to_string(minN) + " to " + std::to_string(n) + " numbers, got " + jsonKind(j));
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) ctx.fail("expected numbers in the list");
    out[i] = j[i].get<float>();
  }
}
}  // namespace

void readVec3(const Json& j, Vec3& out, LoadContext& ctx) {
  // The zeros stand in for what the list leaves out: [4, 5] reads as (4, 5, 0).
  float v[3] = {0, 0, 0};
  readFloats(j, v, 3, 2, ctx);
  out = {v[0], v[1], v[2]};
}
void readVec2(const Json& j, Vec2& out, LoadContext& ctx) {
  float v[2] = {0, 0};
  readFloats(j, v, 2, 2, ctx);
  out = {v[0], v[1]};
}
void readColor(const Json& j, Color& out, LoadContext& ctx) {
  if (j.is_string()) {  // "#rrggbb" or "#rrggbbaa"
    std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      // If stoul throws, the empty catch lets control fall through to the shared error below.
      try {
        unsigned long v = std::stoul(s.substr(1), nullptr, 16);
        // Six digits get an opaque alpha appended, so one unpacking serves both lengths: "#ff8000"
        // becomes ff8000ff, giving red 1, green 128/255, blue 0 and alpha 1.
        if (s.size() == 7) v = (v << 8) | 0xff;
        out = {((v >> 24) & 0xff) / 255.f, ((v >> 16) & 0xff) / 255.f, ((v >> 8) & 0xff) / 255.f, (v & 0xff) / 255.f};
        return;
      } catch (...) {
      }
    }
    ctx.fail("bad colour \"" + s + "\" (use #rrggbb, #rrggbbaa or [r, g, b, a])");
  }
  // Starting from ones makes a three-number list opaque.
  float v[4] = {1, 1, 1, 1};
  readFloats(j, v, 4, 3, ctx);
  out = {v[0], v[1], v[2], v[3]};
}

void FieldCodec<std::shared_ptr<Sprite>>::read(const Json& j, std::shared_ptr<Sprite>& out, LoadContext& ctx) {
  // Null and an empty string both clear the reference without an error; anything else must name a
  // known sprite.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { out = nullptr; return; }
  if (!j.is_string()) ctx.fail("expected a sprite id, got " + jsonKind(j));
  out = ctx.sprite ? ctx.sprite(j.get<std::string>()) : nullptr;
  if (!out) ctx.fail("unknown sprite \"" + j.get<std::string>() + "\"");
}
std::string FieldCodec<std::shared_ptr<Sprite>>::text(const std::shared_ptr<Sprite>& s) { return s ? s->id : "none"; }

void FieldCodec<std::shared_ptr<AudioClip>>::read(const Json& j, std::shared_ptr<AudioClip>& out, LoadContext& ctx) {
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { out = nullptr; return; }
  if (!j.is_string()) ctx.fail("expected an audio clip id, got " + jsonKind(j));
  out = ctx.clip ? ctx.clip(j.get<std::string>()) : nullptr;
  if (!out) ctx.fail("unknown audio clip \"" + j.get<std::string>() + "\"");
}
std::string FieldCodec<std::shared_ptr<AudioClip>>::text(const std::shared_ptr<AudioClip>& s) { return s ? s->id : "none"; }

void FieldCodec<std::shared_ptr<SceneTemplate>>::read(const Json& j, std::shared_ptr<SceneTemplate>& out, LoadContext& ctx) {
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) { out = nullptr; return; }
  if (!j.is_string()) ctx.fail("expected a template id, got " + jsonKind(j));
  // An unset templ callback gives null and so fails like an unknown id.
  out = ctx.templ ? ctx.templ(j.get<std::string>()) : nullptr;
  if (!out) ctx.fail("unknown template \"" + j.get<std::string>() + "\"");
}
std::string FieldCodec<std::shared_ptr<SceneTemplate>>::text(const std::shared_ptr<SceneTemplate>& s) { return s ? s->name : "none"; }

}  // namespace bg
