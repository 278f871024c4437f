/*
 * Declares the scheduler that owns started tasks, each in a heap record pairing the coroutine with
 * its owner and its current wait. The wait types are friends so that their await_suspend can file
 * a wait through the private Wait.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/ref.h"
#include "engine/tasks/task.h"

namespace Varnok::Engine {

class Behaviour;

class TaskScheduler {
 public:
  ~TaskScheduler();
  TaskHandle Start(Behaviour* owner, Task task);
  bool Stop(TaskHandle handle);
  void StopAll(const Behaviour* owner);
  // Resumes every task whose wait is over; called once a frame after Update.
  void ResumeDue();
  // Includes finished and stopped tasks that the next ResumeDue has yet to drop.
  size_t Count() const { return tasks_.size(); }
  void Clear();

  // The scheduler whose task is running (set while resuming).
  static TaskScheduler* Current() { return current_; }

 private:
  friend struct WaitFrames;
  friend struct WaitSeconds;
  friend struct WaitRealtime;
  friend struct WaitUntil;

  enum class WaitKind { None, Frames, GameTime, RealTime, Condition };
  struct Record {
    uint64_t id;
    Ref<Behaviour> owner;
    // Compared by address only in StopAll, never dereferenced; owner is the one to read through.
    const Behaviour* ownerRaw;
    // The outermost frame, owned by the record; resumeAt may point into a nested task and is not
    // owned.
    Task::Handle root;
    std::coroutine_handle<> resumeAt;
    WaitKind kind = WaitKind::None;
    int64_t frame = 0;
    double time = 0;
    std::function<bool()> condition;
    bool stopped = false;

    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { BlockPool::Free(p, size); }
  };

  void Run(Record& r, std::coroutine_handle<> h);
  void Finish(Record& r);
  void Wait(std::coroutine_handle<> h, WaitKind kind, int64_t frame, double time, std::function<bool()> cond);

  std::vector<std::unique_ptr<Record>> tasks_;
  Record* running_ = nullptr;
  // Starts at 1 because id 0 means an empty TaskHandle.
  uint64_t nextId_ = 1;
  static inline TaskScheduler* current_ = nullptr;
};

}  // namespace Varnok::Engine
