/*
 * Finds libsndfile at run time and hands out its functions as a table of pointers. The first call
 * that finds no replacement set loads the library, and later calls share that one result, success
 * or failure. A replacement table, while set, is served ahead of it.
 */
#include "card/audiofile.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>

namespace nuvrel::card {

namespace {
std::atomic<const AudioFileLibrary*> replacement{nullptr};
}  // namespace

namespace testing {
void UseAudioFileLibrary(const AudioFileLibrary* library) {
  // Only the pointer is kept, so the table must outlive its use.
  replacement.store(library);
}
}  // namespace testing

const AudioFileLibrary* LoadAudioFileLibrary(std::string* error) {
  if (const AudioFileLibrary* library = replacement.load()) return library;
  static std::once_flag once;
  static AudioFileLibrary library;
  static std::string failure;
  // Threads arriving during the first load wait for it; a failed load is not tried again.
  std::call_once(once, [] {
    void* handle = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      const char* why = dlerror();
      failure = std::string("the audio file library cannot be loaded: ") + (why ? why : "libsndfile.so.1");
      return;
    }
    library.open = reinterpret_cast<decltype(library.open)>(dlsym(handle, "sf_open"));
    library.close = reinterpret_cast<decltype(library.close)>(dlsym(handle, "sf_close"));
    library.readShortFrames = reinterpret_cast<decltype(library.readShortFrames)>(dlsym(handle, "sf_readf_short"));
    library.strerror = reinterpret_cast<decltype(library.strerror)>(dlsym(handle, "sf_strerror"));
    if (!library.open || !library.close || !library.readShortFrames || !library.strerror) {
      // Clears a partly filled table, so that a null open below stands for either kind of failure.
      library = AudioFileLibrary{};
      failure = "the audio file library lacks sf_open, sf_close, sf_readf_short or sf_strerror";
    }
  });
  if (library.open == nullptr) {
    if (error) *error = failure;
    return nullptr;
  }
  return &library;
}

}  // namespace nuvrel::card
