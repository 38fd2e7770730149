#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "files/tests/processes.h"
#include "files/tests/temp_windows.h"
#include "profile/profile.h"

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
  ASSERT_EQ(nuvrel::testing::RunInChildren({writer("p"), writer("q")}), "");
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

TEST_F(ProfileConcurrencyTest, WriterKilledAtRandomMomentsLeavesACompleteFile) {
  std::string path = WinPath("killed.ini");
  WriteFile(path, StateText(0));
  std::mt19937 random(20261216);
  int last = 0;
  for (int round = 0; round < 25; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      for (int i = last + 1;; ++i) {
        if (!WritePrivateProfileStringA("state", "counter", std::to_string(i).c_str(), "killed.ini")) _exit(1);
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(2);
      }
    }
    close(fds[1]);
    int reports = std::uniform_int_distribution<int>(2, 40)(random);
    ASSERT_EQ(read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    auto first = Clock::now();
    for (int r = 1; r < reports; ++r) ASSERT_EQ(read(fds[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
    // A kill right after a report would always land between two writes; a random
    // fraction of one write cycle later it lands anywhere inside one.
    auto cycle = (Clock::now() - first) / (reports - 1);
    auto until = Clock::now() + cycle * std::uniform_real_distribution<double>(0, 1)(random);
    while (Clock::now() < until) {
    }
    kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer failed on its own";
    // Reports still in the pipe are writes that completed before the kill.
    int more;
    while (read(fds[0], &more, sizeof more) == static_cast<ssize_t>(sizeof more)) last = more;
    close(fds[0]);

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
