// Costs of the Lua bridge:
//  1. a Lua call of an API function against a bare C function registered in
//     the same interpreter that does the same lookup (aim: ratio <= 1.5),
//     with the heap allocations of the steady state: two Object functions and
//     API.Unit.GetLife, which finds the Health on a unit's object;
//  2. LoadScripts of a 10 MB archive against zlib inflating the same bytes;
//  3. script work in the scripts' interpreter, which runs without the JIT
//     compiler and with the budget's count hook, against a plain LuaJIT
//     state with the compiler on: what the execution budget costs;
//  4. drag messages of a LuaMouseHandler to its level script, which asks
//     API.UI.PointerEventIsHovering of each: cost and heap allocations per
//     message (target 0).
#include <lua.hpp>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/timing.h"
#include "combat/health.h"
#include "combat/regular_unit.h"
#include "engine/core/log.h"
#include "engine/core/type_info.h"
#include "engine/data/assets.h"
#include "engine/engine.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"
#include "presentation/camera_controller.h"
#include "scripting/lua_mouse_handler.h"
#include "scripting/trigger.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_script_loader.h"
#include "scripting/lua_utils.h"
#include "scripting/register_types.h"
#include "scripting/script_archive.h"

using namespace Varnok;

namespace {

// The path starts from the source directory fixed at compile time, so the working directory does
// not matter. Binary mode keeps the bytes as they are on disk, and a file that cannot be opened
// gives an empty string.
std::string ReadSource(const std::string& relative) {
  std::ifstream in(std::string(VARNOK_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// What API.Object.GetActiveSelf does, written directly on the C API.
int BareGetActiveSelf(lua_State* L) {
  // luaL_error does not come back: it unwinds to the nearest protected call, here the lua_pcall in
  // CallLoop::Run. The return only gives the compiler a value.
  if (lua_gettop(L) != 1) return luaL_error(L, "one argument expected");
  const Lua::Bind::ObjectBox* box = Lua::Bind::ToObjectBox(L, 1);
  // A missing box and a box without an object both end as a null obj, so the one test below turns
  // them away together with objects of another type. The static_cast further down relies on that
  // test.
  Engine::Object* obj = box ? box->Get() : nullptr;
  if (!obj || !obj->GetType().IsA(Engine::SceneObject::StaticType())) return luaL_error(L, "scene object expected");
  lua_pushboolean(L, static_cast<Engine::SceneObject*>(obj)->IsActiveSelf());
  return 1;
}

int BareGetTag(lua_State* L) {
  if (lua_gettop(L) != 1) return luaL_error(L, "one argument expected");
  const Lua::Bind::ObjectBox* box = Lua::Bind::ToObjectBox(L, 1);
  Engine::Object* obj = box ? box->Get() : nullptr;
  if (!obj || !obj->GetType().IsA(Engine::SceneObject::StaticType())) return luaL_error(L, "scene object expected");
  const std::string& tag = static_cast<Engine::SceneObject*>(obj)->GetTag();
  // The length is passed along, so a tag with a zero byte in it would arrive whole. Lua makes its
  // own string of the bytes; the reference to the tag is not needed after this call.
  lua_pushlstring(L, tag.data(), tag.size());
  return 1;
}

// What API.Unit.GetLife does: the Health of the unit's scene object (a
// component stands for its object), its life.
int BareGetLife(lua_State* L) {
  if (lua_gettop(L) != 1) return luaL_error(L, "one argument expected");
  const Lua::Bind::ObjectBox* box = Lua::Bind::ToObjectBox(L, 1);
  Engine::SceneObject* so = Lua::Utils::GetSceneObject(box ? box->Get() : nullptr);
  // The component is looked up again on each call and nothing is kept between calls, so the bare
  // side pays for the search too and the ratio shows only what the bridge adds.
  const auto* health = so ? so->GetComponent<Combat::Components::Health>() : nullptr;
  if (!health) return luaL_error(L, "unit with a Health expected");
  lua_pushnumber(L, health->GetLife());
  return 1;
}

// A Lua loop calling `fn(arg)` n times, `arg` a global.
class CallLoop {
 public:
  // For fn "Bare.GetTag" and arg "obj" the chunk reads: local f, o, n = Bare.GetTag, obj, ... for
  // i = 1, n do f(o) end. Function and argument are fetched into locals once per run, so the loop
  // times the calls and not the global and table lookups.
  CallLoop(lua_State* L, const char* fn, const char* arg = "obj") : L_(L) {
    std::string code = std::string("local f, o, n = ") + fn + ", " + arg + ", ... for i = 1, n do f(o) end";
    if (luaL_loadstring(L, code.c_str()) != 0) throw std::runtime_error(lua_tostring(L, -1));
    // luaL_ref pops the compiled chunk and keeps it from the garbage collector until the
    // destructor releases it. The interpreter must therefore outlive the CallLoop.
    chunk_ = luaL_ref(L, LUA_REGISTRYINDEX);
  }
  ~CallLoop() { luaL_unref(L_, LUA_REGISTRYINDEX, chunk_); }
  void Run(int n) const {
    lua_rawgeti(L_, LUA_REGISTRYINDEX, chunk_);
    lua_pushinteger(L_, n);
    // The count pushed above reaches the chunk as its "..." argument. With no results asked for, a
    // successful run leaves the stack as it found it, so Run can be repeated without end.
    if (lua_pcall(L_, 1, 0, 0) != 0) throw std::runtime_error(lua_tostring(L_, -1));
  }

 private:
  lua_State* L_;
  int chunk_;
};

// About 10 MB of script-like text in files of ~10 KB, deterministic.
std::vector<Lua::LuaScriptFile> MakeScripts(size_t totalBytes) {
  static const char* kWords[] = {"local", "function", "end", "if", "then", "else", "return", "self", "API.Unit.GetLife",
                                 "API.Timer.Create", "for", "in", "ipairs", "do", "nil", "true", "false", "wave",
                                 "tower", "hero", "damage", "= 0", "+ 1", "(", ")", "{", "}", ",", "\n", "\n  "};
  uint32_t seed = 12345;
  // The unsigned arithmetic wraps at 32 bits, which the generator relies on. Its lowest bit merely
  // alternates between 0 and 1, so the word choice below shifts the low 8 bits away before taking
  // the remainder.
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  std::vector<Lua::LuaScriptFile> files;
  size_t total = 0;
  // A file ends between 10000 and 10019 bytes, since the last step adds at most a 16-letter word,
  // a space and three digits. For 10485760 bytes that makes 1047 to 1049 files, and the total
  // passes the goal by less than one file.
  for (int i = 0; total < totalBytes; ++i) {
    std::string content;
    while (content.size() < 10000) {
      content += kWords[(next() >> 8) % std::size(kWords)];
      content += ' ';
      if (next() % 7 == 0) content += std::to_string(next() % 1000);
    }
    // The size has to be added before the next line moves the content away.
    total += content.size();
    files.push_back({"levels/level_" + std::to_string(i) + ".lua.txt", std::move(content)});
  }
  return files;
}

// zlib alone: inflate the whole stream into a buffer of the final size.
size_t InflateOnly(const std::string& gz, std::string& out) {
  z_stream zs{};
  // 31 is 15 + 16: the largest window of 32 KB, plus 16 to make zlib expect a gzip header and
  // trailer instead of its own format.
  inflateInit2(&zs, 31);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.data()));
  zs.avail_in = static_cast<uInt>(gz.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  // Z_FINISH asks for the whole stream in one call. That works because out already has the full
  // size; with a shorter buffer the result would not be Z_STREAM_END and the function would throw.
  int rc = inflate(&zs, Z_FINISH);
  size_t n = zs.total_out;
  // Comes before the check, so that zlib's internal state is released on the failing path as well.
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("inflate failed");
  return n;
}

}  // namespace

int main() {
  Engine::Log::SetConsole(true, Engine::LogLevel::Warning);
  Lua::RegisterScriptingTypes();
  Engine::Engine engine(Engine::EngineOptions{});

  std::vector<Lua::LuaScriptFile> base = {
      {"binding/startup.lua.txt", ReadSource("content/scripts/binding/startup.lua.txt")},
      {"printerr.lua.txt", ReadSource("content/scripts/printerr.lua.txt")}};
  Lua::LuaScriptLoader::LoadScripts(Lua::WriteScriptArchive(base));
  Lua::LuaState& state = LuaBehaviour::GetLuaState();
  // This pointer is used until the end of main, also after the later LoadScripts calls, so those
  // must leave the same interpreter in place.
  lua_State* L = state.Raw();
  state.BeginTable("Bare");
  state.AddFunction("GetActiveSelf", BareGetActiveSelf);
  state.AddFunction("GetTag", BareGetTag);
  state.AddFunction("GetLife", BareGetLife);
  state.EndTable();
  Engine::SceneObject* obj = Engine::SceneObject::Create("Tower");
  obj->SetTag("Slot");
  // Both test objects become globals because CallLoop finds its argument by global name.
  Lua::LuaState::PushObject(L, obj);
  lua_setglobal(L, "obj");
  Engine::SceneObject* orc = Engine::SceneObject::Create("Orc");
  // The orc is put together while inactive, so both components and the base life of 90 are in
  // place at the moment it turns active.
  orc->SetActive(false);
  orc->AddComponent<Combat::RegularUnit>()->maxLife.baseValue = 90;
  orc->AddComponent<Combat::Components::Health>();
  orc->SetActive(true);
  Lua::LuaState::PushObject(L, orc);
  lua_setglobal(L, "orc");

  // The two loops of a pair run in alternation, so that load on a shared
  // machine falls on both; the best trial of each counts.
  const int calls = 200000, trials = 25;
  std::printf("Lua bridge call costs (best of %d alternating trials of %d calls from a Lua loop)\n", trials, calls);
  struct Pair {
    const char* api;
    const char* bare;
    const char* arg;
  } pairs[] = {{"API.Object.GetActiveSelf", "Bare.GetActiveSelf", "obj"},
               {"API.Object.GetTag", "Bare.GetTag", "obj"},
               {"API.Unit.GetLife", "Bare.GetLife", "orc"}};
  for (const Pair& p : pairs) {
    CallLoop api(L, p.api, p.arg), bare(L, p.bare, p.arg);
    api.Run(calls);  // warm up (and let the JIT record the loops)
    bare.Run(calls);
    double bestApi = 1e30, bestBare = 1e30;
    for (int t = 0; t < trials; ++t) {
      bestApi = std::min(bestApi, Bench::BestSeconds(1, [&] { api.Run(calls); }));
      bestBare = std::min(bestBare, Bench::BestSeconds(1, [&] { bare.Run(calls); }));
    }
    // Opened only after the warm-up and the timed trials, so one-time allocations are left out.
    // Count is evaluated as an argument, before printf itself runs.
    Bench::AllocationScope allocations;
    api.Run(calls);
    // Seconds per run become nanoseconds per call: 0.01 s over 200000 calls is 50 ns.
    std::printf("  %-26s %6.1f ns/call   %-20s %6.1f ns/call   ratio %.2f   heap allocations in %d calls: %llu\n",
                p.api, bestApi / calls * 1e9, p.bare, bestBare / calls * 1e9, bestApi / bestBare, calls,
                static_cast<unsigned long long>(allocations.Count()));
  }

  std::vector<Lua::LuaScriptFile> scripts = MakeScripts(10u << 20);
  // The startup scripts go into the large archive too, so loading it again still brings what the
  // first load brought.
  scripts.insert(scripts.end(), base.begin(), base.end());
  std::string archive = Lua::WriteScriptArchive(scripts);
  size_t textBytes = 0;
  for (const auto& s : scripts) textBytes += s.Content.size();
  // One untimed unpacking finds the final size, so InflateOnly never has to grow its buffer and
  // stands as the lower bound for the comparison.
  std::string buffer(Lua::GunzipAll(archive).size(), '\0');
  double inflate = Bench::BestSeconds(5, [&] { InflateOnly(archive, buffer); });
  double load = Bench::BestSeconds(5, [&] { Lua::LuaScriptLoader::LoadScripts(archive); });
  double gunzip = Bench::BestSeconds(5, [&] { Lua::GunzipAll(archive); });
  std::string text = Lua::GunzipAll(archive);
  // Drops each name and content it is handed, so the parse time holds the JSON reading without the
  // cost of storing scripts.
  struct Count final : Lua::ArchiveSink {
    size_t n = 0;
    void Add(std::string&&, std::string&&) override { ++n; }
  } sink;
  double parse = Bench::BestSeconds(5, [&] { Lua::ParseArchiveJson(text, sink); });
  std::printf("\nLoadScripts of %zu scripts, %.1f MB of text, %.1f MB archive (best of 5)\n", scripts.size(),
              textBytes / 1048576.0, archive.size() / 1048576.0);
  std::printf("  zlib inflate alone   %7.2f ms\n  LoadScripts          %7.2f ms   ratio %.2f\n", inflate * 1e3, load * 1e3,
              load / inflate);
  // Both parts were timed in runs of their own, so they need not add up to the LoadScripts time.
  std::printf("    of which: gunzip into a growing buffer %.2f ms, JSON reading %.2f ms\n", gunzip * 1e3, parse * 1e3);

  // Level-script-like work: tables of records, string keys, arithmetic.
  const char* kWork = R"lua(
    local n = ...
    local units, sum = {}, 0
    for i = 1, n do
      local u = units[i % 64 + 1]
      if not u then u = { life = 100, name = "orc" .. (i % 64) } units[i % 64 + 1] = u end
      u.life = u.life - (i % 7) * 0.5
      if u.life <= 0 then u.life = 100 sum = sum + #u.name end
    end
    return sum)lua";
  // Compiles the same text in either interpreter; the returned reference is valid only in the one
  // it came from. The work settles on 64 records, as i = 64 maps to slot 1 and i = 65 to slot 2,
  // so after the first 64 iterations no new tables are made.
  auto workIn = [&](lua_State* into) {
    if (luaL_loadstring(into, kWork) != 0) throw std::runtime_error(lua_tostring(into, -1));
    return luaL_ref(into, LUA_REGISTRYINDEX);
  };
  lua_State* plain = luaL_newstate();
  // The work calls no library function, but opening the libraries includes LuaJIT's jit library,
  // which is what switches the compiler on.
  luaL_openlibs(plain);
  const int hostedWork = workIn(L), plainWork = workIn(plain);
  const int iterations = 2000000;
  auto run = [&](lua_State* in, int ref) {
    lua_rawgeti(in, LUA_REGISTRYINDEX, ref);
    lua_pushinteger(in, iterations);
    // Both interpreters go through the same ProtectedCall, so its cost falls on both sides. The
    // sum the script returns is discarded, as 0 results are requested.
    if (Lua::LuaState::ProtectedCall(in, 1, 0, 0) != 0) throw std::runtime_error(lua_tostring(in, -1));
  };
  double hosted = 1e30, jit = 1e30;
  for (int t = 0; t < 7; ++t) {
    hosted = std::min(hosted, Bench::BestSeconds(1, [&] { run(L, hostedWork); }));
    jit = std::min(jit, Bench::BestSeconds(1, [&] { run(plain, plainWork); }));
  }
  lua_close(plain);
  std::printf("\nScript work, %d iterations of a table-and-arithmetic loop (best of 7)\n", iterations);
  std::printf("  scripts' interpreter (no JIT, budget hook) %6.1f ns/iteration\n"
              "  plain LuaJIT with the compiler             %6.1f ns/iteration   ratio %.2f\n",
              hosted / iterations * 1e9, jit / iterations * 1e9, hosted / jit);

  // A level trigger over a clickable slot, under a main camera with its controller.
  Engine::Screen::SetSize(1280, 720);
  Engine::SceneObject* cameraObject = Engine::SceneObject::Create("Main Camera");
  cameraObject->SetTag(Engine::Camera::kMainCameraTag);
  cameraObject->AddComponent<Engine::Camera>();
  cameraObject->GetTransform().SetEulerAngles({60, 0, 0});
  cameraObject->GetTransform().SetPosition({20, 20, 4});
  cameraObject->AddComponent<CameraController>();
  Engine::TextAsset levelScript("Level", R"lua(
    hovering = 0
    return { OnMessage = function(self, what, receiver, x, y, z, dx, dy, seconds, event)
      if API.UI.PointerEventIsHovering(receiver, event) then hovering = hovering + 1 end
    end })lua");
  Engine::SceneObject* level = Engine::SceneObject::Create("Level");
  level->SetActive(false);
  // The trigger gets the address of a local, so levelScript has to stay alive as long as the
  // trigger may use it. The text is set while the level is inactive, ahead of its activation.
  level->AddComponent<Lua::Trigger>()->scriptText = &levelScript;
  level->SetActive(true);
  Engine::SceneObject* slot = Engine::SceneObject::Create("Slot", &level->GetTransform());
  auto* handler = slot->AddComponent<Lua::LuaMouseHandler>();
  Engine::PointerEventData drag;
  // The list is filled once, outside the measured loop. Frames change only position and delta, so
  // its allocations stay out of the count.
  drag.hovered.push_back(level);
  drag.hovered.push_back(slot);
  auto dragFrames = [&](int n) {
    for (int i = 0; i < n; ++i) {
      // x runs from 400 to 699 and starts over, which keeps the pointer on the 1280 by 720 screen
      // and gives consecutive messages different positions.
      drag.position = {400.0f + static_cast<float>(i % 300), 300.0f};
      drag.delta = {1, 0};
      handler->OnDrag(drag);
    }
  };
  const int drags = 100000;
  handler->OnBeginDrag(drag);
  dragFrames(1000);  // warm up
  double dragSeconds = 1e30;
  for (int t = 0; t < 5; ++t) dragSeconds = std::min(dragSeconds, Bench::BestSeconds(1, [&] { dragFrames(drags); }));
  Bench::AllocationScope dragAllocations;
  dragFrames(drags);
  // Count is read before OnEndDrag and the printing, so neither adds to the result.
  const double perDrag = static_cast<double>(dragAllocations.Count()) / drags;
  handler->OnEndDrag(drag);
  lua_getglobal(L, "hovering");
  const double hovered = lua_tonumber(L, -1);
  lua_pop(L, 1);
  std::printf("\nDrag messages of a LuaMouseHandler to its level script (best of 5 runs of %d)\n", drags);
  std::printf("  %6.2f us/message, %.3f heap allocations per message (target 0); the script saw %.0f hovering\n",
              dragSeconds / drags * 1e6, perDrag, hovered);
  // Only the allocations decide the exit code, not the times or ratios. The comparison is exact: a
  // single allocation in 100000 drags gives 0.00001, which prints as 0.000 but still returns 1.
  return perDrag == 0.0 ? 0 : 1;
}
