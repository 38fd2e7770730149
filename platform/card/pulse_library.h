// The sound server's client library (libpulse, which PipeWire's PulseAudio
// interface answers as well), loaded when the first sound-server signal needs
// it: every program of the system loads the driver, and most never meter the
// desktop's audio, so they neither pay for the library nor depend on it.
#pragma once

#include <pulse/pulseaudio.h>

#include <string>

namespace nuvrel::card {

struct PulseLibrary {
  pa_mainloop* (*mainloopNew)() = nullptr;
  pa_mainloop_api* (*mainloopApi)(pa_mainloop*) = nullptr;
  int (*mainloopIterate)(pa_mainloop*, int block, int* retval) = nullptr;
  void (*mainloopFree)(pa_mainloop*) = nullptr;

  pa_context* (*contextNew)(pa_mainloop_api*, const char* name) = nullptr;
  int (*contextConnect)(pa_context*, const char* server, pa_context_flags_t, const pa_spawn_api*) = nullptr;
  void (*contextDisconnect)(pa_context*) = nullptr;
  void (*contextUnref)(pa_context*) = nullptr;
  void (*contextSetStateCallback)(pa_context*, pa_context_notify_cb_t, void*) = nullptr;
  pa_context_state_t (*contextGetState)(const pa_context*) = nullptr;
  int (*contextErrno)(const pa_context*) = nullptr;
  const char* (*contextGetServer)(const pa_context*) = nullptr;
  pa_operation* (*getServerInfo)(pa_context*, pa_server_info_cb_t, void*) = nullptr;
  pa_operation* (*getSourceInfoByName)(pa_context*, const char*, pa_source_info_cb_t, void*) = nullptr;
  pa_operation* (*getSinkInfoByName)(pa_context*, const char*, pa_sink_info_cb_t, void*) = nullptr;
  pa_operation* (*setSinkVolumeByName)(pa_context*, const char*, const pa_cvolume*, pa_context_success_cb_t,
                                       void*) = nullptr;
  pa_operation* (*setSinkMuteByName)(pa_context*, const char*, int, pa_context_success_cb_t, void*) = nullptr;
  void (*contextSetSubscribeCallback)(pa_context*, pa_context_subscribe_cb_t, void*) = nullptr;
  pa_operation* (*contextSubscribe)(pa_context*, pa_subscription_mask_t, pa_context_success_cb_t, void*) = nullptr;
  void (*operationUnref)(pa_operation*) = nullptr;
  void (*operationCancel)(pa_operation*) = nullptr;

  pa_stream* (*streamNew)(pa_context*, const char*, const pa_sample_spec*, const pa_channel_map*) = nullptr;
  void (*streamSetStateCallback)(pa_stream*, pa_stream_notify_cb_t, void*) = nullptr;
  void (*streamSetReadCallback)(pa_stream*, pa_stream_request_cb_t, void*) = nullptr;
  int (*streamConnectRecord)(pa_stream*, const char*, const pa_buffer_attr*, pa_stream_flags_t) = nullptr;
  int (*streamDisconnect)(pa_stream*) = nullptr;
  void (*streamUnref)(pa_stream*) = nullptr;
  pa_stream_state_t (*streamGetState)(const pa_stream*) = nullptr;
  const pa_sample_spec* (*streamGetSampleSpec)(pa_stream*) = nullptr;
  int (*streamPeek)(pa_stream*, const void**, size_t*) = nullptr;
  int (*streamDrop)(pa_stream*) = nullptr;

  const char* (*strerror)(int) = nullptr;
};

// The loaded library, or nullptr with `error` set when it cannot be loaded.
const PulseLibrary* LoadPulseLibrary(std::string* error);

// libpulse's text for an error of `context` ("Connection refused", "No such entity").
std::string PulseError(const PulseLibrary& pa, const pa_context* context);

}  // namespace nuvrel::card
