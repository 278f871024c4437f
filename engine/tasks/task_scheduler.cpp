/*
 * Drives coroutine tasks from a list of records. Start runs a new task up to its first wait; a
 * wait's await_suspend finds the scheduler through Current and stores in the running record what
 * to resume and when. ResumeDue then polls those records, resumes the due ones and sweeps out the
 * stopped ones. Stopping and finishing only set a flag, so apart from Clear, frames are destroyed
 * only in that sweep.
 */
#include "engine/tasks/task_scheduler.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/scene_object.h"

namespace Varnok::Engine {

TaskScheduler::~TaskScheduler() { Clear(); }

void TaskScheduler::Clear() {
  for (auto& r : tasks_)
    if (r->root) r->root.destroy();
  tasks_.clear();
}

// The scheduler takes the coroutine frame over from the Task. An empty Task yields a handle with
// id 0. A task that ends before its first wait still gets a real id, and its record stays listed
// until the next sweep.
TaskHandle TaskScheduler::Start(Behaviour* owner, Task task) {
  Task::Handle h = task.Release();
  if (!h) return {};
  auto rec = std::make_unique<Record>();
  rec->id = nextId_++;
  rec->owner = owner;
  rec->ownerRaw = owner;
  rec->root = h;
  Record& r = *rec;
  tasks_.push_back(std::move(rec));
  TaskHandle handle{r.id};
  Run(r, h);
  return handle;
}

// Resumes h, which may be a nested task's frame rather than the root. The outer values are
// restored because a running task can start another: if A starts B, A's next wait must land in A's
// record, not B's.
void TaskScheduler::Run(Record& r, std::coroutine_handle<> h) {
  Record* outerRunning = running_;
  TaskScheduler* outerCurrent = current_;
  running_ = &r;
  current_ = this;
  // Clears the old wait first, so it cannot fire again if the coroutine suspends without
  // registering a new one.
  r.kind = WaitKind::None;
  h.resume();
  running_ = outerRunning;
  current_ = outerCurrent;
  // Asks the root, not h: a nested task that ends passes control on to its parent, and only the
  // root's end finishes the record.
  if (r.root.done()) Finish(r);
}

// Reports an exception that escaped the root. One thrown in a nested task gets here too unless a
// parent catches it, as awaiting the task rethrows it.
void TaskScheduler::Finish(Record& r) {
  if (r.root.promise().error) {
    try {
      std::rethrow_exception(r.root.promise().error);
    } catch (const std::exception& e) {
      Behaviour* owner = r.owner.Get();
      Log::Error(fmt::format("task failed: {}", e.what()), owner ? owner->GetSceneObject() : nullptr);
    } catch (...) {
      Log::Error("task failed with an unknown exception");
    }
  }
  r.stopped = true;
}

void TaskScheduler::Wait(std::coroutine_handle<> h, WaitKind kind, int64_t frame, double time,
                         std::function<bool()> cond) {
  Record* r = running_;
  if (!r) {
    Log::Error("a task wait was awaited outside a running task");
    return;
  }
  // The innermost suspended coroutine, so a nested task picks up at its own wait.
  r->resumeAt = h;
  r->kind = kind;
  r->frame = frame;
  r->time = time;
  r->condition = std::move(cond);
}

// Only marks the record, since a task may stop itself and a running coroutine must not be
// destroyed. False for an unknown, finished or already stopped task.
bool TaskScheduler::Stop(TaskHandle handle) {
  for (auto& r : tasks_)
    if (r->id == handle.id && !r->stopped) {
      r->stopped = true;
      return true;
    }
  return false;
}

void TaskScheduler::StopAll(const Behaviour* owner) {
  for (auto& r : tasks_)
    if (r->ownerRaw == owner) r->stopped = true;
}

void TaskScheduler::ResumeDue() {
  // Tasks started during this pass are appended past count and are first polled on the next call.
  size_t count = tasks_.size();
  for (size_t i = 0; i < count && i < tasks_.size(); ++i) {
    Record& r = *tasks_[i];
    if (r.stopped || r.owner == nullptr) {
      r.stopped = true;
      continue;
    }
    bool due = false;
    switch (r.kind) {
      case WaitKind::None: due = false; break;
      case WaitKind::Frames: due = Time::FrameCount() >= r.frame; break;
      case WaitKind::GameTime: due = Time::IsDue(r.time, Time::GameTime()); break;
      case WaitKind::RealTime: due = Time::IsDue(r.time, Time::RealtimeSinceStartup()); break;
      case WaitKind::Condition:
        // A condition that throws ends its task, as an exception inside it would.
        try {
          due = r.condition && r.condition();
        } catch (const std::exception& e) {
          Behaviour* owner = r.owner.Get();
          Log::Error(fmt::format("task failed: {}", e.what()), owner ? owner->GetSceneObject() : nullptr);
          r.stopped = true;
        } catch (...) {
          Log::Error("task failed with an unknown exception");
          r.stopped = true;
        }
        break;
    }
    // Run may grow tasks_, but r stays valid because the vector holds pointers to heap records.
    if (due) Run(r, r.resumeAt);
  }
  // Drop finished and stopped tasks, keeping the start order of the rest.
  size_t out = 0;
  // Compacts in place: with A, stopped B and C, C moves to slot 1 and the size becomes 2.
  for (size_t i = 0; i < tasks_.size(); ++i) {
    if (tasks_[i]->stopped) {
      if (tasks_[i]->root) tasks_[i]->root.destroy();
    } else {
      tasks_[out++] = std::move(tasks_[i]);
    }
  }
  tasks_.resize(out);
}

void WaitFrames::await_suspend(std::coroutine_handle<> h) {
  // The target is an absolute frame: one frame awaited in frame 10 is due from frame 11.
  if (auto* s = TaskScheduler::Current())
    s->Wait(h, TaskScheduler::WaitKind::Frames, Time::FrameCount() + frames, 0, nullptr);
}
void WaitSeconds::await_suspend(std::coroutine_handle<> h) {
  if (auto* s = TaskScheduler::Current())
    s->Wait(h, TaskScheduler::WaitKind::GameTime, 0, Time::GameTime() + seconds, nullptr);
}
void WaitRealtime::await_suspend(std::coroutine_handle<> h) {
  if (auto* s = TaskScheduler::Current())
    s->Wait(h, TaskScheduler::WaitKind::RealTime, 0, Time::RealtimeSinceStartup() + seconds, nullptr);
}
void WaitUntil::await_suspend(std::coroutine_handle<> h) {
  // The record gets its own copy of the condition, polled once per ResumeDue.
  if (auto* s = TaskScheduler::Current()) s->Wait(h, TaskScheduler::WaitKind::Condition, 0, 0, condition);
}

}  // namespace Varnok::Engine
