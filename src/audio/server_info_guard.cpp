// SPDX-License-Identifier: GPL-3.0-or-later
// SDL's PulseAudio driver copies the server's default sink and source names without
// looking whether there are any. A server whose last sink went away (unloaded, or the
// card unplugged) reports none, and SDL's hot-plug thread or the next driver start
// then reads a null string and the process dies.
//
// The program exports this one function, so that SDL, loaded later, binds its calls
// to it instead of the client library's: each answer is passed on with an empty name
// in place of a missing one. SDL then finds no default device, the output counts as
// lost and the keeper tries again until a sink is back. Every other caller sees the
// same answer with "" for "none".
#include <dlfcn.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>

namespace {

// The client library's own functions. It is loaded by then, by whoever calls; the
// program itself does not link it, so that the window starts without it.
struct Library {
  pa_operation* (*getServerInfo)(pa_context*, pa_server_info_cb_t, void*) = nullptr;
  pa_operation_state_t (*getState)(const pa_operation*) = nullptr;
  void (*setStateCallback)(pa_operation*, pa_operation_notify_cb_t, void*) = nullptr;
};

template <typename F>
bool Take(void* library, const char* name, F* function) {
  *function = reinterpret_cast<F>(dlsym(library, name));
  return *function != nullptr;
}

const Library* Pulse() {
  static const Library* pulse = []() -> const Library* {
    static Library found;
    void* library = dlopen("libpulse.so.0", RTLD_LAZY | RTLD_NOLOAD);
    const bool all = library && Take(library, "pa_context_get_server_info", &found.getServerInfo) &&
                     Take(library, "pa_operation_get_state", &found.getState) &&
                     Take(library, "pa_operation_set_state_callback", &found.setStateCallback);
    return all ? &found : nullptr;
  }();
  return pulse;
}

struct Asked {
  pa_server_info_cb_t callback;
  void* userdata;
};

void Answer(pa_context* context, const pa_server_info* info, void* data) {
  const auto* asked = static_cast<const Asked*>(data);
  if (!asked->callback) return;
  if (info && (!info->default_sink_name || !info->default_source_name)) {
    pa_server_info named = *info;
    if (!named.default_sink_name) named.default_sink_name = "";
    if (!named.default_source_name) named.default_source_name = "";
    asked->callback(context, &named, asked->userdata);
  } else {
    asked->callback(context, info, asked->userdata);
  }
}

// The operation ends once answered, or cancelled without an answer (the connection
// went): either way the request is done with.
void Ended(pa_operation* operation, void* data) {
  if (Pulse()->getState(operation) != PA_OPERATION_RUNNING) delete static_cast<Asked*>(data);
}

}  // namespace

extern "C" pa_operation* pa_context_get_server_info(pa_context* context,
                                                    pa_server_info_cb_t callback, void* userdata) {
  const Library* pulse = Pulse();
  if (!pulse) return nullptr;
  auto* asked = new Asked{callback, userdata};
  pa_operation* operation = pulse->getServerInfo(context, &Answer, asked);
  if (!operation) {
    delete asked;
    return nullptr;
  }
  pulse->setStateCallback(operation, &Ended, asked);
  return operation;
}
