/*
 * Checks that Platform::Load refuses a library it cannot open or that lacks an entry point, and
 * that it accepts the library named in the settings. LoadError turns the thrown error into text,
 * so that a refusal and a success can both be compared as strings. Once a load succeeds, the test
 * finds the same library through the dynamic loader and looks up its exports by name.
 */
#include <dlfcn.h>
#include <zlib.h>

#include <string>

#include "engine/core/settings.h"
#include "platform_sdk/platform.h"
#include "platform_sdk/sdk_settings.h"
#include "tests/support/test_world.h"

namespace Varnok::Testing {
namespace {

using OrvoSdk::Platform;
using OrvoSdk::PlatformSdkError;
using OrvoSdk::SdkSettings;

std::string LoadError(const std::string& path) {
  try {
    Platform::Load(path);
  } catch (const PlatformSdkError& e) {
    return e.what();
  }
  return "(loaded)";
}

// The file of a library this test links (zlib), which is no platform SDK.
std::string SomeOtherLibrary() {
  Dl_info info{};
  dladdr(reinterpret_cast<void*>(&zlibVersion), &info);
  return info.dli_fname ? info.dli_fname : "";
}

using PlatformTest = TestWorld;

TEST_F(PlatformTest, AMissingOrWrongLibraryIsRefusedNamingThePathAndTheMissingEntryPoint) {
  const std::string missing = (TempDir() / "libnew_sdk.so").string();
  // rfind with position 0 matches only at the start, so this compares the prefix; the reason after
  // the colon is left open.
  EXPECT_EQ(LoadError(missing).rfind("cannot load the platform SDK library '" + missing + "': ", 0), 0u)
      << LoadError(missing);

  const std::string other = SomeOtherLibrary();
  ASSERT_FALSE(other.empty());
  EXPECT_EQ(LoadError(other), "the platform SDK library '" + other + "' has no entry point 'initSDK'");

  // The setting names the library the bridge loads.
  Engine::Settings::Set("sdk.library", "\"" + missing + "\"");
  EXPECT_EQ(SdkSettings::FromSettings().library, missing);
}

TEST_F(PlatformTest, TheBuiltLibraryHasEveryEntryPointAndItsTextsAreCopiedAndReturned) {
  const std::string path = SdkSettings::FromSettings().library;
  ASSERT_EQ(LoadError(path), "(loaded)");
  EXPECT_EQ(Platform::LibraryPath(), path);

  // RTLD_NOLOAD gives a handle only for a library already in the process, so a non-null result
  // shows that Load mapped this very path.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(handle, nullptr);
#define EXPECT_EXPORTED(ret, name, params, args, required) \
  EXPECT_NE(dlsym(handle, #name), nullptr) << #name;
  ORVOSDK_ENTRY_POINTS(EXPECT_EXPORTED)
#undef EXPECT_EXPORTED
  dlclose(handle);

  // The channel comes from the settings the bridge hands over.
  Engine::Settings::Set("sdk.channel", "\"gwphone\"");
  SdkSettings::FromSettings().ExportToEnvironment();
  EXPECT_EQ(Platform::GetPL(), "gwphone");
  EXPECT_EQ(Platform::CompleUrl("http://x/y"), "http://x/y");
  EXPECT_EQ(Platform::TakeText(nullptr), "");
}

}  // namespace
}  // namespace Varnok::Testing
