// The interpreter, the module loader, the API table and the argument
// conversion of the adapters.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cmath>
#include <sstream>

#include "scripting/lib/lua_module.h"
#include "scripting/lua_binder.h"
#include "scripting/lua_bind.h"
#include "scripting/lua_script_loader.h"
#include "scripting/trigger.h"
#include "tests/scripting/scripting_world.h"

namespace Varnok::Testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Runs Lua chunks through the fixture's Eval, Run and ErrorOf and compares the outcome as text,
// with engine objects handed to the scripts by SetGlobal. Tests on this fixture go through the
// registered API table and the module loader. The Adapters fixture binds small echo functions
// instead, so the conversion of arguments shows without engine behaviour around it. The last test
// builds interpreters of its own from a map of files, because a missing start-up file has to be
// seen during construction and binding.
class LuaBridge : public ScriptingWorld {};

TEST_F(LuaBridge, TheInterpreterIsLuaJit) {
  // Without a jit table the expression yields false instead of failing on an index, so the matcher
  // reports the mismatch.
  EXPECT_THAT(Eval("return type(jit) == 'table' and jit.version"), StartsWith("LuaJIT 2."));
  // LuaJIT reports the language version it implements, and later chunks use functions of that
  // version, such as newproxy.
  EXPECT_EQ(Eval("return _VERSION"), "Lua 5.1");
}

TEST_F(LuaBridge, RequireReadsDottedNamesFromTheArchiveOnly) {
  // An error's position names the chunk: "ui/Menu:1:" for "@ui/Menu".
  LoadArchive({{"ui/menu.lua.txt", "return { name = 'menu', chunk = select(2, pcall(error, 'here', 2)) }"},
               {"broken.lua.txt", "return {"}});
  // The lookup turns dots into slashes and ignores the capital: 'ui.Menu' finds the entry
  // "ui/menu.lua.txt".
  EXPECT_EQ(Eval("return require('ui.Menu').name"), "menu");
  // The chunk name keeps the spelling given to require, hence "ui/Menu" and not "ui/menu". Level 1
  // of error would blame pcall, a C function with no line; level 2 is the chunk that called pcall,
  // so its position is put before the message.
  EXPECT_EQ(Eval("return require('ui.Menu').chunk"), "ui/Menu:1: here");
  EXPECT_THAT(ErrorOf("require('ui.nothing')"), HasSubstr("no file 'ui/nothing.lua.txt' in the script archive"));
  // This entry exists but does not parse, so the failure must be reported as a loading error and
  // not as a missing file.
  EXPECT_THAT(ErrorOf("require('broken')"), HasSubstr("error loading module 'broken'"));
  // Both search paths are empty, which leaves Lua's standard file searchers no template to try; a
  // module lying on disk cannot stand in for one missing from the archive.
  EXPECT_EQ(Eval("return package.path .. '|' .. package.cpath"), "|");
  EXPECT_THAT(ErrorOf("require('socket')"), HasSubstr("not available: socket"));
}

// A second LoadArchive replaces the entries of the first instead of adding to them. What scripts
// have already required survives, because require keeps its results in package.loaded.
TEST_F(LuaBridge, ASecondArchiveDropsTheFirstModulesButNotTheLoadedOnes) {
  LoadArchive({{"first/loaded.lua.txt", "return 'loaded'"}, {"first/unused.lua.txt", "return 'unused'"}});
  EXPECT_EQ(Eval("return require('first.loaded')"), "loaded");
  LoadArchive({{"second.lua.txt", "return 'second'"}});
  // The new archive has no such entry; require finds the value in package.loaded before it asks a
  // loader.
  EXPECT_EQ(Eval("return require('first.loaded')"), "loaded");
  // This module was in the first archive but was not required while that was loaded, so nothing
  // was kept for it.
  EXPECT_THAT(ErrorOf("require('first.unused')"), HasSubstr("no file 'first/unused.lua.txt'"));
  EXPECT_EQ(Eval("return require('second')"), "second");
}

TEST_F(LuaBridge, PrinterrWasRequiredAtStartUp) {
  // require records true for a module that returns no value, while a module that was never
  // required would give "nil" here.
  EXPECT_EQ(Eval("return tostring(package.loaded['Printerr'])"), "true");
  // Arguments are joined by a tab, as print does it, and the number becomes text: 'lost' and 3
  // make one error line.
  Run("printerr('lost', 3)");
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "lost\t3"));
}

// Every module with every function name, in registration order.
TEST_F(LuaBridge, TheApiTableHoldsEveryModuleAndFunctionName) {
  // Order matters twice: the rows must line up with the modules array below, and the names in a
  // row must follow the order of the module's function list. A function that is added, renamed or
  // moved in a library needs the same change here.
  const std::pair<const char*, const char*> expected[] = {
      {"Animator", "SetBool SetFloat SetInteger SetTrigger SetSpeed Play Enable PlaySpine ListAnimation"},
      {"Camera", "Lock Unlock CenterAt CenterAt2 GetCenterPosition LookAt SetBackground EnableShowingFullMap Slide Pan Zoom Shake SetMainCameraBlurred GetScreenToWorldUnitRatio TweenAmplifyColorBlendAmount ChangeAmplifyColorLUT"},
      {"Effect", "CreateSimple CreateAtLocation CreateAtLocation2 CreateOnUnit"},
      {"Event", "SubscribeCounterChanged UnsubscribeCounterChanged SubscribeFocusChanged UnsubscribeFocusChanged SubscribeKillUnit UnsubscribeKillUnit SubscribeUnitDied UnsubscribeUnitDied SubscribeUnitRevived UnsubscribeUnitRevived SubscribeUnitLifeChanged UnsubscribeUnitLifeChanged SubscribeUnitBeingDamaged UnsubscribeUnitBeingDamaged SubscribeUnitMoveFinished UnsubscribeUnitMoveFinished SubscribeCooldownReady UnsubscribeCooldownReady SubscribeCooldownReset UnsubscribeCooldownReset SubscribeChargeConsumed UnsubscribeChargeConsumed SubscribeChargeRefilled UnsubscribeChargeRefilled SubscribeCastSpeedChanged UnsubscribeCastSpeedChanged"},
      {"Http", "GetAsync PostAsync"},
      {"iTween", "Tween Play Stop"},
      {"Log", "IsDebugBuild DebugLogError RecordLuaError Log LogTable Flush AnalyticsSetUserId SetUserPropertyNumber SetUserPropertyString SetUserPropertyArray AddUserProperty AmplitudeLogRevenue AnalyticsCustomEvent FacebookLogPurchase AppsFlyerRichEvent"},
      {"Misc", "DeviceVibrate GetPlatform GetBundleId LoadScene InReviewState LoadResourceScene GetActiveScene Quit GetTimeScale GetInternetConnection SetTimeScale GetLocalizedText GetDeviceLanguage SetLanguage GetCurrentLanguageCode GetTime LoadFile LoadFileEncoded LoadFileEncodedNaive DecodeBase64Naive SaveFile SaveFileEncoded SaveFileEncodedNaive DeleteFile GetRandomSeed SetRandomSeed GetCounterValue GetPathStart OpenURL URIEscapeString UtcOffset RegisterForNotifications GetEnabledNotificationTypes ScheduleLocalNotification CancelLocalNotification CancelAllLocalNotifications ClearLocalNotifications StartProfiling StopProfiling GetProfilingResult GetObjectDict GetTextAsset IronSourceInit IronSourceLoadRewardVideo GetQuality GetActualQuality SetQuality GetVariant GetDeviceId UsingFacebook ComputeSHAHash GetDistributionChannel OrvoSdkLogin OrvoSdkLogout OrvoSdkGetUserCenterName OrvoSdkEnterUserCenter OrvoSdkPromptQuit OrvoSdkSendInfo OrvoSdkTryIDVerification OrvoSdkAntiAddiction IOSChinaAntiAddiction GetAntiAddictionReturnValue RequestedOrvoSdkAntiAddition OrvoSdkLoginFileCheck OrvoSdkUserAgreementFileCheck OrvoSdkCheckUserAgreement OrvoSdkUniversalUserCenter OrvoSdkLoginIdVerification OrvoSdkLoginInfo OrvoSdkIsFasterUser OrvoSdkLoginUserAgreement OrvosdkLoginPrivacyAcknowledgement IOSChinaIdVerification IOSChinaShowIdVerificationPopup GetIOSAntiAddictionReturnValue RequestedIOSAntiAddition IOSLoginReport ShowIOSChinaTitleInfo ShowCannotEnterGameTip ShowUserAgreementCheckBox ShowIOSChinaGuardianPopup"},
      {"Object", "NewSceneObject GetActiveSelf GetActiveInHierarchy Destroy Find FindChild FindAllImmediateChildren GetNearestChild AddHeroToTimelineRefs AddTargetToTimelineRefs FindParent FindWithTag GetParent SetParent SetAsFirstSibling SetAsLastSibling SetSiblingIndex GetSiblingIndex GetHierarchy Instantiate InstantiateAt InstantiateAt2 GetPosition SetPosition SetPosition2 GetLocalPosition SetLocalPosition SetLocalPosition2 SetScale SetRotation SetGlobalRotation SetComponentEnabled GetById GetTriggerId GetSceneName GetTag SetSortingLayer ClearCachedMesh"},
      {"ReplayKit", "APIAvailable Discard IsRecording LastError Preview RecordingAvailable StartRecording StopRecording"},
      {"Social", "StartSocial ShowAchievementsUI ReportProgress ShowLeaderboardUI ReportScore FacebookInit FacebookLogin FacebookLogout FacebookGetAppId FacebookGetUserId FacebookGetPermissions FacebookGameInvite FacebookGameRequest FacebookGraphAPI"},
      {"Sound", "Play Play4 PlayMusic StopMusic MuteMusic MuteSfx SetListenerVolume FadeOut FadeIn"},
      {"Spell", "Attach Boost CanCast PreCast Cast SetTarget SetTarget2"},
      {"Timer", "Create CreateUnscaled GetNextEvent Cancel Pause Resume Repeat RepeatUnscaled"},
      {"UI", "ButtonSetInteractable SetText SetTextMesh GetInputFieldText SetInputFieldText SetLocalizedText SetTextColor SetImageColor SetImageSprite SetImageMaterial SetSpriteRendererSprite SetWebImageUrl SetFillAmount SetPivot SetSize SetPosition GetToggleValue SetToggleValue Overflow SetCanvasGroupAlpha SetCanvasGroupBlocksRaycasts FollowObject StopFollowObject StopwatchElapsed StopwatchResume StopwatchPause InfoOverlayPushText InfoOverlayPushLoot ScrollRectSetVerticalNormalizedPosition ScrollRectSetHorizontalNormalizedPosition ScrollRectRebuildAndGetSizes ScrollRectScrollVerticalTo SetSliderValue GetSliderValue PointerEventIsHovering CensorBadWords CheckBadWords BuildARandomTower ChangeToFullMapSaveZone SetDefaultCanvasSafeZone"},
      {"Unit", "AbilityGet AbilityExists Create Create2 GetParentUnit BoostRevive GetMaxLife GetSpeed GetRange GetLife SetLife LockLife UnlockLife GetLifeRatio GetMaxShield SetShield GetPerishTime SetPerishTime GetMaxRange IsSelected Select UnSelect SetPath SetPath2 SetWayPoints GetRallyPoint SetRallyPoint SetRallyPoint2 SetTarget Move Move2 SetMoveAnimation Revive ReleaseTargets GetMoverPlane SetMoverPlane SetTeam LookAt LockDirection SpawnHero HeroApplyLevel HeroAttachAbility GetHeroAttributes HeroGetAbilityDisplayRadius PlayAnimation GetUnitAttributes SetUnitRangedAttackTargets AddChild AddAttachement GetMeleeMaxTargetOf SetMeleeMaxTargetOf GetDamageDealt GetDamageTaken CopyDamageDealt PipeDamageDealt SetPropertyFloat"},
  };
  using ModuleFn = const Lua::LuaModuleDef& (*)();
  // Row m of the expected table is compared with the definition returned by entry m, so a new
  // module goes into the same place in both arrays.
  const ModuleFn modules[] = {Lua::AnimatorModule, Lua::CameraModule, Lua::EffectModule,   Lua::EventModule,
                              Lua::HttpModule,     Lua::ITweenModule, Lua::LogModule,      Lua::MiscModule,
                              Lua::ObjectModule,   Lua::ReplayKitModule, Lua::SocialModule, Lua::SoundModule,
                              Lua::SpellModule,    Lua::TimerModule,  Lua::UIModule,       Lua::UnitModule};
  // Fatal on purpose of the loop: one index runs over both arrays, and with unequal sizes it would
  // read past the end of the shorter one.
  ASSERT_EQ(std::size(expected), std::size(modules));
  for (size_t m = 0; m < std::size(modules); ++m) {
    const Lua::LuaModuleDef& def = modules[m]();
    EXPECT_STREQ(def.name, expected[m].first);
    std::string names;
    // The separator is left out before the first name, so the joined text has no stray space and
    // can equal the literal exactly.
    for (const Lua::LuaFunctionDef& f : def.functions) names += (names.empty() ? "" : " ") + std::string(f.name);
    EXPECT_EQ(names, expected[m].second) << def.name;
    // The Lua side holds exactly these, plus New and __tostring.
    std::ostringstream check;
    // The generated chunk counts the entries of the Lua table and compares them with the expected
    // names plus 2. Http has two names, so its table must hold four entries. The count rules out
    // extra functions and the last loop finds missing ones. Order is not checked here, since pairs
    // promises none; the comparison of the joined names above covers it.
    check << "local m = API['" << def.name << "'] local n = 0 for k, v in pairs(m) do n = n + 1 "
          << "assert(type(v) == 'function', k) end "
          << "local want = 2 for _ in ('" << expected[m].second << "'):gmatch('%S+') do want = want + 1 end "
          << "assert(n == want, n .. ' ~= ' .. want) assert(m.New and m.__tostring) "
          << "for name in ('" << expected[m].second << "'):gmatch('%S+') do assert(m[name], name) end";
    Run(check.str());
  }
}

TEST_F(LuaBridge, NewMakesAnInstanceAndRejectsArguments) {
  // Functions are reached through the instance too: indexing it gives the very function stored in
  // the module table.
  EXPECT_EQ(Eval("local u = API.Unit.New() return type(u) .. ' ' .. tostring(u.GetLife == API.Unit.GetLife)"),
            "userdata true");
  EXPECT_THAT(ErrorOf("API.Unit.New(1)"), HasSubstr("invalid arguments to ctor method: Varnok.Lua.LibUnit.New"));
  // The module's __tostring is called directly on an instance. The address differs from run to
  // run, so the prefix alone is compared.
  EXPECT_THAT(Eval("return API.Timer.__tostring(API.Timer.New())"), StartsWith("userdata: 0x"));
}

// Test functions bound with the same adapters the libraries use.
int32_t EchoInt(int32_t v) { return v; }
// The 64-bit counterpart, for values that an int32_t parameter would clamp.
int64_t EchoLong(int64_t v) { return v; }
double EchoDouble(double v) { return v; }
// The quotes keep a nil argument apart from text: nil gives null, the string 'null' gives 'null'
// in quotes, and an empty string still shows as two quotes.
std::string EchoString(Lua::LuaString s) { return s ? "'" + std::string(*s) + "'" : "null"; }
// Reports the runtime type of the object that arrived, which shows that the conversion to a base
// pointer kept the object intact; nil arrives as a null pointer.
std::string Kind(Engine::Object* obj) { return obj ? std::string(obj->GetType().name) : "null"; }
bool EchoBool(bool b) { return b; }
// Throws a C++ exception out of a bound function; the adapter has to turn it into a Lua error that
// pcall can catch. A nil argument gives "boom".
void Throws(Lua::LuaString what) { throw std::runtime_error(std::string(what.value_or("boom"))); }

// Registers a table T of echo functions before each test. The two names given with a function show
// up in different errors: the short one, "T.Int", when an argument has the wrong type, and the
// long one, "Test.Int", when the number of arguments is wrong.
class Adapters : public ScriptingWorld {
 protected:
  Adapters() {
    Lua::LuaState& s = Lua();
    // AddFunction names no table; the functions go into the one opened here, so they must stay
    // between BeginTable and EndTable.
    s.BeginTable("T");
    s.AddFunction("Int", Lua::Bind::Adapter<&EchoInt>, "T.Int", "Test.Int");
    s.AddFunction("Long", Lua::Bind::Adapter<&EchoLong>, "T.Long", "Test.Long");
    s.AddFunction("Double", Lua::Bind::Adapter<&EchoDouble>, "T.Double", "Test.Double");
    s.AddFunction("String", Lua::Bind::Adapter<&EchoString>, "T.String", "Test.String");
    s.AddFunction("Kind", Lua::Bind::Adapter<&Kind>, "T.Kind", "Test.Kind");
    s.AddFunction("Bool", Lua::Bind::Adapter<&EchoBool>, "T.Bool", "Test.Bool");
    s.AddFunction("Throws", Lua::Bind::Adapter<&Throws>, "T.Throws", "Test.Throws");
    // The number of arguments picks the function: one goes to EchoInt, two go to Sum, and three
    // match neither and raise an error.
    s.AddFunction("IntOrTwo", Lua::Bind::Overloaded<&EchoInt, &Adapters::Sum>, "T.IntOrTwo", "Test.IntOrTwo");
    s.EndTable();
  }
  // Static, so that its address is a plain function pointer that can be a template argument. It
  // keeps fractions, which tells its result from EchoInt's: 4.5 and 1 give 5.5.
  static double Sum(double a, double b) { return a + b; }
};

TEST_F(Adapters, IntegersAreTruncatedTowardZeroAndSaturated) {
  struct Case {
    const char* arg;
    const char* result;
  } cases[] = {
      {"2.9", "2"},           {"-2.9", "-2"},          {"0.5", "0"},  {"-0.5", "0"}, {"7", "7"},
      {"1e12", "2147483647"}, {"-1e12", "-2147483648"}, {"1/0", "2147483647"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(std::string("return T.Int(") + c.arg + ")"), c.result) << c.arg;
  // The argument is -1099511627776.7, far outside 32 bits. Format "%.0f" rounds, so a fraction
  // that had survived would print as ...777; the expected ...776 shows that the adapter cut it
  // off.
  EXPECT_EQ(Eval("return string.format('%.0f', T.Long(-2^40 - 0.7))"), "-1099511627776");
  // NaN has no integer to be cut or clamped to, so it is refused as a bad argument.
  EXPECT_THAT(ErrorOf("T.Int(0/0)"), HasSubstr("bad argument #1 to 'T.Int' (number (not NaN) expected"));
}

// Lua's usual coercion between strings and numbers is not applied: T.String(1) and T.Double('1')
// fail. Nil is accepted for strings and objects, where it becomes null, but not for booleans.
TEST_F(Adapters, ArgumentTypesAreCheckedAndNamed) {
  Engine::SceneObject* obj = Engine::SceneObject::Create("Thing");
  SetGlobal("thing", obj);
  struct Case {
    // Code that begins with "return" must succeed and give the result; other code must raise an
    // error that contains it. A new case has to follow this form.
    const char* code;
    const char* result;  // a value, or the error text expected
  } cases[] = {
      {"return T.String('x')", "'x'"},
      {"return T.String(nil)", "null"},
      {"T.String(1)", "bad argument #1 to 'T.String' (string expected, got number)"},
      {"return T.Double(1.25)", "1.25"},
      {"T.Double('1')", "bad argument #1 to 'T.Double' (number expected, got string)"},
      {"return T.Bool(false)", "false"},
      {"T.Bool(0)", "bad argument #1 to 'T.Bool' (boolean expected, got number)"},
      {"T.Bool(nil)", "(boolean expected, got nil)"},
      {"return T.Kind(thing)", "SceneObject"},
      {"return T.Kind(nil)", "null"},
      {"T.Kind({})", "bad argument #1 to 'T.Kind' (engine object expected, got table)"},
      {"T.Kind(newproxy())", "(engine object expected, got userdata of another kind)"},
      {"T.Int()", "invalid arguments to method: Test.Int"},
      {"T.Int(1, 2)", "invalid arguments to method: Test.Int"},
      {"return T.IntOrTwo(4.5)", "4"},
      {"return T.IntOrTwo(4.5, 1)", "5.5"},
      {"T.IntOrTwo(1, 2, 3)", "invalid arguments to method: Test.IntOrTwo"},
      {"T.Throws('bad thing')", "bad thing"},
      {"return select(2, pcall(T.Throws, 'caught'))", "caught"},
  };
  for (const Case& c : cases) {
    std::string code = c.code;
    // With a start position of 0, rfind can match at the front alone, which makes this a
    // starts-with test.
    if (code.rfind("return", 0) == 0) {
      // The pcall case belongs here although its function throws: pcall turns the error into a
      // value. The exact comparison with "caught" also shows that no chunk position is put before
      // the message.
      EXPECT_EQ(Eval(code), c.result) << code;
    } else {
      EXPECT_THAT(ErrorOf(code), HasSubstr(c.result)) << code;
    }
  }
}

TEST_F(LuaBridge, FunctionsNotBuiltYetSayWhichOne) {
  // These names are registered like the others, as the API table test shows. Called without
  // arguments they must still report that they are not available, not that the arguments are
  // wrong.
  for (const char* f : {"Camera.TweenAmplifyColorBlendAmount", "Object.AddHeroToTimelineRefs", "Object.AddTargetToTimelineRefs"})
    EXPECT_THAT(ErrorOf(std::string("API.") + f + "()"), HasSubstr(std::string("not available: API.") + f)) << f;
}

// One engine object maps to one userdata, so scripts can compare objects raw and use them as table
// keys. After destruction the userdata remains but counts as null.
TEST_F(LuaBridge, EngineObjectsKeepOneIdentityAndADestroyedOneReadsAsNil) {
  Engine::SceneObject* parent = Engine::SceneObject::Create("Parent");
  Engine::SceneObject* a = Engine::SceneObject::Create("A", &parent->GetTransform());
  Engine::SceneObject* b = Engine::SceneObject::Create("B", &parent->GetTransform());
  SetGlobal("a", a);
  SetGlobal("b", b);
  // Both siblings ask for the same parent. rawequal bypasses __eq, and table lookup does not use
  // it either, so two wrappers for one object would fail here even if they compared equal with ==.
  Run("assert(rawequal(API.Object.GetParent(a), API.Object.GetParent(b)))"
      "seen = { [API.Object.GetParent(a)] = true } assert(seen[API.Object.GetParent(b)])"
      "assert(not isnull(a)) assert(tostring(a) == 'A (SceneObject)')");
  Engine::Object::DestroyImmediate(a);
  // In Lua a userdata never equals nil, so scripts need isnull to notice a destroyed object. It
  // accepts a real nil as well, and the sibling b is unaffected.
  Run("assert(isnull(a)) assert(tostring(a) == 'null') assert(isnull(nil)) assert(not isnull(b))");
  EXPECT_THAT(ErrorOf("API.Object.GetTag(a)"), HasSubstr("argument 'obj' is nil or a destroyed object"));
  // A new object in the freed slot is not the old userdata.
  Engine::SceneObject* c = Engine::SceneObject::Create("C");
  SetGlobal("c", c);
  // If the new object got the old userdata, a script still holding A would suddenly be acting on
  // C.
  Run("assert(not rawequal(a, c)) assert(isnull(a))");
}

TEST_F(LuaBridge, AComponentStandsForItsSceneObject) {
  Engine::SceneObject* parent = Engine::SceneObject::Create("Root");
  Engine::SceneObject* obj = Engine::SceneObject::Create("Unit", &parent->GetTransform());
  obj->SetTag("Enemy");
  obj->GetTransform().SetLocalPosition({1, 2, 3});
  Lua::Trigger* component = Attach<Lua::Trigger>(obj, Script("unit", "return {}"));
  SetGlobal("obj", obj);
  SetGlobal("component", component);
  // The %s marks the place of the object argument. GetPosition is indexed because a returned table
  // would print as its address, which differs between two calls.
  for (const char* f : {"GetTag(%s)", "GetHierarchy(%s)", "GetPosition(%s)[1]", "GetActiveSelf(%s)",
                        "GetTriggerId(%s)", "GetSceneName(%s)", "FindChild(%s, 'Unit', false, false)"}) {
    std::string call = f;
    // The position is found once in the unchanged text, so it is valid for both copies.
    auto at = call.find("%s");
    std::string viaObj = call, viaComponent = call;
    viaObj.replace(at, 2, "obj");
    viaComponent.replace(at, 2, "component");
    // The two answers are compared with each other, not with fixed values; tostring lets nil,
    // booleans and numbers go through the same comparison.
    EXPECT_EQ(Eval("return tostring(API.Object." + viaObj + ")"), Eval("return tostring(API.Object." + viaComponent + ")"))
        << f;
  }
}

TEST_F(LuaBridge, TheInterpreterCannotStartWithoutItsScripts) {
  std::map<std::string, std::string> files = BaseScripts();
  // Turns a module name into an archive path and throws when the entry is missing. The map is
  // captured by reference, so the erasures below take effect for interpreters created later. The
  // returned view points into the map and is valid until its entry is erased.
  auto reader = [&files](std::string_view name) -> std::string_view {
    auto it = files.find(Lua::LuaScriptLoader::ArchivePath(name));
    if (it == files.end()) throw std::out_of_range("missing " + std::string(name));
    return it->second;
  };
  {
    // The block ends this interpreter before the files change for the next one.
    Lua::LuaState state(reader);
    Lua::LuaBinder::Bind(state);
    EXPECT_TRUE(log.Contains(Engine::LogLevel::Debug, "Register lua type cost time: "));
    EXPECT_EQ(state.Eval("return type(API.Timer.Create)"), "function");
  }
  // With this file gone the interpreter itself still starts; the failure comes from Bind, which
  // requires Printerr.
  files.erase("printerr.lua.txt");
  {
    Lua::LuaState state(reader);
    try {
      Lua::LuaBinder::Bind(state);
      ADD_FAILURE() << "Bind without Printerr";
    } catch (const Lua::ScriptError& e) {
      EXPECT_THAT(e.what(), HasSubstr("module 'Printerr' not found"));
    }
  }
  // Printerr is still missing too, but the start-up script is needed earlier, in the constructor,
  // so the error names that script and Bind is not reached.
  files.erase("binding/startup.lua.txt");
  try {
    Lua::LuaState state(reader);
    ADD_FAILURE() << "started without its start-up script";
  } catch (const Lua::ScriptError& e) {
    EXPECT_THAT(e.what(), HasSubstr("start-up script is missing"));
  }
}

}  // namespace
}  // namespace Varnok::Testing
