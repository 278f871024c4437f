#pragma once
// Recording and replay of a session's input (format: docs/data-format.md,
// "Input recordings"). Frames count from the first frame recorded or
// replayed, so a recording replays the same way whenever it starts.
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.h"

namespace Varnok::Engine {

class InputRecorder {
 public:
  // Creates (or empties) the file; throws std::runtime_error naming it when
  // it cannot be written.
  explicit InputRecorder(const std::string& path);
  ~InputRecorder();
  InputRecorder(const InputRecorder&) = delete;
  InputRecorder& operator=(const InputRecorder&) = delete;

  // The frame's delta (written when it differs from the last one) and the
  // events applied in it, in order.
  void WriteFrame(int64_t frame, double frameDelta, std::span<const InputEvent> events);
  // Writes the end line; later frames are ignored. The destructor closes too.
  void Close();
  const std::string& Path() const { return path_; }
  int64_t FramesWritten() const { return lastFrame_ + 1; }

 private:
  void Line(const std::string& text);
  std::string path_;
  std::ofstream out_;
  std::string line_;  // the frame's lines, reused
  int64_t lastFrame_ = -1;
  double lastDelta_ = -1.0;
  bool closed_ = false;
};

class InputPlayback {
 public:
  // Throws ContentError naming the file and line for anything malformed.
  static std::shared_ptr<InputPlayback> Load(const std::string& path);
  static std::shared_ptr<InputPlayback> Parse(std::string_view text, const std::string& source);

  // The events of a frame, in the order they were recorded.
  std::span<const InputEvent> EventsFor(int64_t frame) const;
  // The delta the frame ran with when it was recorded.
  double FrameDelta(int64_t frame) const;
  // The frame count of the session: frames 0 .. Length() - 1 were recorded.
  int64_t Length() const { return length_; }
  // The window size when recording began (0 when not given).
  int Width() const { return width_; }
  int Height() const { return height_; }

 private:
  struct Frame {
    int64_t frame;
    size_t begin, end;  // into events_
  };
  struct Delta {
    int64_t frame;
    double delta;
  };
  std::vector<InputEvent> events_;
  std::vector<Frame> frames_;
  std::vector<Delta> deltas_;
  int64_t length_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace Varnok::Engine
