// A fresh Windows directory and runtime directory per test, so that tests can
// run in parallel without seeing each other's files, registry or locks.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace nuvrel::testing {

class TempWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/nuvrel-h1-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    root_ = tmpl;
    windir_ = root_ + "/WINDOWS";
    std::filesystem::create_directories(windir_);
    setenv("WINDIR", windir_.c_str(), 1);
    setenv("NUVREL_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
  }

  void TearDown() override {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Read-only folders made by a test would stop the removal otherwise.
    for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->is_directory(ec) && !it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(root_, ec);
    unsetenv("WINDIR");
    unsetenv("NUVREL_RUNTIME_DIR");
  }

  std::string WinPath(const std::string& name) const { return windir_ + "/" + name; }

  void WriteFile(const std::string& path, const std::string& contents) const {
    std::ofstream(path, std::ios::binary) << contents;
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string root_;
  std::string windir_;
};

}  // namespace nuvrel::testing
