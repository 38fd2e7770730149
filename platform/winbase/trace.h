// Debug channels. NUVREL_DEBUG=+msgbox,+wavemsg,... (or +all; -name turns one
// off again) prints one line per call of interest to stderr, or appends it to
// the file NUVREL_DEBUG_FILE names. Every line has the form
//
//   trace:<channel>:<program>:<pid>: <event> <key>=<value> ...
//
// where string values are quoted with nuvrel::Quoted (\r, \n, \" escaped) and
// numbers are decimal unless written with 0x. See docs/tracing.md.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace nuvrel::trace {

enum class Channel { msgbox, wavemsg, transport, profile, registry, file, shell, session, card, count };

// Whether the channel is on (read from the environment on first use).
bool On(Channel channel);

// Writes one line on the channel when it is on. `text` is "<event> <fields>".
void Line(Channel channel, std::string_view text);

const char* ChannelName(Channel channel);

// Tests: read NUVREL_DEBUG and NUVREL_DEBUG_FILE again, and optionally catch
// every line (the sink receives whole lines without the newline).
void Reconfigure();
void SetSinkForTesting(std::function<void(const std::string&)> sink);

}  // namespace nuvrel::trace
