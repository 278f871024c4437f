/*
 * Turns a run into a text record and back. ReplayWriter writes a header line at once, hash and
 * snapshot lines as the run proceeds, and an end line; Replay::Load sorts such lines back into a
 * header, hashes, snapshots and a summary. Apart from the format key, each side spells out the
 * JSON keys itself, so both must change together. The digest functions supply the values by which
 * a header identifies the content and the program.
 */
#include "app/replay_file.h"

#include <algorithm>
#include <filesystem>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/error.h"
#include "app/json_text.h"
#include "engine/core/sha256.h"
#include "engine/core/type_info.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace Varnok::App {
namespace {

using nlohmann::ordered_json;
constexpr const char* kFormatKey = "varnok replay";
constexpr int kFormat = 1;

// Stricter than std::stoull, which would also take a sign, leading blanks or fewer digits. Exactly
// 16 lower-case digits pass, as the writer's {:016x} produces them: 255 is "00000000000000ff".
// get_ref throws when the value is not a string.
uint64_t ParseHex(const ordered_json& j) {
  const std::string& s = j.get_ref<const std::string&>();
  if (s.size() != 16 || s.find_first_not_of("0123456789abcdef") != std::string::npos)
    throw std::invalid_argument("a hash is 16 hexadecimal digits, got '" + s + "'");
  return std::stoull(s, nullptr, 16);
}

}  // namespace

std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Engine::ContentError("cannot read '" + path + "'");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Hashes a sorted list of file names and file digests, so renaming a file changes the result just
// as editing it does. A file without a digest is listed as "unreadable" and does not stop the
// walk.
std::string ContentDigest(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::pair<std::string, std::string>> files;
  std::error_code ec;
  // A failed step sets ec and leaves the loop, so the check after it tells a complete walk from
  // one cut short.
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    // The catalogue lists the other files' digests: it adds nothing.
    if (it->path().filename() == "ContentCatalogue.json") continue;
    auto digest = Engine::Sha256HexOfFile(it->path().string());
    // Names are relative to dir and use forward slashes, so the digest does not depend on where
    // the directory lies.
    files.emplace_back(fs::relative(it->path(), dir).generic_string(), digest.value_or("unreadable"));
  }
  if (ec) throw Engine::ContentError(fmt::format("cannot read the content directory '{}': {}", dir, ec.message()));
  // Directories are walked in no specified order; unsorted, equal content could give different
  // digests.
  std::sort(files.begin(), files.end());
  std::string list;
  for (const auto& [name, digest] : files) list += name + '\0' + digest + '\n';
  return Engine::Sha256Hex(list);
}

// /proc/self/exe is Linux's link to the running executable. Where it cannot be hashed the result
// is "unknown", and a recording still goes ahead.
std::string BuildDigest() { return Engine::Sha256HexOfFile("/proc/self/exe").value_or("unknown"); }

ReplayWriter::ReplayWriter(const std::string& path, const ReplayHeader& h) : path_(path), out_(path, std::ios::trunc) {
  if (!out_) throw std::runtime_error("cannot write the replay file '" + path + "'");
  ordered_json j;
  j[kFormatKey] = kFormat;
  j["version"] = h.version;
  j["build"] = h.build;
  j["scene"] = h.scene;
  j["content"] = h.contentDigest;
  j["seed"] = h.seed;
  j["fixedStep"] = h.fixedStep;
  j["frameDelta"] = h.frameDelta;
  j["seconds"] = h.seconds;
  j["hashEvery"] = h.hashEvery;
  j["snapshotEvery"] = h.snapshotEvery;
  j["settings"] = h.settings;
  // Left out when empty; Load then keeps the field's empty default.
  if (!h.input.empty()) j["input"] = h.input;
  Line(j.dump());
}

void ReplayWriter::Hash(long long step, uint64_t hash) {
  // Formatted on the stack: recording allocates nothing per step.
  char line[80];
  // The returned size is the untruncated length, so the buffer must hold the longest line: 20
  // fixed characters, at most 20 for the step and 16 for the hash make 56 of the 80.
  auto end = fmt::format_to_n(line, sizeof line, "{{\"step\":{},\"hash\":\"{:016x}\"}}\n", step, hash);
  out_.write(line, static_cast<std::streamsize>(end.size));
}

// Each behaviour becomes an array of instance id, path, type name and hash, the positions 0 to 3
// that Load reads. One without a scene object gets id 0 and an empty path.
void ReplayWriter::Snapshot(long long step, const Engine::Engine& engine) {
  line_.clear();
  fmt::format_to(std::back_inserter(line_), "{{\"step\":{},\"objects\":[", step);
  bool first = true;
  engine.ForEachHashed([this, &first](const Engine::Behaviour& b, uint64_t hash) {
    const Engine::SceneObject* o = b.GetSceneObject();
    fmt::format_to(std::back_inserter(line_), "{}[{},\"", first ? "" : ",", o ? o->GetInstanceID() : 0);
    first = false;
    // The object's path from its root, as Transform::GetPath writes it.
    const Engine::Transform* chain[64];
    size_t depth = 0;
    // Climbs from the object to its root, so the loop below runs backwards: a chain of gun,
    // turret, base is written base/turret/gun. The climb stops at 64 levels, the size of the
    // array; a deeper object's path lacks its topmost names.
    for (const Engine::Transform* t = o ? &o->GetTransform() : nullptr; t && depth < 64; t = t->GetParent()) chain[depth++] = t;
    for (size_t i = depth; i-- > 0;) {
      AppendJsonEscaped(line_, chain[i]->GetSceneObject()->GetName());
      if (i > 0) line_.push_back('/');
    }
    fmt::format_to(std::back_inserter(line_), "\",\"{}\",\"{:016x}\"]", b.GetType().name, hash);
  });
  line_.append(std::string_view("]}\n"));
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

void ReplayWriter::End(long long steps, const std::string& summaryJson) {
  ordered_json j;
  j["end"] = steps;
  // Parsed so that the summary is nested as an object, not as a quoted string; text that is not
  // JSON throws.
  j["summary"] = ordered_json::parse(summaryJson);
  Line(j.dump());
  // A stream keeps its failed state, so this one check after the flush also reports a write that
  // failed in Hash or Snapshot.
  out_.flush();
  if (!out_) throw std::runtime_error("cannot write the replay file '" + path_ + "'");
}

void ReplayWriter::Line(const std::string& text) { out_ << text << '\n'; }

Replay Replay::Load(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw Engine::ContentError("cannot read the replay file '" + path + "'");
  Replay r;
  std::string line;
  int number = 0;
  try {
    while (std::getline(in, line)) {
      // Blank lines count too, so that the number in an error message is the line's real place in
      // the file.
      ++number;
      if (line.empty()) continue;
      ordered_json j = ordered_json::parse(line);
      if (number == 1) {
        if (!j.contains(kFormatKey)) throw std::invalid_argument("not a replay (no \"varnok replay\" key)");
        // Checked before the other keys are read, so that a file of another format is refused as
        // such and not for a key it lacks.
        if (j.at(kFormatKey).get<int>() != kFormat)
          throw std::invalid_argument(fmt::format("replay format {} is not known here (this build reads {})",
                                                  j.at(kFormatKey).dump(), kFormat));
        ReplayHeader& h = r.header;
        h.version = j.at("version").get<std::string>();
        h.build = j.at("build").get<std::string>();
        h.scene = j.at("scene").get<std::string>();
        h.contentDigest = j.at("content").get<std::string>();
        h.seed = j.at("seed").get<long long>();
        h.fixedStep = j.at("fixedStep").get<double>();
        h.frameDelta = j.at("frameDelta").get<double>();
        h.seconds = j.at("seconds").get<double>();
        h.hashEvery = j.at("hashEvery").get<long long>();
        h.snapshotEvery = j.at("snapshotEvery").get<long long>();
        h.settings = j.at("settings").get<std::vector<std::string>>();
        if (j.contains("input")) h.input = j.at("input").get<std::string>();
        if (h.hashEvery <= 0) throw std::invalid_argument("hashEvery must be positive");
      } else if (j.contains("hash")) {
        r.hashes.emplace_back(j.at("step").get<long long>(), ParseHex(j.at("hash")));
      } else if (j.contains("objects")) {
        WorldSnapshot s;
        s.step = j.at("step").get<long long>();
        for (const auto& o : j.at("objects"))
          s.objects.push_back({o.at(0).get<int32_t>(), o.at(1).get<std::string>(), o.at(2).get<std::string>(), ParseHex(o.at(3))});
        r.snapshots.push_back(std::move(s));
      } else if (j.contains("end")) {
        r.endStep = j.at("end").get<long long>();
        // Turned back into text, the form in which End was given it.
        r.summary = j.at("summary").dump();
      } else {
        throw std::invalid_argument("a line that is neither a hash, a snapshot nor the end");
      }
    }
  } catch (const std::exception& e) {
    // Gives errors of the JSON library and those thrown above one type, with the place in front,
    // as in "run.replay:12: ...".
    throw Engine::ContentError(fmt::format("{}:{}: {}", path, number, e.what()));
  }
  // No line was read at all; without this check an empty file would load as a replay with a
  // default header.
  if (number == 0) throw Engine::ContentError("the replay file '" + path + "' is empty");
  return r;
}

}  // namespace Varnok::App
