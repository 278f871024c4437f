/*
 * Turns the header's list of entry points into code: a compile-time signature check, the lookup by
 * name and the forwarding functions. Load or Use fills one shared table, and a forwarding call
 * takes its pointer from there, loading the library first if none is in place. The table has no
 * lock, so it must not be replaced while other threads make calls.
 */
#include "platform_sdk/platform.h"

#include <dlfcn.h>

#include <map>
#include <type_traits>

#include "platform_sdk/sdk_settings.h"
#include "sdk_stub/new_sdk.h"

namespace OrvoSdk {

// The client's declarations must be the library's.
#define ORVOSDK_CHECK(ret, name, params, args, required) \
  static_assert(std::is_same_v<ret(*) params, decltype(&::name)>, "entry point " #name " differs from new_sdk.h");
// dlsym yields untyped pointers and the cast in Load accepts any signature, so a mismatch with
// new_sdk.h has to stop the build here.
ORVOSDK_ENTRY_POINTS(ORVOSDK_CHECK)
#undef ORVOSDK_CHECK

namespace {

struct Loaded {
  EntryPoints entryPoints;
  std::string path;
  bool loaded = false;
};

Loaded& Current() {
  static Loaded current;
  return current;
}

// Libraries stay open for the life of the process: one that had live
// transfers or callbacks cannot be unmapped safely.
std::map<std::string, void*>& OpenHandles() {
  static std::map<std::string, void*> handles;
  return handles;
}

[[noreturn]] void Missing(const char* name) {
  Loaded& c = Current();
  if (!c.loaded) throw PlatformSdkError("the platform SDK library is not loaded (wanted '" + std::string(name) + "')");
  throw PlatformSdkError("the platform SDK library '" + c.path + "' has no entry point '" + name + "'");
}

}  // namespace

void Platform::Load(const std::string& path) {
  Loaded& c = Current();
  if (c.loaded && c.path == path) return;
  void* handle = nullptr;
  if (auto it = OpenHandles().find(path); it != OpenHandles().end()) {
    handle = it->second;
  } else {
    ::dlerror();
    // RTLD_NOW makes unresolved symbols fail here, where they can be reported, and not in the
    // middle of a later call.
    handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = ::dlerror();
      throw PlatformSdkError("cannot load the platform SDK library '" + path + "': " + (why ? why : "unknown error"));
    }
  }
  // Filled apart from the shared table, so that a throw below leaves the previous library in use.
  EntryPoints found;
// A missing optional name stays null until called. On failure the handle is closed only if this
// call opened it; recorded ones stay open.
#define ORVOSDK_RESOLVE(ret, name, params, args, required)                                                 \
  found.name = reinterpret_cast<ret(*) params>(::dlsym(handle, #name));                                   \
  if (required && !found.name) {                                                                           \
    if (!OpenHandles().count(path)) ::dlclose(handle);                                                     \
    throw PlatformSdkError("the platform SDK library '" + path + "' has no entry point '" #name "'");     \
  }
  ORVOSDK_ENTRY_POINTS(ORVOSDK_RESOLVE)
#undef ORVOSDK_RESOLVE
  OpenHandles()[path] = handle;
  c.entryPoints = found;
  c.path = path;
  c.loaded = true;
}

void Platform::EnsureLoaded() {
  if (!Current().loaded) Load(SdkSettings::FromSettings().library);
}

// The table is not checked: a null pointer in it is reported only when that entry point is called.
void Platform::Use(const EntryPoints& entryPoints, std::string origin) {
  Loaded& c = Current();
  c.entryPoints = entryPoints;
  c.path = std::move(origin);
  c.loaded = true;
}

bool Platform::IsLoaded() { return Current().loaded; }
const std::string& Platform::LibraryPath() { return Current().path; }

#define ORVOSDK_DEFINE(ret, name, params, args, required) \
  ret Platform::name params {                             \
    EnsureLoaded();                                       \
    auto fn = Current().entryPoints.name;                 \
    if (!fn) Missing(#name);                              \
    return fn args;                                       \
  }
ORVOSDK_ENTRY_POINTS(ORVOSDK_DEFINE)
#undef ORVOSDK_DEFINE

std::string Platform::TakeText(char* text) {
  if (!text) return {};
  std::string copy(text);
  freeStr(text);
  return copy;
}

// GetPL, for example, becomes TakeText(getPL()), so it loads the library and throws just as getPL
// does.
#define ORVOSDK_DEFINE_TEXT(name, variant, params, args) \
  std::string Platform::variant params { return TakeText(name args); }
ORVOSDK_TEXT_ENTRY_POINTS(ORVOSDK_DEFINE_TEXT)
#undef ORVOSDK_DEFINE_TEXT

}  // namespace OrvoSdk
