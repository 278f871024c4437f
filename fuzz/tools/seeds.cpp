// fuzz_seeds OUT: writes the seed corpus of every fuzz target under OUT/<target>,
// taken from content/ (documents, the script archive) or made from it (sealed
// payloads, the checksum list, protocol envelopes, pending-request files), and
// an empty working corpus beside each under OUT/work/<target>.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/crypto/checksum.h"
#include "backend/crypto/crc32.h"
#include "backend/crypto/crypto.h"
#include "backend/http/pending_requests.h"
#include "app/replay_file.h"
#include "backend/protocol/messages.h"
#include "engine/core/atomic_file.h"
#include "engine/core/data_node.h"
#include "engine/data/content_catalogue.h"
#include "engine/input/input_recording.h"

namespace fs = std::filesystem;
using namespace Varnok;

namespace {

fs::path g_out;
const fs::path kContent = VARNOK_SOURCE_DIR "/content";

// Makes both the seed and the working directory on each call, which does nothing when they exist.
// A failed write ends the process with status 1, so a later seed is never written after a lost
// one.
void Seed(const std::string& target, const std::string& name, std::string_view bytes) {
  fs::create_directories(g_out / target);
  fs::create_directories(g_out / "work" / target);
  if (!Engine::WriteFileAtomically((g_out / target / name).string(), bytes)) {
    std::fprintf(stderr, "fuzz_seeds: cannot write %s\n", (g_out / target / name).c_str());
    std::exit(1);
  }
}

// A file that cannot be read comes back as an empty string, so its seed is written empty and the
// run goes on.
std::string Read(const fs::path& file) { return Engine::ReadWholeFileText(file.string()).value_or(""); }

// Every file under content/`dir` whose name ends with one of `suffixes`.
std::vector<fs::path> ContentFiles(const std::string& dir, std::vector<std::string> suffixes) {
  std::vector<fs::path> out;
  for (const auto& e : fs::recursive_directory_iterator(kContent / dir)) {
    const std::string name = e.path().filename().string();
    // A name matching two suffixes would be listed twice, so no suffix passed in should be the
    // ending of another. The size test leaves out a file whose whole name is the suffix.
    for (const std::string& s : suffixes)
      if (e.is_regular_file() && name.size() > s.size() && name.ends_with(s)) out.push_back(e.path());
  }
  // Directory iteration has no defined order; sorting makes the order of the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

// Flattens the path below content/ into one file name, so that seeds from different directories
// can share a target's directory: scenes/level_demo.scene.json becomes
// scenes_level_demo.scene.json.
std::string SeedName(const fs::path& file) {
  std::string name = fs::relative(file, kContent).string();
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// Gives an empty string when Encrypt returns nothing, which the caller then writes as an empty
// seed.
std::string Sealed(std::string_view text) {
  auto sealed = Varnok3::Crypto::Encrypt(text);
  return sealed ? Varnok3::AsText(*sealed) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_seeds OUT\n");
    return 2;
  }
  g_out = argv[1];
  const std::vector<fs::path> documents = ContentFiles(".", {".scene.json", ".prefab.json", ".asset.json"});
  for (const fs::path& f : documents) Seed("content_document", SeedName(f), Read(f));

  Seed("script_archive", "LuaRoot.bytes", Read(kContent / "LuaRoot.bytes"));

  const std::string gameConfig = Read(kContent / "backend/game_config.json");
  const std::string playerData = Read(kContent / "backend/player_data.json");
  Seed("decrypt", "game_config", Sealed(gameConfig));
  Seed("decrypt", "player_data", Sealed(playerData));
  // Beside the two JSON payloads, the smallest cases: two bytes, and no bytes sealed.
  Seed("decrypt", "short", Sealed("OK"));
  Seed("decrypt", "empty", Sealed(""));

  Varnok3::Crc32 crc;
  Varnok3::Checksum list;
  for (const fs::path& f : documents) {
    std::string bytes = Read(f);
    const std::string name = SeedName(f);
    // Sum and size go in under the same flattened name, so each entry of the list has both.
    list.sums[name] = crc.ComputeChecksum(Varnok3::AsBytes(bytes));
    list.sizes[name] = static_cast<uint32_t>(bytes.size());
  }
  Seed("checksum_list", "content", list.Format());

  Varnok3Protocol::Request login;
  login.Version = "3.1.0";
  login.PlayerId = "00000000-0000-0000-0000-000000000001";
  // The sub-message has to be created before its fields are assigned through the arrow; the same
  // holds for LoginResponse below.
  login.LoginDeviceRequest.emplace();
  login.LoginDeviceRequest->DeviceId = "device";
  login.LoginDeviceRequest->Create = true;
  // The second entry is itself JSON text, so its quotes must be escaped inside the envelope.
  login.GenericRequests = {"buy:1", "{\"Type\":\"Sell\"}"};
  Seed("protocol", "login_request", Varnok3Protocol::ToJson(login));
  Varnok3Protocol::Response answer;
  answer.Error = "OK";
  answer.Version = "3.1.0/7/dev";
  answer.LoginResponse.emplace();
  answer.LoginResponse->PlayerId = login.PlayerId;
  answer.LoginResponse->GameConfig = gameConfig;
  answer.LoginResponse->PlayerData = playerData;
  Seed("protocol", "login_response", Varnok3Protocol::ToJson(answer));
  // The protocol target also hands its input to LegacyPlayerData::Parse, which wants the bare
  // record and not an envelope, so the player data is a seed by itself too.
  Seed("protocol", "player_data", playerData);

  Varnok3::PendingRequests pending;
  pending.PlayerId = "00000000-0000-0000-0000-000000000001";
  pending.Requests = {"buy:1", "buy:2"};
  const fs::path file = g_out / "pending_requests" / "two";
  // Save writes the file itself and does not go through Seed, so both directories are made by hand
  // here. The recording and the replay below need the same.
  fs::create_directories(file.parent_path());
  fs::create_directories(g_out / "work" / "pending_requests");
  if (!pending.Save(file.string())) return 1;
  // Plain text where a sealed list belongs, aimed at the target's branch for damaged files.
  Seed("pending_requests", "damaged", "not sealed at all");

  // Call sequences are bytes: a few of different lengths start the search.
  for (int n : {16, 64, 256}) {
    std::string bytes;
    // The low byte of i * 37 + n: for n = 16 the run starts 16, 53, 90 and wraps at i = 7, where
    // 275 becomes 19. As 37 is odd, 256 steps pass through every byte value once.
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>((i * 37 + n) & 0xff));
    Seed("api_calls", "calls_" + std::to_string(n), bytes);
  }
  Seed("content_catalogue", "content", Engine::ContentCatalogue::Generate(kContent.string()).ToJson());

  // These assets are already seeds of content_document; here they start the target that loads its
  // input through a catalogue.
  for (const fs::path& f : ContentFiles(".", {".asset.json"})) Seed("data_asset", SeedName(f), Read(f));

  // Navigation data: the demo level's map (regions, roads and the areas
  // drawn from them) as a prefab, and a map given as polygons in place.
  {
    Engine::DataDocument level =
        Engine::DataDocument::Parse(Read(kContent / "scenes/level_demo.scene.json"), "level_demo");
    Engine::DataNode objects = level.Root().Get("objects");
    // The type is tested before AsString, so objects without a string name are passed over. Each
    // match writes to the same seed name, so the level should hold a single Map.
    for (size_t i = 0; i < objects.Size(); ++i)
      if (objects.At(i).Get("name").IsString() && objects.At(i).Get("name").AsString() == "Map")
        Seed("navigation_data", "level_demo_map", objects.At(i).Dump());
    // The ground is 20 by 12. The water strip from x 9 to 11 runs past both long edges (y -1 to
    // 13), cutting the ground in two, and the road from y 9 to 11 crosses it in a 2 by 2 square.
    // The other water area is a 4 by 4 pond with a 1 by 1 hole.
    Seed("navigation_data", "meadow",
         R"({"name": "Map", "components": [{"type": "NavigationData", "cellSize": 0.25, "areas": [)"
         R"({"area": "Ground", "polygons": [{"polygon": {"points": [[0, 0], [20, 0], [20, 12], [0, 12]]}}]},)"
         R"({"area": "Water", "polygons": [{"polygon": {"points": [[9, -1], [11, -1], [11, 13], [9, 13]]}},)"
         R"({"polygon": {"points": [[2, 2], [6, 2], [6, 6], [2, 6]]},)"
         R"( "holes": [{"points": [[3.5, 3.5], [4.5, 3.5], [4.5, 4.5], [3.5, 4.5]]}]}]},)"
         R"({"area": "Road", "polygons": [{"polygon": {"points": [[-1, 9], [21, 9], [21, 11], [-1, 11]]}}]}]}]})");
  }

  // A short session: a click, a drag, a key, a wheel turn, a resize.
  using Engine::InputEvent;
  using Engine::InputEventType;
  const fs::path recording = g_out / "input_recording" / "session";
  fs::create_directories(recording.parent_path());
  fs::create_directories(g_out / "work" / "input_recording");
  {
    Engine::InputRecorder rec(recording.string());
    InputEvent down{InputEventType::MouseDown};
    down.button = 0;
    down.x = 320;
    down.y = 180;
    InputEvent move{InputEventType::MouseMove};
    move.x = 400;
    move.y = 200;
    InputEvent up{InputEventType::MouseUp};
    up.x = 400;
    up.y = 200;
    InputEvent key{InputEventType::KeyDown};
    key.key = 32;
    InputEvent wheel{InputEventType::MouseWheel};
    wheel.wheelY = -1;
    InputEvent text{InputEventType::TextInput};
    // Holds a character outside ASCII, so the recording carries more than single-byte text.
    text.text = "hé";
    InputEvent resize{InputEventType::Resized};
    resize.width = 800;
    resize.height = 600;
    rec.WriteFrame(0, 1.0 / 60, std::vector<InputEvent>{down});
    rec.WriteFrame(1, 1.0 / 60, std::vector<InputEvent>{move, up});
    // Frame 2 is left out, so the numbering has a gap, and this frame lasts twice as long as the
    // two before it.
    rec.WriteFrame(3, 1.0 / 30, std::vector<InputEvent>{key, wheel, text, resize});
    // The recording is read back just below, so it has to be closed first.
    rec.Close();
  }
  const std::string session = Read(recording);

  App::ReplayHeader header;
  header.version = "0.1.0";
  header.scene = "scenes/battle";
  header.seed = 7;
  header.fixedStep = 0.02;
  header.frameDelta = 0.02;
  // One second at a step of 0.02 makes 50 steps, the number passed to End below.
  header.seconds = 1;
  header.hashEvery = 10;
  header.snapshotEvery = 2;
  header.settings = {"engine.fixedStep=0.02"};
  // The replay carries the whole recording as text, which gives the replay target a non-empty
  // input to parse as well.
  header.input = session;
  const fs::path replay = g_out / "replay_file" / "battle";
  fs::create_directories(replay.parent_path());
  fs::create_directories(g_out / "work" / "replay_file");
  {
    App::ReplayWriter writer(replay.string(), header);
    // The hashes are literals, not results of a simulation; the target only loads the file. They
    // stand at 10 and 20 to fit hashEvery.
    writer.Hash(10, 0x1234abcd5678ef00ull);
    writer.Hash(20, 0x0fedcba987654321ull);
    writer.End(50, R"({"battle":{"units":3}})");
  }

  std::printf("fuzz_seeds: seeds under %s\n", g_out.c_str());
  return 0;
}
