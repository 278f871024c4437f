/*
 * Checks how the rolling log picks its file and how the static Logger writes through it.
 * ChooseFile looks only at names, sizes and ages on disk, so the tests prepare files with chosen
 * sizes and write times and compare the result. Logged lines are buffered until Flush. The active
 * logger is process-wide, so the fixture shuts it down after every test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "logging/logger.h"
#include "logging/rolling_file_logger.h"
#include "tests/support/test_world.h"

namespace Varnok::Logging {
namespace {

namespace fs = std::filesystem;

class RollingFileTest : public Testing::TestWorld {
 protected:
  fs::path dir = TempDir() / "cache" / RollingFileLogger::kLogDir;

  RollingFileTest() { fs::create_directories(dir); }
  // Shutdown drops the shared logger while the directory still exists, and the next test starts
  // without one.
  ~RollingFileTest() override { Logger::Shutdown(); }

  // A log file of `size` bytes written `age` seconds ago.
  void MakeFile(const std::string& name, uintmax_t size, int age) {
    fs::path p = dir / name;
    std::ofstream(p).put('x');
    fs::resize_file(p, size);
    // The time is set last because writing and resizing would both set it to now.
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::seconds(age));
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

constexpr uintmax_t kFull = RollingFileLogger::kMaxFileSize;

TEST_F(RollingFileTest, ChoosesTheFileByAgeAndSize) {
  struct File {
    const char* name;
    uintmax_t size;
    int age;
  };
  struct Case {
    const char* what;
    std::vector<File> files;
    const char* chosen;
    bool truncate;
  };
  // The rows show three rules in order. The oldest file that is not full is used first. If all are
  // full and there are fewer than eight, the number of log files gives the new name, moved up
  // while that name is taken: with 1.log and 2.log the count is 2, 2.log exists, so 3.log is
  // chosen. With eight full files the oldest is emptied.
  const Case cases[] = {
      {"empty directory", {}, "0.log", false},
      {"three full files", {{"0.log", kFull, 30}, {"1.log", kFull, 20}, {"2.log", kFull, 10}}, "3.log", false},
      {"a file one byte below the limit", {{"0.log", kFull - 1, 5}}, "0.log", false},
      {"full newest, older not full", {{"0.log", 10, 50}, {"1.log", kFull, 5}}, "0.log", false},
      {"the oldest not-full file wins", {{"0.log", 10, 5}, {"1.log", 10, 50}, {"2.log", kFull, 60}}, "1.log", false},
      {"eight full files: the oldest is emptied",
       {{"0.log", kFull, 10}, {"1.log", kFull, 20}, {"2.log", kFull, 80}, {"3.log", kFull, 30}, {"4.log", kFull, 40},
        {"5.log", kFull, 50}, {"6.log", kFull, 60}, {"7.log", kFull, 70}},
       "2.log", true},
      {"the count names a full file: the next free number",
       {{"1.log", kFull, 20}, {"2.log", kFull, 10}}, "3.log", false},
      {"other files do not count", {{"0.log", kFull, 20}, {"notes.txt", 5, 50}}, "1.log", false},
  };
  for (const Case& c : cases) {
    // Each row starts from an empty directory, as files left from the row before would change the
    // choice.
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const File& f : c.files) MakeFile(f.name, f.size, f.age);
    RollingFileLogger::Choice choice = RollingFileLogger::ChooseFile(dir);
    EXPECT_EQ(choice.file.filename().string(), c.chosen) << c.what;
    EXPECT_EQ(choice.truncate, c.truncate) << c.what;
  }
}

TEST_F(RollingFileTest, AppendsLinesOnFlushAndEmptiesAReusedFile) {
  MakeFile("0.log", 0, 30);
  std::ofstream(dir / "0.log") << "earlier\n";
  {
    // Opening the file must not empty it. The scope closes this logger before the static one opens
    // the same file.
    RollingFileLogger logger(dir);
    EXPECT_EQ(logger.CurrentFile(), dir / "0.log");
  }
  Logger::Log("wave 1");
  Logger::Log("héros");
  EXPECT_EQ(Read(dir / "0.log"), "earlier\n");  // buffered
  Logger::Flush();
  EXPECT_EQ(Read(dir / "0.log"), "earlier\nwave 1\nhéros\n");
  // After Shutdown the next Log call has to choose a file again, this time among the full ones
  // made below.
  Logger::Shutdown();

  // Ages run down from 100 for 0.log, so 0.log is the oldest and the one to be reused.
  for (int i = 0; i < RollingFileLogger::kMaxFileCount; ++i) MakeFile(std::to_string(i) + ".log", kFull, 100 - i);
  Logger::Log("fresh");
  Logger::Flush();
  // Only the new line is left, so the old content was removed and not appended to.
  EXPECT_EQ(Read(dir / "0.log"), "fresh\n");
}

TEST_F(RollingFileTest, TheBaseLoggerOnlyComplains) {
  Logger::SetInstance(std::make_unique<Logger>());
  Logger::Log("lost");
  Logger::Flush();
  // The message itself does not appear; each call reports only that the method is unimplemented.
  EXPECT_EQ(log.Messages(Engine::LogLevel::Error),
            (std::vector<std::string>{"unimplemented log method", "unimplemented flush method"}));
}

TEST_F(RollingFileTest, AnUnwritableDirectoryIsReportedNotFatal) {
  fs::path blocked = TempDir() / "blocked";
  std::ofstream(blocked) << "a file where the directory should be";
  // The parent is a regular file, so the directory cannot be created. The constructor reports this
  // and leaves the logger closed.
  RollingFileLogger logger(blocked / "Logs");
  EXPECT_FALSE(logger.IsOpen());
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "rolling log: cannot open"));
}

}  // namespace
}  // namespace Varnok::Logging
