#pragma once
// ScriptingWorld: a TestWorld with a script archive loaded (the binding's
// own start-up scripts from content/scripts plus the test's modules), the
// process's interpreter at hand, and helpers to attach scripts to objects.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/assets.h"
#include "scripting/lua_behaviour.h"
#include "scripting/lua_state.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {

class ScriptingWorld : public TestWorld {
 protected:
  ScriptingWorld();
  ~ScriptingWorld() override;

  // The start-up scripts of content/scripts plus `modules` (archive path ->
  // source), packed and loaded.
  void LoadArchive(const std::map<std::string, std::string>& modules = {});
  static std::map<std::string, std::string> BaseScripts();

  Lua::LuaState& Lua() { return LuaBehaviour::GetLuaState(); }
  // Runs a chunk; a Lua error fails the test with its message.
  void Run(std::string_view code);
  std::string Eval(std::string_view code) { return Lua().Eval(code); }
  // The error a chunk raises, or "" when it runs through.
  std::string ErrorOf(std::string_view code);
  void SetGlobal(const char* name, const Engine::Object* obj);

  // A text asset holding a script, owned by the test.
  Engine::TextAsset* Script(std::string name, std::string code);
  // Adds a script component to `obj` with its fields set before the
  // component is created (so its script runs with them).
  template <class T = LuaBehaviour>
  T* Attach(Engine::SceneObject* obj, Engine::TextAsset* script, std::vector<DynValueWrapper> args = {}) {
    bool active = obj->IsActiveSelf();
    obj->SetActive(false);
    T* c = obj->AddComponent<T>();
    c->scriptText = script;
    c->scriptArgs = std::move(args);
    obj->SetActive(active);
    return c;
  }
  template <class T = LuaBehaviour>
  T* MakeScripted(std::string name, std::string code, Engine::Transform* parent = nullptr) {
    Engine::SceneObject* obj = Engine::SceneObject::Create(name, parent);
    return Attach<T>(obj, Script(name, std::move(code)));
  }

 private:
  std::vector<std::unique_ptr<Engine::TextAsset>> assets_;
  bool wasDevelopmentBuild_;
};

}  // namespace Varnok::Testing
