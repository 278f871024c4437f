#pragma once
// The summary of a headless run, printed as text or as one JSON object.
// Subsystems add sections through SimObserver (one source file each in app/).
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Varnok::App {

class SimReport {
 public:
  void Add(std::string key, double value);
  void Add(std::string key, long long value);
  void Add(std::string key, std::string value);
  // A nested section, kept in insertion order.
  SimReport& Section(std::string key);
  // A whole-number entry at the top level; fallback when there is none.
  long long GetInt(const std::string& key, long long fallback = 0) const;

  std::string Text(int indent = 0) const;
  std::string Json() const;

 private:
  struct Entry {
    std::string key;
    std::variant<double, long long, std::string, std::shared_ptr<SimReport>> value;
  };
  std::vector<Entry> entries_;
};

// Watches a run: made after the scene is loaded, asked for its section at the end.
class SimObserver {
 public:
  virtual ~SimObserver() = default;
  virtual void OnSceneLoaded() {}
  // After every frame of the run.
  virtual void OnFrame() {}
  // When the steady part of the run begins (--warm-up), before that frame.
  virtual void OnWarmedUp() {}
  // A run may end before its time is up (a level that is won or lost).
  virtual bool Finished() const { return false; }
  virtual void Report(SimReport& report) = 0;
};

// Where each observer's figures go in the summary: observers are made and
// report in this order (equal orders: in the order they registered). A new
// concern takes a value of its own; sections shared by several observers
// ("battle") keep their keys in the order the observers report.
struct SimObserverOrder {
  static constexpr int kBattle = 100;      // counts, deaths, damage by team
  static constexpr int kTowerKills = 110;  // kills per tower
  static constexpr int kTroops = 120;      // barracks: troops deployed, respawned, rally moves
  static constexpr int kTemplates = 130;   // figures per unit template
  static constexpr int kLevel = 200;       // what a level script reports
  static constexpr int kFailures = 900;    // contained exceptions and script errors
  static constexpr int kLast = 1000;
};

struct SimObserverFactory {
  using Make = std::function<std::unique_ptr<SimObserver>()>;
  SimObserverFactory(int order, Make make);
  explicit SimObserverFactory(Make make) : SimObserverFactory(SimObserverOrder::kLast, std::move(make)) {}
  // Every registered factory, by order.
  static std::vector<Make> All();
};

}  // namespace Varnok::App
