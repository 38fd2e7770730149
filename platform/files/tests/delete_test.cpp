/*
 * Checks what DeleteFileA does to different kinds of directory entries, and how a LoadedModule
 * keeps its file from being deleted. The table-driven test builds one entry per case, deletes it
 * and compares the result, the last error and what is left on disk. The module tests then follow
 * the hold through moves, an explicit unload, a second process and a rewrite of the file;
 * HoldInChild supplies that second process. The last test reads the trace lines that deletions
 * leave.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/tests/temp_windows.h"
#include "files/tests/trace_capture.h"
#include "testsupport/process.h"

namespace {

using nuvrel::files::LoadedModule;
using nuvrel::testing::TempWindowsTest;

// lstat sees the link itself; with stat, a dangling link would look deleted while it was still
// there.
bool Exists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

enum class Entry { file, readOnlyFile, folder, missing, missingFolder, linkToFile, linkToFolder, danglingLink, module, linkToModule };

// `error` is compared only when `result` is FALSE. `entryRemains` describes the disk after the
// call, so it is also false for entries that were never there. `behaviour` becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct DeleteCase {
  const char* behaviour;
  Entry entry;
  BOOL result;
  LONG error;
  bool entryRemains;
};

const DeleteCase kDeleteCases[] = {
    {"DeletesAFile", Entry::file, TRUE, ERROR_SUCCESS, false},
    {"ReadOnlyFileIsAccessDenied", Entry::readOnlyFile, FALSE, ERROR_ACCESS_DENIED, true},
    {"FolderIsAccessDenied", Entry::folder, FALSE, ERROR_ACCESS_DENIED, true},
    {"MissingFileIsFileNotFound", Entry::missing, FALSE, ERROR_FILE_NOT_FOUND, false},
    {"MissingFolderIsPathNotFound", Entry::missingFolder, FALSE, ERROR_PATH_NOT_FOUND, false},
    {"LinkToAFileDeletesOnlyTheLink", Entry::linkToFile, TRUE, ERROR_SUCCESS, false},
    {"LinkToAFolderDeletesOnlyTheLink", Entry::linkToFolder, TRUE, ERROR_SUCCESS, false},
    {"DanglingLinkIsDeleted", Entry::danglingLink, TRUE, ERROR_SUCCESS, false},
    {"ModuleLoadedHereIsASharingViolation", Entry::module, FALSE, ERROR_SHARING_VIOLATION, true},
    // The module was loaded through the link: the link stays while it is held.
    {"LinkToALoadedModuleIsASharingViolation", Entry::linkToModule, FALSE, ERROR_SHARING_VIOLATION, true},
};

class DeleteFileTest : public TempWindowsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteFileTest, FollowsWindowsRules) {
  const DeleteCase& c = GetParam();
  std::string entry = WinPath("entry");
  std::string target = WinPath("target");
  // Declared outside the switch so that a module loaded in a case is still held when DeleteFileA
  // runs; in the other cases it stays empty and locks nothing.
  LoadedModule module;
  switch (c.entry) {
    case Entry::file:
      WriteFile(entry, "x");
      break;
    case Entry::readOnlyFile:
      WriteFile(entry, "x");
      // Clears the owner's write bit. A plain unlink would still succeed, since POSIX looks at the
      // folder's permissions, so the refusal has to come from DeleteFileA's own check.
      chmod(entry.c_str(), 0444);
      break;
    case Entry::folder:
      mkdir(entry.c_str(), 0755);
      break;
    case Entry::missing:
      break;
    case Entry::missingFolder:
      // `entry` itself is changed, so the later look at the disk uses the same path as the
      // deletion.
      entry = WinPath("nofolder/entry");
      break;
    case Entry::linkToFile:
      WriteFile(target, "x");
      ASSERT_EQ(symlink(target.c_str(), entry.c_str()), 0);
      break;
    case Entry::linkToFolder:
      mkdir(target.c_str(), 0755);
      ASSERT_EQ(symlink(target.c_str(), entry.c_str()), 0);
      break;
    case Entry::danglingLink:
      // Nothing creates `target` in this case, which leaves the link dangling.
      ASSERT_EQ(symlink(target.c_str(), entry.c_str()), 0);
      break;
    case Entry::module:
      WriteFile(entry, "x");
      // The temporary's descriptors move into `module`; its destructor then finds -1 and releases
      // nothing.
      module = LoadedModule(entry);
      ASSERT_TRUE(module.loaded());
      break;
    case Entry::linkToModule:
      WriteFile(target, "x");
      ASSERT_EQ(symlink(target.c_str(), entry.c_str()), 0);
      module = LoadedModule(entry);
      ASSERT_TRUE(module.loaded());
      break;
  }
  // Cleared so that an error left by the setup cannot pass for the one expected.
  SetLastError(0);
  EXPECT_EQ(DeleteFileA(entry.c_str()), c.result);
  if (!c.result) {
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(c.error));
  }
  EXPECT_EQ(Exists(entry), c.entryRemains);
  // The dangling link is left out, as its target never existed.
  if (c.entry == Entry::linkToFile || c.entry == Entry::linkToFolder || c.entry == Entry::linkToModule) {
    EXPECT_TRUE(Exists(target)) << "link followed";
  }
}

// The lambda names each case after its `behaviour`, so a failure shows the rule instead of an
// index.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteFileTest, ::testing::ValuesIn(kDeleteCases),
                         [](const auto& info) { return std::string(info.param.behaviour); });

using LoadedModuleTest = TempWindowsTest;

// Three spellings meet here: the disk has NUVREL.DRV, loading asks for Nuvrel.DRV and deletion for
// nuvrel.drv. path() must give the spelling on disk, and the deletion must still run into the
// lock.
TEST_F(LoadedModuleTest, WindowsPathFindsTheFileWithoutRegardToCase) {
  std::string sys = WinPath("system");
  mkdir(sys.c_str(), 0755);
  WriteFile(sys + "/NUVREL.DRV", "driver");
  LoadedModule module("C:\\WINDOWS\\SYSTEM\\Nuvrel.DRV");
  ASSERT_TRUE(module.loaded());
  EXPECT_EQ(module.path(), sys + "/NUVREL.DRV");
  EXPECT_FALSE(DeleteFileA("C:\\WINDOWS\\system\\nuvrel.drv"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
}

// Each move swaps the source's descriptors for -1, so one object at a time owns the locks.
// Deletion is tried after both kinds of move, construction and assignment, and succeeds only once
// Unload has closed them, with `third` still alive.
TEST_F(LoadedModuleTest, HoldsTheFileUntilUnloadedAndMovesWithItsOwner) {
  std::string path = WinPath("Nuvrel.DRV");
  WriteFile(path, "driver");
  LoadedModule first(path);
  LoadedModule second = std::move(first);
  EXPECT_FALSE(first.loaded());  // NOLINT(bugprone-use-after-move): moved-from state is specified
  ASSERT_TRUE(second.loaded());
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  LoadedModule third;
  third = std::move(second);
  EXPECT_FALSE(DeleteFileA(path.c_str()));
  third.Unload();
  EXPECT_TRUE(DeleteFileA(path.c_str()));
}

TEST_F(LoadedModuleTest, MissingModuleOrFolderDoesNotLoad) {
  LoadedModule missing(WinPath("absent.drv"));
  EXPECT_FALSE(missing.loaded());
  EXPECT_EQ(missing.error(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A folder can be opened for reading, so this failure comes from the check for a regular file,
  // not from open.
  LoadedModule folder(windir_);
  EXPECT_FALSE(folder.loaded());
  EXPECT_EQ(folder.error(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

// The child loads the module, says so, and keeps it until told to go (a
// line on its input) or killed; none when it could not load it.
std::unique_ptr<nuvrel::testsupport::Process> HoldInChild(const std::string& path) {
  // "y" is sent only after loading, so the parent goes on with the locks known to be held. The
  // flush matters because output to a pipe is buffered and the child next blocks in read; `module`
  // lives until the lambda returns.
  auto child = std::make_unique<nuvrel::testsupport::Process>(
      [path] {
        LoadedModule module(path);
        std::puts(module.loaded() ? "y" : "n");
        std::fflush(stdout);
        char c;
        if (read(STDIN_FILENO, &c, 1) < 0) return 3;  // returns at "go" or when the parent closes
        return 0;
      },
      nuvrel::testsupport::Process::Streams::kPipesWithInput);
  // Any other answer, or none in time, gives null, which callers assert on.
  if (child->ReadLine(std::chrono::seconds(30)) != "y") return nullptr;
  return child;
}

TEST_F(LoadedModuleTest, ModuleHeldByAnotherProcessCannotBeDeletedUntilItEnds) {
  std::string path = WinPath("Nuvrel.DRV");
  // The first round ends the child normally, so the destructor closes the descriptors; in the
  // second SIGKILL skips it and the kernel closes them. The file is written anew each round
  // because the previous one deleted it.
  for (bool killed : {false, true}) {
    WriteFile(path, "driver");
    auto holder = HoldInChild(path);
    ASSERT_TRUE(holder);
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_TRUE(Exists(path));
    if (killed)
      holder->Signal(SIGKILL);
    else
      ASSERT_TRUE(holder->Write("g"));
    // The signal or the byte only starts the ending; deleting before the child is gone would race
    // with its locks.
    ASSERT_TRUE(holder->Wait(std::chrono::seconds(30)));
    // The lock ends with the process, however it ended.
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_FALSE(Exists(path));
  }
}

// The in-use state follows the module's name, not one file: a module that a
// process holds and that is then replaced by another file under its name (a
// rewrite by rename, as every writer of the machine's files does) still
// cannot be deleted, also through a link, until the holder lets go.
TEST_F(LoadedModuleTest, AModuleReplacedByRenameWhileHeldStaysInUse) {
  const std::string path = WinPath("Nuvrel.DRV");
  const std::string link = WinPath("link.drv");
  enum class Rewrite { rename, replaceContents };
  for (Rewrite rewrite : {Rewrite::rename, Rewrite::replaceContents}) {
    SCOPED_TRACE(rewrite == Rewrite::rename ? "renamed over" : "replaced under its lock");
    WriteFile(path, "driver");
    auto holder = HoldInChild(path);
    ASSERT_TRUE(holder);
    if (rewrite == Rewrite::rename) {
      // The new file has an inode the child never locked, so only the mark tied to the name can
      // refuse the deletion.
      WriteFile(path + ".new", "driver, edited");
      ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    } else {
      // This lock is on a file of its own, so it can be had while the child holds the module, and
      // it is released at the end of the block.
      nuvrel::files::FileLock lock(path, nuvrel::files::FileLock::Mode::exclusive);
      ASSERT_EQ(nuvrel::files::ReplaceFileContents(lock, path, "driver, edited"), static_cast<DWORD>(ERROR_SUCCESS));
    }
    ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
    for (const std::string& name : {path, link}) {
      SetLastError(0);
      EXPECT_FALSE(DeleteFileA(name.c_str())) << name;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << name;
    }
    EXPECT_EQ(ReadFile(path), "driver, edited");
    ASSERT_TRUE(holder->Write("g"));
    ASSERT_TRUE(holder->Wait(std::chrono::seconds(30)));
    // The link goes first, while its target exists. Both must be gone before the next round, where
    // symlink would fail on an existing name.
    EXPECT_TRUE(DeleteFileA(link.c_str()));
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_FALSE(Exists(path));
  }
}

// Two calls must give two lines, failure included: the first deletes the file, the second finds it
// missing and reports error 2, ERROR_FILE_NOT_FOUND.
TEST_F(LoadedModuleTest, DeletionIsTraced) {
  WriteFile(WinPath("a.txt"), "x");
  nuvrel::testing::TraceCapture trace("+file");
  DeleteFileA(WinPath("a.txt").c_str());
  DeleteFileA(WinPath("a.txt").c_str());
  const auto& lines = trace.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("trace:file:"), std::string::npos);
  EXPECT_NE(lines[0].find("delete path=\"" + WinPath("a.txt") + "\" result=ok"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("error=2"), std::string::npos) << lines[1];
}

}  // namespace
