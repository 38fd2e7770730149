#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files/tests/temp_windows.h"
#include "profile/profile.h"
#include "testsupport/process.h"

namespace {

using ProfileConcurrencyTest = nuvrel::testing::TempWindowsTest;

std::string Get(const char* app, const std::string& key, const char* file) {
  char buf[64];
  GetPrivateProfileStringA(app, key.c_str(), "<missing>", buf, sizeof buf, file);
  return buf;
}

// Each writer sets its own keys; every read-modify-write must see the others'.
void WriteKeys(const std::string& prefix, int count) {
  for (int i = 0; i < count; ++i) {
    std::string key = prefix + std::to_string(i);
    WritePrivateProfileStringA("shared", key.c_str(), key.c_str(), "shared.ini");
  }
}

TEST_F(ProfileConcurrencyTest, TwoThreadsWritingAtOnceLoseNothing) {
  std::thread a(WriteKeys, "a", 150);
  std::thread b(WriteKeys, "b", 150);
  a.join();
  b.join();
  for (const char* prefix : {"a", "b"})
    for (int i = 0; i < 150; ++i) {
      std::string key = prefix + std::to_string(i);
      ASSERT_EQ(Get("shared", key, "shared.ini"), key);
    }
}

TEST_F(ProfileConcurrencyTest, TwoProcessesWritingAtOnceLoseNothing) {
  auto writer = [](const char* prefix) { return [prefix] { return WriteKeys(prefix, 150), 0; }; };
  ASSERT_EQ(nuvrel::testsupport::RunInChildren({writer("p"), writer("q")}), "");
  for (const char* prefix : {"p", "q"})
    for (int i = 0; i < 150; ++i) {
      std::string key = prefix + std::to_string(i);
      ASSERT_EQ(Get("shared", key, "shared.ini"), key);
    }
}

// The whole file as it stands after the counter was last set to `counter`.
std::string StateText(int counter) {
  std::string text = "[padding]\r\n";
  for (int i = 0; i < 300; ++i) text += "key" + std::to_string(i) + "=some text that makes every write longer\r\n";
  text += "\r\n[state]\r\ncounter=" + std::to_string(counter) + "\r\n";
  return text;
}

using Clock = std::chrono::steady_clock;
constexpr std::chrono::milliseconds kHangGuard{30000};

TEST_F(ProfileConcurrencyTest, WriterKilledAtRandomMomentsLeavesACompleteFile) {
  std::string path = WinPath("killed.ini");
  WriteFile(path, StateText(0));
  std::mt19937 random(20261216);
  int last = 0;
  for (int round = 0; round < 25; ++round) {
    // The writer reports each completed write as a line.
    nuvrel::testsupport::Process writer(
        [last] {
          for (int i = last + 1;; ++i) {
            if (!WritePrivateProfileStringA("state", "counter", std::to_string(i).c_str(), "killed.ini")) return 1;
            const std::string report = std::to_string(i) + "\n";
            if (write(STDOUT_FILENO, report.data(), report.size()) != static_cast<ssize_t>(report.size())) return 2;
          }
        },
        nuvrel::testsupport::Process::Streams::kPipes);
    auto report = [&writer](std::chrono::milliseconds limit) {
      auto line = writer.ReadLine(limit);
      return line ? std::optional<int>(std::stoi(*line)) : std::nullopt;
    };
    int reports = std::uniform_int_distribution<int>(2, 40)(random);
    auto got = report(kHangGuard);
    ASSERT_TRUE(got);
    last = *got;
    auto first = Clock::now();
    for (int r = 1; r < reports; ++r) {
      got = report(kHangGuard);
      ASSERT_TRUE(got);
      last = *got;
    }
    // A kill right after a report would always land between two writes; a random
    // fraction of one write cycle later it lands anywhere inside one.
    auto cycle = (Clock::now() - first) / (reports - 1);
    auto until = Clock::now() + cycle * std::uniform_real_distribution<double>(0, 1)(random);
    while (Clock::now() < until) {
    }
    ASSERT_EQ(writer.Kill(), 128 + SIGKILL) << "the writer failed on its own";
    // Reports still in the pipe are writes that completed before the kill.
    while (auto more = report(std::chrono::milliseconds(0))) last = *more;

    std::string text = ReadFile(path);
    ASSERT_TRUE(text == StateText(last) || text == StateText(last + 1))
        << "round " << round << ", last reported " << last << ", file holds " << text.size() << " bytes";
    last = std::stoi(Get("state", "counter", "killed.ini"));
  }
  // What killed writers left behind goes with the next write.
  ASSERT_TRUE(WritePrivateProfileStringA("state", "counter", "done", "killed.ini"));
  for (const auto& entry : std::filesystem::directory_iterator(windir_))
    EXPECT_EQ(entry.path().filename(), "killed.ini") << "left behind";
}

}  // namespace
