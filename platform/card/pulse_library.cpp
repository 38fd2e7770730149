/*
 * Opens libpulse at run time and fills a table of function pointers that callers use instead of
 * linking to it. The first call does the work under a once flag; later calls get the same table,
 * or the same stored failure text, with no second attempt. The table is published whole or not at
 * all, so a caller holding a pointer to it can call any member without testing it for null.
 */
#include "card/pulse_library.h"

#include <dlfcn.h>

#include <mutex>

namespace nuvrel::card {
namespace {

// The symbol is cast to whatever type the slot has, so nothing checks that name and slot belong
// together: each pair must be matched by hand. Absent names gather in `missing`, separated by
// commas, so one failure text lists them all.
template <typename F>
bool Bind(void* handle, const char* name, F& slot, std::string* missing) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  if (slot == nullptr) *missing += std::string(missing->empty() ? "" : ", ") + name;
  return slot != nullptr;
}

}  // namespace

const PulseLibrary* LoadPulseLibrary(std::string* error) {
  static std::once_flag once;
  static PulseLibrary library;
  static std::string failure;
  std::call_once(once, [] {
    // The handle is not closed after a successful load, because the bound pointers lead into the
    // library for the rest of the process.
    void* h = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
    if (h == nullptr) {
      const char* why = dlerror();
      failure = std::string("the sound server's client library cannot be loaded: ") + (why ? why : "libpulse.so.0");
      return;
    }
    PulseLibrary l;
    std::string missing;
    Bind(h, "pa_mainloop_new", l.mainloopNew, &missing);
    Bind(h, "pa_mainloop_get_api", l.mainloopApi, &missing);
    Bind(h, "pa_mainloop_iterate", l.mainloopIterate, &missing);
    Bind(h, "pa_mainloop_free", l.mainloopFree, &missing);
    Bind(h, "pa_context_new", l.contextNew, &missing);
    Bind(h, "pa_context_connect", l.contextConnect, &missing);
    Bind(h, "pa_context_disconnect", l.contextDisconnect, &missing);
    Bind(h, "pa_context_unref", l.contextUnref, &missing);
    Bind(h, "pa_context_set_state_callback", l.contextSetStateCallback, &missing);
    Bind(h, "pa_context_get_state", l.contextGetState, &missing);
    Bind(h, "pa_context_errno", l.contextErrno, &missing);
    Bind(h, "pa_context_get_server", l.contextGetServer, &missing);
    Bind(h, "pa_context_get_server_info", l.getServerInfo, &missing);
    Bind(h, "pa_context_get_source_info_by_name", l.getSourceInfoByName, &missing);
    Bind(h, "pa_context_get_sink_info_by_name", l.getSinkInfoByName, &missing);
    Bind(h, "pa_context_set_sink_volume_by_name", l.setSinkVolumeByName, &missing);
    Bind(h, "pa_context_set_sink_mute_by_name", l.setSinkMuteByName, &missing);
    Bind(h, "pa_context_set_subscribe_callback", l.contextSetSubscribeCallback, &missing);
    Bind(h, "pa_context_subscribe", l.contextSubscribe, &missing);
    Bind(h, "pa_operation_unref", l.operationUnref, &missing);
    Bind(h, "pa_operation_cancel", l.operationCancel, &missing);
    Bind(h, "pa_stream_new", l.streamNew, &missing);
    Bind(h, "pa_stream_set_state_callback", l.streamSetStateCallback, &missing);
    Bind(h, "pa_stream_set_read_callback", l.streamSetReadCallback, &missing);
    Bind(h, "pa_stream_connect_record", l.streamConnectRecord, &missing);
    Bind(h, "pa_stream_disconnect", l.streamDisconnect, &missing);
    Bind(h, "pa_stream_unref", l.streamUnref, &missing);
    Bind(h, "pa_stream_get_state", l.streamGetState, &missing);
    Bind(h, "pa_stream_get_sample_spec", l.streamGetSampleSpec, &missing);
    Bind(h, "pa_stream_peek", l.streamPeek, &missing);
    Bind(h, "pa_stream_drop", l.streamDrop, &missing);
    Bind(h, "pa_strerror", l.strerror, &missing);
    if (!missing.empty()) {
      failure = "the sound server's client library lacks " + missing;
      return;
    }
    library = l;
  });
  // The shared table is assigned only after every symbol was found, so one null member is enough
  // to tell that loading failed.
  if (library.strerror == nullptr) {
    if (error) *error = failure;
    return nullptr;
  }
  return &library;
}

// Reads the context's last error, so call it before the context is unreferenced. A null context
// gives "unknown error".
std::string PulseError(const PulseLibrary& pa, const pa_context* context) {
  const char* text = context ? pa.strerror(pa.contextErrno(context)) : nullptr;
  return text ? text : "unknown error";
}

}  // namespace nuvrel::card
