// API.Misc: device facts, quality levels and the frame profiler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/settings.h"
#include "engine/render/screen.h"
#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;

// Reads device facts through API.Misc, switches quality levels and compares the render width, then
// profiles a run of frames of equal length. The steps build on each other: the screen size has to
// be set first, as the expected widths derive from it.
class LibMiscQuality : public ScriptingWorld {};

TEST_F(LibMiscQuality, ScriptsReadTheDeviceAndSetTheQuality) {
  Engine::Screen::SetSize(1920, 1080);
  EXPECT_EQ(Eval("return API.Misc.GetVariant()"), "OrvoSdk");
  Engine::Settings::Set("platform.runtime", "iOS");
  EXPECT_EQ(Eval("return API.Misc.GetPlatform()"), "iOS");
  EXPECT_EQ(Eval("return type(API.Misc.GetDeviceId())"), "string");
  EXPECT_THAT(ErrorOf("API.Misc.GetBundleId()"), HasSubstr("AppInfo"));  // no content loaded

  // Before a script chooses a level, the answer is -1.
  EXPECT_EQ(Eval("return API.Misc.GetQuality()"), "-1");
  Run("API.Misc.SetQuality(1)");
  EXPECT_EQ(Eval("return API.Misc.GetQuality() .. ' ' .. API.Misc.GetActualQuality()"), "1 1");
  // Level 1 renders at half the screen's width: 1920 / 2 = 960.
  EXPECT_EQ(Engine::Screen::RenderWidth(), 960);
  Run("API.Misc.SetQuality(0)");
  // Level 0 is reported back as 0 but resolves to the actual level 3, which renders at the full
  // 1920.
  EXPECT_EQ(Eval("return API.Misc.GetQuality() .. ' ' .. API.Misc.GetActualQuality()"), "0 3");
  EXPECT_EQ(Engine::Screen::RenderWidth(), 1920);

  Run("API.Misc.StartProfiling()");
  // Ten frames of 0.040 s each; as they are all alike, the four numbers in the result must each be
  // 40 milliseconds.
  for (int i = 0; i < 10; ++i) engine().Tick(0.040);
  Run("API.Misc.StopProfiling() local r = API.Misc.GetProfilingResult() result = table.concat(r, ' ')");
  EXPECT_EQ(Eval("return result"), "40 40 40 40");
}

}  // namespace
}  // namespace Varnok::Testing
