// Runs work in child processes at the same time and waits for all of them.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace nuvrel::testing {

// Forks one child per body; a child exits with its body's result. Returns a
// description of the first child that failed, or "" when all exited with 0.
inline std::string RunInChildren(const std::vector<std::function<int()>>& bodies) {
  std::vector<pid_t> children;
  for (const auto& body : bodies) {
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) _exit(body());
    children.push_back(pid);
  }
  std::string failure;
  for (std::size_t i = 0; i < children.size(); ++i) {
    int status = 0;
    if (waitpid(children[i], &status, 0) != children[i] || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      if (failure.empty()) failure = "child " + std::to_string(i) + " ended with status " + std::to_string(status);
    }
  }
  return failure;
}

}  // namespace nuvrel::testing
