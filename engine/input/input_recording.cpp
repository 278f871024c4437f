/*
 * Stores input as text with one JSON object per line and reads it back. The recorder writes a
 * header, then for each frame a line for a changed frame delta and one per event, and at Close an
 * end line that gives the length. Parse checks each line and builds three arrays: all events in
 * order, the range of them that belongs to each frame, and the delta changes. EventsFor and
 * FrameDelta find their frame in these by binary search, which relies on frame numbers that never
 * go back.
 */
#include "engine/input/input_recording.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine/core/error.h"
#include "engine/render/screen.h"

namespace Varnok::Engine {

namespace {
// The recorder puts both constants in the header and Parse refuses a file where either differs, so
// a change to the line layout needs a new version.
constexpr const char* kFormat = "varnok-input";
constexpr int kVersion = 1;

using Json = nlohmann::json;

// Finite numbers only: a JSON line cannot carry the others.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// One event line, written into `out` (kept between lines, so a steady
// recording allocates nothing for its numbers).
void WriteEvent(std::string& out, int64_t frame, const InputEvent& e) {
  auto to = std::back_inserter(out);
  // Doubled braces print as one. The object stays open here, the switch adds the members its type
  // needs, and the end of the function closes it:
  // {"frame":12,"type":"MouseDown","button":0,"x":3.5,"y":4.5}.
  fmt::format_to(to, R"({{"frame":{},"type":"{}")", frame, EnumName(e.type));
  switch (e.type) {
    case InputEventType::MouseDown:
    case InputEventType::MouseUp:
      fmt::format_to(to, R"(,"button":{})", e.button);
      [[fallthrough]];
    case InputEventType::MouseMove:
      fmt::format_to(to, R"(,"x":{},"y":{})", Finite(e.x), Finite(e.y));
      break;
    case InputEventType::MouseWheel:
      fmt::format_to(to, R"(,"wheelX":{},"wheelY":{})", Finite(e.wheelX), Finite(e.wheelY));
      break;
    case InputEventType::TouchDown:
    case InputEventType::TouchMove:
    case InputEventType::TouchUp:
      fmt::format_to(to, R"(,"fingerId":{},"x":{},"y":{})", e.fingerId, Finite(e.x), Finite(e.y));
      break;
    case InputEventType::KeyDown:
    case InputEventType::KeyUp:
      fmt::format_to(to, R"(,"key":{})", e.key);
      break;
    case InputEventType::TextInput:
      out += R"(,"text":)";
      // Dumping through the JSON library escapes quotes and line breaks, which keeps the event on
      // one line. Invalid UTF-8 is replaced, where the default handler would throw in the middle
      // of a frame.
      out += Json(e.text).dump(-1, ' ', false, Json::error_handler_t::replace);
      break;
    case InputEventType::Resized:
      fmt::format_to(to, R"(,"width":{},"height":{})", e.width, e.height);
      break;
    // Focus, pause, resume and quit carry nothing beyond their frame and type.
    default:
      break;
  }
  out += "}\n";
}

// Reads one line's members with errors that name the file and line.
class LineReader {
 public:
  // Keeps references only, so the parsed line and its location text must outlive the reader.
  LineReader(const Json& j, const std::string& where) : j_(j), where_(where) {}
  [[noreturn]] void Fail(const std::string& what) const { throw ContentError(fmt::format("{}: {}", where_, what)); }
  bool Has(const char* key) const { return j_.contains(key); }
  double Number(const char* key, double fallback) const {
    auto it = j_.find(key);
    // A missing member gives the fallback; only one that is present with the wrong type is an
    // error. Integer and Text work alike.
    if (it == j_.end()) return fallback;
    if (!it->is_number()) Fail(fmt::format("'{}' must be a number", key));
    double v = it->get<double>();
    if (!std::isfinite(v)) Fail(fmt::format("'{}' must be finite", key));
    return v;
  }
  int64_t Integer(const char* key, int64_t fallback) const {
    auto it = j_.find(key);
    if (it == j_.end()) return fallback;
    // A number written with a fraction part is refused even if its value is whole: 3 passes, 3.0
    // does not.
    if (!it->is_number_integer()) Fail(fmt::format("'{}' must be a whole number", key));
    return it->get<int64_t>();
  }
  std::string Text(const char* key) const {
    auto it = j_.find(key);
    if (it == j_.end()) return {};
    if (!it->is_string()) Fail(fmt::format("'{}' must be a string", key));
    return it->get<std::string>();
  }

 private:
  const Json& j_;
  const std::string& where_;
};

InputEventType ParseType(const LineReader& r, const std::string& name) {
  for (const EnumEntry& e : EnumEntries<InputEventType>())
    if (e.name == name) return static_cast<InputEventType>(e.value);
  // Fail never returns, so no value is needed after the loop.
  r.Fail(fmt::format("unknown event type '{}'", name));
}

int32_t ToInt32(const LineReader& r, const char* key, int64_t v) {
  // Checked before the cast, which would otherwise turn 3000000000 into a different number without
  // notice.
  if (v < INT32_MIN || v > INT32_MAX) r.Fail(fmt::format("'{}' is out of range", key));
  return static_cast<int32_t>(v);
}
}  // namespace

// ---- recorder ----

InputRecorder::InputRecorder(const std::string& path) : path_(path), out_(path, std::ios::binary | std::ios::trunc) {
  if (!out_) throw std::runtime_error(fmt::format("cannot write the input recording '{}'", path));
  // The screen size goes along because positions are in pixels; Input::SetPlayback sets the same
  // size again.
  Json header{{"format", kFormat}, {"version", kVersion}, {"width", Screen::Width()}, {"height", Screen::Height()}};
  Line(header.dump());
  // Flushed at once, so even a session that ends before its first event leaves a file that Parse
  // accepts.
  out_.flush();
}

InputRecorder::~InputRecorder() { Close(); }

void InputRecorder::Line(const std::string& text) {
  out_ << text << '\n';
}

void InputRecorder::WriteFrame(int64_t frame, double frameDelta, std::span<const InputEvent> events) {
  // Frame numbers must rise: a repeated or earlier one is dropped, since Parse rejects a file
  // whose frames go back.
  if (closed_ || frame <= lastFrame_) return;
  lastFrame_ = frame;
  line_.clear();
  // Only changes are written. If 0.02 was written last and frames 5, 6 and 7 take 0.02, 0.02 and
  // 0.05, only frame 7 gets a line.
  if (frameDelta != lastDelta_) {
    lastDelta_ = frameDelta;
    fmt::format_to(std::back_inserter(line_), "{{\"frame\":{},\"frameDelta\":{}}}\n", frame,
                   std::isfinite(frameDelta) ? frameDelta : 0.0);
  }
  for (const InputEvent& e : events) WriteEvent(line_, frame, e);
  // A quiet frame leaves no line, but lastFrame_ has already moved on, so the end line still
  // counts it.
  if (line_.empty()) return;
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  // A session that ends abruptly keeps what it recorded.
  if (!events.empty()) out_.flush();
}

void InputRecorder::Close() {
  // The destructor calls this again after an explicit Close, and a second end line would make the
  // file unreadable.
  if (closed_) return;
  closed_ = true;
  // One past the last frame is the length: frames 0 to 9 end with 10.
  Line(Json{{"frame", lastFrame_ + 1}, {"end", true}}.dump());
  out_.flush();
  out_.close();
}

// ---- playback ----

std::shared_ptr<InputPlayback> InputPlayback::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ContentError(fmt::format("cannot read the input recording '{}'", path));
  std::ostringstream text;
  text << in.rdbuf();
  // The path serves as the source name in the error messages.
  return Parse(text.str(), path);
}

std::shared_ptr<InputPlayback> InputPlayback::Parse(std::string_view text, const std::string& source) {
  auto playback = std::make_shared<InputPlayback>();
  InputPlayback& p = *playback;
  size_t lineNo = 0, pos = 0;
  bool sawHeader = false, sawEnd = false;
  int64_t lastFrame = -1;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    // The last line may lack its line break; it then runs to the end of the text.
    std::string_view line = text.substr(pos, eol == std::string_view::npos ? std::string_view::npos : eol - pos);
    pos = eol == std::string_view::npos ? text.size() : eol + 1;
    // Blank lines are counted before they are skipped, so the numbers in errors match what an
    // editor shows.
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    const std::string where = fmt::format("{} line {}", source, lineNo);
    // With exceptions off, a syntax error comes back as a discarded value and is reported below
    // with its line.
    Json j = Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw ContentError(where + ": not a JSON object");
    LineReader r(j, where);
    if (!sawHeader) {
      if (r.Text("format") != kFormat)
        r.Fail(fmt::format("not an input recording (the first line must have \"format\": \"{}\")", kFormat));
      int64_t version = r.Integer("version", 0);
      if (version != kVersion) r.Fail(fmt::format("version {} is not supported (this build reads {})", version, kVersion));
      // A header without a size gives 0, and SetPlayback then leaves the screen alone.
      p.width_ = ToInt32(r, "width", r.Integer("width", 0));
      p.height_ = ToInt32(r, "height", r.Integer("height", 0));
      if (p.width_ < 0 || p.height_ < 0) r.Fail("'width' and 'height' must not be negative");
      sawHeader = true;
      continue;
    }
    if (sawEnd) r.Fail("nothing may follow the end line");
    if (!r.Has("frame")) r.Fail("'frame' is missing");
    int64_t frame = r.Integer("frame", 0);
    if (frame < 0) r.Fail("'frame' must not be negative");
    // An equal number is fine, as a frame may have a delta line and several events.
    if (frame < lastFrame) r.Fail(fmt::format("frame {} comes after frame {}: frames must not go back", frame, lastFrame));
    lastFrame = frame;
    if (r.Has("end")) {
      p.length_ = frame;
      sawEnd = true;
      continue;
    }
    // A line with a delta is only that: any event members on it are not read.
    if (r.Has("frameDelta")) {
      double d = r.Number("frameDelta", 0);
      if (d < 0) r.Fail("'frameDelta' must not be negative");
      p.deltas_.push_back({frame, d});
      continue;
    }
    if (!r.Has("type")) r.Fail("'type' is missing");
    InputEvent e{ParseType(r, r.Text("type"))};
    // Members are read whatever the type is; those the line lacks keep the defaults of InputEvent.
    e.button = ToInt32(r, "button", r.Integer("button", 0));
    e.fingerId = r.Integer("fingerId", 0);
    e.x = static_cast<float>(r.Number("x", 0));
    e.y = static_cast<float>(r.Number("y", 0));
    e.wheelX = static_cast<float>(r.Number("wheelX", 0));
    e.wheelY = static_cast<float>(r.Number("wheelY", 0));
    e.key = ToInt32(r, "key", r.Integer("key", 0));
    e.width = ToInt32(r, "width", r.Integer("width", 0));
    e.height = ToInt32(r, "height", r.Integer("height", 0));
    e.text = r.Text("text");
    if ((e.type == InputEventType::MouseDown || e.type == InputEventType::MouseUp) && (e.button < 0 || e.button > 7))
      r.Fail(fmt::format("mouse button {} is out of range (0 to 7)", e.button));
    // Frames without events get no entry. Two events in frame 3 and one in frame 7 give the ranges
    // 0 to 2 and 2 to 3, with the end exclusive.
    if (p.frames_.empty() || p.frames_.back().frame != frame) p.frames_.push_back({frame, p.events_.size(), p.events_.size()});
    p.events_.push_back(std::move(e));
    p.frames_.back().end = p.events_.size();
  }
  if (!sawHeader) throw ContentError(fmt::format("{}: empty, not an input recording", source));
  // A recording cut short (the session crashed) still replays what it has.
  if (!sawEnd) p.length_ = lastFrame + 1;
  return playback;
}

std::span<const InputEvent> InputPlayback::EventsFor(int64_t frame) const {
  auto it = std::lower_bound(frames_.begin(), frames_.end(), frame, [](const Frame& f, int64_t v) { return f.frame < v; });
  // lower_bound stops at the first frame not below the wanted one, which may be a later frame,
  // hence the second test. The span points into events_, so it is valid only while the playback
  // lives.
  if (it == frames_.end() || it->frame != frame) return {};
  return std::span<const InputEvent>(events_.data() + it->begin, it->end - it->begin);
}

double InputPlayback::FrameDelta(int64_t frame) const {
  // Finds the first change after the frame; the one before it is in force. With changes at frame 0
  // (0.02) and frame 40 (0.05), frame 39 gives 0.02 and frame 40 gives 0.05. Frames past the last
  // change keep its value, and those before the first give 0.
  auto it = std::upper_bound(deltas_.begin(), deltas_.end(), frame, [](int64_t v, const Delta& d) { return v < d.frame; });
  if (it == deltas_.begin()) return 0.0;
  return std::prev(it)->delta;
}

}  // namespace Varnok::Engine
