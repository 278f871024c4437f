// Device facts, quality levels with resolution scaling, the frame profiler,
// variant switches and dice.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/random.h"
#include "engine/core/settings.h"
#include "engine/render/screen.h"
#include "tests/support/test_world.h"
#include "util/app_info.h"
#include "util/dice.h"
#include "util/platform.h"
#include "util/quality_controller.h"
#include "util/scene_profiler.h"
#include "util/variant_switch.h"

namespace Varnok::Testing {
namespace {

using Engine::Screen;

class QualityTest : public TestWorld {
 protected:
  // Size and density are set before the controller exists, so it finds them whenever it first
  // reads the screen.
  QualityController& Fresh(int width, int height, float dpi) {
    Screen::SetSize(width, height);
    Screen::SetDpi(dpi);
    auto* q = Engine::SceneObject::Create("Quality")->AddComponent<QualityController>();
    return *q;
  }
};

TEST_F(QualityTest, LevelsScaleTheRenderResolution) {
  struct Case {
    float dpi;
    std::vector<Quality> steps;
    int width, height;
    bool effects;
  };
  // From 2400 x 1080, LOW draws at half size, MID at two thirds and HIGH at full size. AUTO gives
  // full size at 400 dpi and two thirds at 500, and keeps image effects on in both cases.
  const Case cases[] = {
      {500, {Quality::AUTO}, 1600, 720, true},  // a dense screen draws at two thirds
      {400, {Quality::AUTO}, 2400, 1080, true},
      {400, {Quality::LOW}, 1200, 540, false},
      {400, {Quality::MID}, 1600, 720, false},
      {400, {Quality::LOW, Quality::HIGH}, 2400, 1080, true},  // HIGH restores native
      {500, {Quality::MID, Quality::HIGH}, 2400, 1080, true},  // chosen by the player: native
      {500, {Quality::LOW, Quality::AUTO}, 1600, 720, true},
  };
  for (const Case& c : cases) {
    QualityController& q = Fresh(2400, 1080, c.dpi);
    // The steps run on one controller, which shows that scaling starts from the native size. LOW
    // then AUTO at 500 dpi gives 1600, two thirds of 2400, and not 800, two thirds of LOW's 1200.
    for (Quality s : c.steps) q.SetQuality(s);
    EXPECT_EQ(Screen::RenderWidth(), c.width) << c.dpi << " dpi, " << c.steps.size() << " steps";
    EXPECT_EQ(Screen::RenderHeight(), c.height);
    EXPECT_EQ(q.ImageEffectsOn(), c.effects);
    // Reports the level asked for, so AUTO stays AUTO whatever it resolves to.
    EXPECT_EQ(q.GetQuality(), c.steps.back());
    // Controller and screen are both discarded, so a scaled resolution cannot leak into the next
    // case.
    Engine::Object::DestroyImmediate(q.GetSceneObject());
    Screen::Reset();
  }
}

TEST_F(QualityTest, UnsetAndUnknownLevelsChangeNothing) {
  QualityController& q = Fresh(1280, 720, 96);
  EXPECT_EQ(q.GetQuality(), Quality::UNSET);
  // Values outside the known levels are ignored, so the level stays UNSET and the screen keeps its
  // native size.
  q.SetQuality(-1);
  q.SetQuality(7);
  EXPECT_EQ(q.GetQuality(), Quality::UNSET);
  EXPECT_TRUE(q.ImageEffectsOn());
  EXPECT_EQ(Screen::RenderWidth(), 1280);
  q.SetQuality(Quality::AUTO);
  // At 96 dpi AUTO resolves to HIGH.
  EXPECT_EQ(q.GetActualQuality(), Quality::HIGH);
}

TEST_F(QualityTest, AWindowWithoutSizeGivesUp) {
  QualityController& q = Fresh(0, 0, 96);
  q.SetQuality(Quality::LOW);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "failed to get screen info"));
  // The requested level is recorded even though there is no size to scale.
  EXPECT_EQ(q.GetQuality(), Quality::LOW);
}

TEST_F(QualityTest, SafeAreasAreFractionsOfTheWidthWhateverTheResolution) {
  Engine::Settings::Set("platform.safeAreaLeft", "120");
  Engine::Settings::Set("platform.safeAreaRight", "60");
  QualityController& q = Fresh(2400, 1080, 400);
  // The margins are 120 / 2400 = 0.05 on the left and 60 / 2400 = 0.025 on the right, which leaves
  // a width of 0.925.
  const Engine::Rect expected{0.05f, 0, 0.925f, 1};
  EXPECT_EQ(Platform::GetSafeArea(), expected);
  // LOW shrinks the render width to 1200. Dividing the same 120 by that would give 0.1, so the
  // fractions must not depend on the scaled width.
  for (Quality level : {Quality::HIGH, Quality::LOW, Quality::MID}) {
    q.SetQuality(level);
    Engine::Rect r = q.GetSafeArea();
    EXPECT_NEAR(r.x, expected.x, 1e-4f);
    EXPECT_NEAR(r.width, expected.width, 1e-4f);
    EXPECT_EQ(r.y, 0.0f);
    EXPECT_EQ(r.height, 1.0f);
  }
}

TEST_F(QualityTest, PlatformFactsFollowTheSettings) {
  // These first checks see the defaults, before the test changes a setting.
  EXPECT_EQ(Platform::GetVariant(), Variant::OrvoSdk);
  EXPECT_FALSE(Platform::IsMobile());
  EXPECT_EQ(AppInfo::StoreUrl(), std::nullopt);
  EXPECT_EQ(QualityController::GetAndroidApiLevel(), 0);
  Engine::Settings::Set("platform.runtime", "Android");
  Engine::Settings::Set("platform.operatingSystem", "Android OS 13 / API-33 (TQ3A)");
  EXPECT_TRUE(Platform::IsMobile());
  // The level is the number after "API-" in the operating system string.
  EXPECT_EQ(QualityController::GetAndroidApiLevel(), 33);
  EXPECT_EQ(Platform::GetChannel(), "");
  Platform::SetChannelSource([] { return std::string("orvo-cn"); });
  EXPECT_EQ(Platform::GetChannel(), "orvo-cn");
  // The source is set through a static call, so it is removed to keep it from reaching later
  // tests.
  Platform::SetChannelSource(nullptr);
}

class ProfilerTest : public TestWorld {};

TEST_F(ProfilerTest, FrameTimesLandInTheirBuckets) {
  struct Case {
    float ms;
    int bucket, representative;
  };
  // Frames under 33 ms share bucket 0, which reads back as 32. From 33 to 63 ms there is one
  // bucket per millisecond, so 40 falls in 40 - 32 = 8. Above that the buckets are wider, so 100
  // reads back as 95, and bucket 40 also takes anything longer than its 319.
  const Case cases[] = {{16, 0, 32}, {32.9f, 0, 32}, {33, 1, 33}, {40, 8, 40}, {63.5f, 31, 63},
                        {64, 32, 64}, {100, 37, 95}, {319, 40, 319}, {5000, 40, 319}};
  for (const Case& c : cases) {
    EXPECT_EQ(SceneProfiler::BucketOf(c.ms), c.bucket) << c.ms << " ms";
    EXPECT_EQ(SceneProfiler::RepresentativeTime(c.bucket), c.representative) << c.ms << " ms";
  }
}

TEST_F(ProfilerTest, PercentilesComeFromTheFramesRunWhileStarted) {
  SceneProfiler* p = SceneProfiler::Instance();
  // Before any profiling there is no result, which is reported as -1.
  EXPECT_EQ(p->P50(), -1);
  p->StartProfiling();
  p->StopProfiling();
  // A run without frames falls back to the value of the lowest bucket.
  EXPECT_EQ(p->P50(), 32);  // no frames at all
  EXPECT_EQ(p->P99(), 32);

  // Would fall in bucket 37, so the count of 5 there shows that this frame was left out.
  engine().Tick(0.1);  // not started: not counted
  p->StartProfiling();
  for (int i = 0; i < 80; ++i) engine().Tick(0.016);
  for (int i = 0; i < 15; ++i) engine().Tick(0.040);
  for (int i = 0; i < 5; ++i) engine().Tick(0.100);
  p->StopProfiling();
  EXPECT_EQ(p->Samples()[0], 80);
  EXPECT_EQ(p->Samples()[8], 15);
  EXPECT_EQ(p->Samples()[37], 5);
  // Of 100 frames, the first 80 in order of length read as 32, the next 15 as 40 and the last 5 as
  // 95. The 50th is therefore 32, the 90th and 95th are 40, and the 99th is 95.
  EXPECT_EQ(p->P50(), 32);
  EXPECT_EQ(p->P90(), 40);
  EXPECT_EQ(p->P95(), 40);
  EXPECT_EQ(p->P99(), 95);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "SceneProfiler p50:32ms, p90:40ms, p95:40ms, p99:95ms"));
}

class VariantSwitchTest : public TestWorld {};

TEST_F(VariantSwitchTest, ShowsTheObjectOnlyWhereTheListSays) {
  // The spawned text refers to the component by its type name, so the type is touched first.
  VariantSwitch::StaticType();
  struct Case {
    const char* variants;
    bool isNot, active;
  };
  // The object stays active when "the current variant is listed" differs from `isNot`. An empty
  // list names no variant, so with `isNot` set the object is shown.
  const Case cases[] = {{R"(["OrvoSdk"])", false, true},
                        {R"(["AppStore", "GooglePlay"])", false, false},
                        {R"(["OrvoSdk"])", true, false},
                        {R"([])", true, true}};
  for (const Case& c : cases) {
    // Doubled braces are fmt's escape for literal ones; the single pairs take the list and the
    // flag.
    Engine::SceneObject* so = Spawn(fmt::format(R"({{"name": "Badge", "components": [
        {{"type": "VariantSwitch", "variants": {}, "isNot": {}}}]}})",
                                                c.variants, c.isNot ? "true" : "false"));
    EXPECT_EQ(so->IsActiveSelf(), c.active) << c.variants << " isNot " << c.isNot;
  }
}

TEST(DiceTest, RollsStayInRangeAndNeverTouchTheBattleGenerator) {
  // A fixed 2 plus three dice of four sides: the maximum is 2 + 3 * 4 = 14. The minimum is 2, so a
  // die can add as little as 0, not 1.
  const Dice d{2, 4, 3};
  EXPECT_EQ(d.MinValue(), 2.0f);
  EXPECT_EQ(d.MaxValue(), 14.0f);
  Engine::Random::Engine().Seed(5);
  // A private generator with the same seed. If Roll drew from the shared one, their next numbers
  // would differ after the loop.
  Engine::Random expected(5);
  // Both start outside the possible range, so the first roll replaces them.
  float lo = 100, hi = -100;
  for (int i = 0; i < 2000; ++i) {
    float r = d.Roll();
    lo = std::min(lo, r);
    hi = std::max(hi, r);
  }
  EXPECT_GE(lo, 2.0f);
  EXPECT_LE(hi, 14.0f);
  EXPECT_LT(lo, 3.0f);  // the range is used, not a constant
  EXPECT_GT(hi, 13.0f);
  EXPECT_EQ(Engine::Random::Engine().NextUInt(), expected.NextUInt());
  Dice copy = d.Clone();
  EXPECT_EQ(copy.numberOfDice, 3);
  EXPECT_EQ(copy.sidesPerDie, 4.0f);
  // With no dice the fixed part is the whole result.
  EXPECT_EQ((Dice{1.5f, 6, 0}.Roll()), 1.5f);
}

}  // namespace
}  // namespace Varnok::Testing
