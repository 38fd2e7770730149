/*
 * Carries out the subcommands of the zentam-card command line and returns their output and exit
 * code. RunCommand strips a leading --json, finds the name in the Commands table and runs its
 * handler, which fills a Context with text or JSON and reports failure by throwing. Handlers work
 * on two stores: the hardware description file, changed through EditHardware, and the machine-wide
 * shared state of the running cards, changed under its lock, mostly through WithCard. People count
 * cards, ADAT channels and foreign devices from 1 while the code indexes from 0, so arguments lose
 * one on the way in and output gains one on the way out.
 */
#include "card/tool/commands.h"

#include <charconv>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "card/config_store.h"
#include "card/devices.h"
#include "card/handles.h"
#include "card/hardware.h"
#include "card/levels.h"
#include "card/pulse_probe.h"
#include "card/pulse_recorder.h"
#include "card/pulse_sink.h"
#include "card/routing.h"
#include "card/shared_state.h"
#include "card/signals.h"
#include "card/tool/json.h"
#include "user/broadcast.h"
#include "winbase/text.h"

namespace nuvrel::card::tool {
namespace {

// Wrong arguments (exit 2) and requests the card or the machine refuses (exit 1).
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// RunCommand has no handler of its own for this type: it ends in the std::exception branch, which
// gives exit code 1.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Args = std::vector<std::string>;

// Output is collected here and not printed directly, so RunCommand can drop what a handler wrote
// before it threw. A handler fills either text or j, depending on json.
struct Context {
  bool json = false;
  std::ostringstream text;
  JsonWriter j;
};

// A name's position is the byte kept in outputSource[0][0], so reordering the list would change
// both what route stores and what show prints. "analog-in" is 2, for example.
const char* const kAnalogSources[] = {"program", "digital-out", "analog-in", "digital-in", "adat"};
// Positions match outputSource[1][0]. Position 1 means the other output here, "analog-out", where
// the analog list has "digital-out", so the two lists can't be swapped.
const char* const kDigitalSources[] = {"program", "analog-out", "analog-in", "digital-in"};
// Serves both the cable and the connector the digital input reads. "none" is valid for a cable,
// whereas Connector starts its search at 1 to leave it out.
const char* const kConnectors[] = {"none", "optical", "electrical"};
const char* const kTargets[] = {"none", "analog-out", "digital-out"};
// Positions are the third byte of an inputSetup entry.
const char* const kWhen[] = {"never", "record", "punch"};

// The numbers come from shared state, so one outside the table is printed as a number and not used
// as an index: NameOr(kWhen, 7) gives "7".
template <std::size_t N>
std::string NameOr(const char* const (&names)[N], int v) {
  return v >= 0 && v < static_cast<int>(N) ? names[v] : std::to_string(v);
}

// Returns the index in the whole table even when the search starts later, so the result can be
// stored as it is. With first = 1, "analog-out" in kTargets still gives 1, while "none" is refused
// and left out of the list in the message.
template <std::size_t N>
int Choice(const std::string& text, const char* const (&names)[N], const std::string& what, int first = 0) {
  for (int i = first; i < static_cast<int>(N); ++i)
    if (text == names[i]) return i;
  std::string list;
  for (int i = first; i < static_cast<int>(N); ++i) list += std::string(i > first ? ", " : "") + names[i];
  throw UsageError(what + " must be one of " + list + ", not \"" + text + "\"");
}

// Both bounds are inclusive. Callers cast the result to narrower types, so the range they pass
// must fit the type they cast to: 0 to 0xFFFF for a WORD, for example.
long long Integer(const std::string& text, long long lo, long long hi, const std::string& what) {
  auto v = ParseNumber(text);
  if (!v || *v < lo || *v > hi)
    throw UsageError(what + " must be an integer from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ", not \"" + text + "\"");
  return *v;
}

// Handlers index their arguments without further checks after this call, so min has to cover the
// highest index they use unconditionally.
void Need(const Args& a, std::size_t min, std::size_t max, const std::string& usage) {
  if (a.size() < min || a.size() > max) throw UsageError("usage: zentam-card " + usage);
}

// "0x" and eight digits take 10 characters plus the terminator, which fits the 16-byte buffer.
std::string Hex8(DWORD v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08X", v);
  return buf;
}

// For commands that can't go on without a description. Show and CardArg call LoadHardwareFile
// themselves because they can.
HardwareDescription LoadHardware() {
  try {
    return LoadHardwareFile();
  } catch (const HardwareFileError& e) {
    throw Refused(std::string("the hardware description is not usable: ") + e.what());
  }
}

// The callback changes the description in place. It may throw UsageError or Refused when the
// request doesn't suit the description it is handed; this catch takes just HardwareFileError, so
// those keep their own message and exit code.
void EditHardware(const std::function<void(HardwareDescription&)>& edit) {
  try {
    EditHardwareFile(edit);
  } catch (const HardwareFileError& e) {
    throw Refused(std::string("the hardware description is not usable: ") + e.what());
  }
}

// A card number as people count (1 to 4), checked against the hardware when it can be read.
int CardArg(const std::string& text) {
  // Returns an index from 0: "2" becomes 1. The range check also keeps the result inside the
  // shared array of running cards.
  int card = static_cast<int>(Integer(text, 1, kMaxCards, "the card number")) - 1;
  // An unreadable file is ignored here, so commands that touch just the running card still work.
  // Then the range from 1 to kMaxCards is the one check made.
  std::optional<HardwareDescription> hw;
  try {
    hw = LoadHardwareFile();
  } catch (const HardwareFileError&) {
  }
  if (hw && card >= static_cast<int>(hw->cards.size()))
    throw UsageError("card " + text + " does not exist (the hardware has " + std::to_string(hw->cards.size()) +
                     (hw->cards.size() == 1 ? " card)" : " cards)"));
  return card;
}

Direction DirectionArg(const std::string& text) {
  auto d = ParseDirection(text);
  if (!d) throw UsageError("the direction must be in or out, not \"" + text + "\"");
  return *d;
}

// The result indexes the per-kind arrays of a running card, such as held, input and playback.
int KindArg(const std::string& text) {
  auto k = ParseKind(text);
  if (!k)
    throw UsageError("the device must be analog, digital, adat1-2, adat3-4, adat5-6 or adat7-8, not \"" + text + "\"");
  return *k;
}

// Options of the form --name VALUE after the positional arguments.
struct Options {
  // Positional arguments keep their order. Lookups with [] on the two maps insert an empty value
  // or false for an absent name, which is why callers test count() where "not given" must differ
  // from a value.
  Args positional;
  std::map<std::string, std::string> values;
  std::map<std::string, bool> flags;
};
// Options may stand before, between or after the positional arguments. With "level" in withValue,
// {"1", "--level", "5", "in"} gives the positionals "1" and "in" and the value "5" for level.
Options SplitOptions(const Args& a, const std::vector<std::string>& withValue, const std::vector<std::string>& flags) {
  Options o;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // rfind with position 0 can match just at the start, so this is a prefix test. A single dash
    // doesn't count as an option, so a negative number passes as a positional argument.
    if (a[i].rfind("--", 0) != 0) {
      o.positional.push_back(a[i]);
      continue;
    }
    std::string name = a[i].substr(2);
    if (std::find(withValue.begin(), withValue.end(), name) != withValue.end()) {
      if (i + 1 >= a.size()) throw UsageError("option --" + name + " needs a value");
      // Stepping i here keeps the value from being read again as an argument. The value is taken
      // as it stands, even if it starts with "--", and a repeated option replaces the earlier
      // value.
      o.values[name] = a[++i];
    } else if (std::find(flags.begin(), flags.end(), name) != flags.end()) {
      o.flags[name] = true;
    } else {
      throw UsageError("unknown option " + a[i]);
    }
  }
  return o;
}

// In JSON mode this writes a complete top-level object, so a handler that ends here must not have
// written JSON of its own before.
void Done(Context& c, const std::string& what) {
  if (c.json)
    c.j.BeginObject().Field("ok", true).Field("done", what).EndObject();
  else
    c.text << what << "\n";
}

std::string PulseChannelsText(const SignalSpec& s) {
  return std::to_string(s.pulseChannels[0]) + "," + std::to_string(s.pulseChannels[1]);
}

// Names in a SignalSpec are fixed-size arrays that may be filled to the last byte, so strnlen
// bounds the read where there may be no terminator. A pattern at level 20000 with a period of 2000
// reads "level 20000 period 2000 ms" after its kind.
std::string SignalText(const SignalSpec& s) {
  std::string t = SignalKindName(s.kind);
  // Level and the other settings have no bearing on silence, so the kind's name stands alone.
  if (s.kind == SignalKind::silence) return t;
  t += " level " + std::to_string(s.level);
  if (s.kind == SignalKind::pattern) t += " period " + std::to_string(s.periodMs) + " ms";
  if (s.kind == SignalKind::wav) t += " " + std::string(s.wavPath, strnlen(s.wavPath, sizeof s.wavPath));
  if (s.kind == SignalKind::pulse) {
    std::string source(s.pulseSource, strnlen(s.pulseSource, sizeof s.pulseSource));
    t += source.empty() ? " (the default output's monitor)" : " " + source;
    // Channels are numbered from 1, so zero in the first slot means that no pair was chosen.
    if (s.pulseChannels[0]) t += " channels " + PulseChannelsText(s);
  }
  return t;
}

// Writes an object under the given key inside the object that is open. Unlike SignalText it gives
// the level for silence too, and a sound-server source without a name stays an empty string, so
// programs reading the JSON needn't parse prose.
void SignalJson(JsonWriter& j, std::string_view key, const SignalSpec& s) {
  j.BeginObject(key).Field("kind", SignalKindName(s.kind)).Field("level", static_cast<int>(s.level));
  if (s.kind == SignalKind::pattern) j.Field("periodMs", static_cast<long long>(s.periodMs));
  if (s.kind == SignalKind::wav) j.Field("file", std::string(s.wavPath, strnlen(s.wavPath, sizeof s.wavPath)));
  if (s.kind == SignalKind::pulse) {
    j.Field("source", std::string(s.pulseSource, strnlen(s.pulseSource, sizeof s.pulseSource)));
    if (s.pulseChannels[0]) j.Field("channels", PulseChannelsText(s));
  }
  j.EndObject();
}

// The audio bit is looked at just when the professional bit is set; a word with the audio bit
// alone still reads "S/PDIF".
std::string FormatText(DWORD f) {
  if (!(f & kDigFormatProfessional)) return "S/PDIF";
  return f & kDigFormatAudio ? "AES/EBU audio" : "AES/EBU";
}

// Uses the words the fault command takes, so the output can be typed back. Names given with rename
// are listed as faults too, which matches "fault clear" removing them.
std::string FaultText(const CardDescription& d) {
  std::string t;
  auto add = [&](const std::string& s) { t += (t.empty() ? "" : ", ") + s; };
  if (d.noNumeral) add("no-numeral");
  if (d.adatNoDash) add("adat-no-dash");
  // numberedAs counts from 0 and is negative when unset: a stored 1 prints as "numbered-as 2".
  if (d.numberedAs >= 0) add("numbered-as " + std::to_string(d.numberedAs + 1));
  for (const auto& [dir, kind] : d.missing) add(std::string("missing ") + DirectionName(dir) + ":" + KindName(kind));
  for (const auto& [ref, name] : d.names)
    add(std::string("name ") + DirectionName(ref.first) + ":" + KindName(ref.second) + "=\"" + name + "\"");
  return t.empty() ? "none" : t;
}

// What an analog output's binding to a sound-server sink is now, in one line.
std::string BindingText(const SinkBinding& b) {
  // Notes and sink names are fixed-size arrays as well, so their length is bounded in the same way
  // as in SignalText.
  const std::string note(b.note, strnlen(b.note, sizeof b.note));
  if (!b.bound) return note.empty() ? "not bound" : "not bound (" + note + ")";
  const std::string sink(b.sink, strnlen(b.sink, sizeof b.sink));
  std::string t = "bound to " + (sink.empty() ? std::string("the default sink") : "sink " + Quoted(sink));
  // These are the values kept in the binding, not a fresh answer from the sound server. They are
  // left out until known says they have been filled in, as Bind does.
  if (b.known) t += ", which holds volume " + Hex8(b.volume) + ", mute " + Hex8(b.mute);
  if (!note.empty()) t += " (" + note + ")";
  return t;
}

// ---- show ------------------------------------------------------------------

void Show(Context& c, const Args& a) {
  Need(a, 0, 0, "show");
  // An unusable description doesn't stop this command: the error text is kept for the output, and
  // the configuration entry and the clock are still shown. The cards are skipped, because their
  // number comes from the description.
  std::optional<HardwareDescription> hw;
  std::string hwError;
  try {
    hw = LoadHardwareFile();
  } catch (const HardwareFileError& e) {
    hwError = e.what();
  }
  // Held until the function returns, since s refers straight into the shared state. That makes the
  // output one consistent moment, but other programs that need the lock wait while it is built.
  auto lock = SharedState::ForMachine().Acquire();
  // Done before the handle and use counts are taken, so they reflect what is left after the
  // clean-up.
  DropDeadHandles(*lock);
  const SharedCard& s = *lock;
  // Shared state has a slot for kMaxCards cards whether they exist or not, so the description
  // decides how many are shown.
  const int cards = hw ? static_cast<int>(hw->cards.size()) : 0;
  const std::string entryVerb(s.faults.verb, strnlen(s.faults.verb, sizeof s.faults.verb));
  // Modes other than hang and crash read "normal". This includes a pure delay, which is reported
  // separately.
  const char* entryMode = s.faults.mode == EntryFault::hang    ? "hang"
                          : s.faults.mode == EntryFault::crash ? "crash"
                                                               : "normal";

  if (c.json) {
    JsonWriter& j = c.j;
    // The outer object opened here is closed just before the return. Calls nest, so a Begin added
    // in between needs its own End.
    j.BeginObject().BeginObject("hardware").Field("file", HardwareFilePath());
    if (hw)
      j.Field("usable", true);
    else
      j.Field("usable", false).Field("error", hwError);
    j.EndObject();
    if (hw) {
      j.BeginArray("states");
      // Array elements have no name, so they are written with an empty key.
      for (auto v : hw->States().states) j.Field("", static_cast<long long>(v));
      j.EndArray().Field("statesStored", hw->states.has_value());
    }
    j.BeginArray("cards");
    for (int i = 0; i < cards; ++i) {
      const CardRuntime& r = s.cards[i];
      const CardDescription& d = hw->cards[i];
      j.BeginObject()
          .Field("card", i + 1)
          .Field("devNode", static_cast<long long>(d.devNode))
          .Field("complete", d.Complete());
      j.Field("faults", FaultText(d));
      // The ADAT channels are stored from 0 and printed from 1. They are given whatever the source
      // is, while the text form shows them just when the source is ADAT.
      j.BeginObject("analogOut")
          .Field("source", NameOr(kAnalogSources, r.outputSource[0][0]))
          .Field("adatLeft", r.outputSource[0][1] + 1)
          .Field("adatRight", r.outputSource[0][2] + 1)
          .Field("volume", static_cast<long long>(r.volume[kAnalog]))
          .Field("mute", static_cast<long long>(r.mute[kAnalog]))
          .Field("sink", BindingText(r.analogSink))
          .EndObject();
      j.BeginObject("digitalOut")
          .Field("source", NameOr(kDigitalSources, r.outputSource[1][0]))
          .Field("format", static_cast<long long>(r.digFormat))
          .EndObject();
      // inputSetup[0] is the analog input and inputSetup[1] the digital one; the three bytes in
      // each are connector, monitor target and when to monitor.
      for (int in = 0; in < 2; ++in)
        j.BeginObject(in == 0 ? "analogIn" : "digitalIn")
            .Field("connector", NameOr(kConnectors, r.inputSetup[in][0]))
            .Field("monitorTarget", NameOr(kTargets, r.inputSetup[in][1]))
            .Field("monitorWhen", NameOr(kWhen, r.inputSetup[in][2]))
            .EndObject();
      // "rate" is what the cable carries, "lockedRate" what the digital input makes of it with its
      // present settings. The latter is 0 when there is no lock.
      j.BeginObject("cable")
          .Field("connector", NameOr(kConnectors, r.cable))
          .Field("rate", static_cast<long long>(r.cableRate))
          .Field("lockedRate", static_cast<long long>(DigitalInputRate(r)))
          .EndObject();
      j.BeginArray("held");
      for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < kKindsPerCard; ++k)
          if (r.held[dir][k]) j.Field("", std::string(DirectionName(static_cast<Direction>(dir))) + ":" + KindName(k));
      j.EndArray().BeginObject("signals");
      // The keys carry the direction, as in "in:" plus the kind, so the input and playback signals
      // share one object without colliding.
      for (int k = 0; k < kKindsPerCard; ++k) SignalJson(j, std::string("in:") + KindName(k), r.input[k]);
      for (int k = 0; k < kKindsPerCard; ++k) SignalJson(j, std::string("out:") + KindName(k), r.playback[k]);
      j.EndObject();
      int handles = 0;
      // Adds up the control handles of both directions on this card, so one total is reported
      // rather than a figure per device.
      for (int dir = 0; dir < 2; ++dir)
        for (int k = 0; k < kKindsPerCard; ++k) handles += HandlesOn(s, static_cast<Direction>(dir), i, k);
      j.Field("controlHandles", handles).Field("analogInCount", AnalogInCount(s, i)).EndObject();
    }
    j.EndArray().BeginArray("foreign");
    // Without a description the array is still written, but empty, so readers find the same keys
    // either way.
    if (hw)
      for (const auto& f : hw->foreign)
        j.BeginObject()
            .Field("direction", DirectionName(f.direction))
            .Field("name", f.name)
            .Field("manufacturer", static_cast<int>(f.manufacturer))
            .Field("product", static_cast<int>(f.product))
            .EndObject();
    j.EndArray();
    j.BeginObject("entry")
        .Field("mode", entryMode)
        .Field("delayMs", static_cast<long long>(s.faults.delayMs))
        .Field("verb", entryVerb)
        .EndObject();
    j.BeginObject("clock")
        .Field("manual", s.manualClock != 0)
        .Field("ms", static_cast<long long>(NowMs(s)))
        .EndObject();
    j.EndObject();
    return;
  }

  std::ostream& o = c.text;
  o << "Hardware: " << HardwareFilePath() << "\n";
  if (!hw) {
    o << "  NOT USABLE: " << hwError << "\n";
  } else {
    // Five values: the driver's at index 0 and the cards' at 1 to 4. The remark tells whether they
    // are stored in the description or worked out from its cards.
    auto st = hw->States().states;
    o << "States: driver " << st[0] << ", cards " << st[1] << " " << st[2] << " " << st[3] << " " << st[4]
      << (hw->states ? " (set by hand)" : " (from the cards)") << "\n";
  }
  for (int i = 0; i < cards; ++i) {
    const CardRuntime& r = s.cards[i];
    const CardDescription& d = hw->cards[i];
    o << "Card " << i + 1 << ": device node " << Hex8(d.devNode) << ", " << (d.Complete() ? "complete" : "incomplete")
      << ", faults: " << FaultText(d) << "\n";
    o << "  analog out:  " << NameOr(kAnalogSources, r.outputSource[0][0]);
    // Channel numbers mean something just for the ADAT source, so they are hidden for the others,
    // although the stored values stay.
    if (r.outputSource[0][0] == kSourceAdatInput)
      o << " (channels " << r.outputSource[0][1] + 1 << " and " << r.outputSource[0][2] + 1 << ")";
    o << ", volume " << Hex8(r.volume[kAnalog]) << ", mute " << Hex8(r.mute[kAnalog]) << "\n";
    o << "  analog out sink: " << BindingText(r.analogSink) << "\n";
    o << "  digital out: " << NameOr(kDigitalSources, r.outputSource[1][0]) << ", format " << FormatText(r.digFormat)
      << " (" << Hex8(r.digFormat) << ")\n";
    o << "  analog in:   monitor on " << NameOr(kTargets, r.inputSetup[0][1]) << ", "
      << NameOr(kWhen, r.inputSetup[0][2]) << "\n";
    // A zero from DigitalInputRate is shown as "No Lock". The cable's own connector and rate stand
    // in front of the arrow, so a mismatch with the connector being read can be seen in one line.
    o << "  digital in:  connector " << NameOr(kConnectors, r.inputSetup[1][0]) << ", monitor on "
      << NameOr(kTargets, r.inputSetup[1][1]) << ", " << NameOr(kWhen, r.inputSetup[1][2]) << "; cable "
      << NameOr(kConnectors, r.cable) << " " << r.cableRate << " Hz -> "
      << (DigitalInputRate(r) ? std::to_string(DigitalInputRate(r)) + " Hz" : std::string("No Lock")) << "\n";
    // Collected first so that an empty list can be printed as "none".
    std::string held;
    for (int dir = 0; dir < 2; ++dir)
      for (int k = 0; k < kKindsPerCard; ++k)
        if (r.held[dir][k])
          held +=
              std::string(held.empty() ? "" : ", ") + DirectionName(static_cast<Direction>(dir)) + ":" + KindName(k);
    o << "  held by applications: " << (held.empty() ? "none" : held) << "\n";
    o << "  analog in uses (AnalogInCount): " << AnalogInCount(s, i) << "\n";
    for (int k = 0; k < kKindsPerCard; ++k)
      o << "  signal in:" << KindName(k) << " " << SignalText(r.input[k]) << "; out:" << KindName(k) << " "
        << SignalText(r.playback[k]) << "\n";
  }
  if (hw)
    for (std::size_t f = 0; f < hw->foreign.size(); ++f)
      o << "Foreign " << f + 1 << ": " << DirectionName(hw->foreign[f].direction) << " \"" << hw->foreign[f].name
        << "\" manufacturer " << hw->foreign[f].manufacturer << " product " << hw->foreign[f].product << "\n";
  // A verb, when set, narrows the fault to that one request; without it the remark is left out.
  o << "Configuration entry: " << entryMode;
  if (s.faults.delayMs) o << ", delay " << s.faults.delayMs << " ms";
  if (!entryVerb.empty()) o << " (verb " << entryVerb << " only)";
  o << "\nClock: " << (s.manualClock ? "set by hand, " : "running, ") << NowMs(s) << " ms\n";
}

// ---- devices, levels, config -------------------------------------------------

void Devices(Context& c, const Args& a) {
  Need(a, 0, 0, "devices");
  // Enumeration needs the description, so an unusable file is refused here, where Show would carry
  // on.
  HardwareDescription hw = LoadHardware();
  if (c.json) c.j.BeginObject();
  // Identifiers start again from 0 in each direction, because the position in the direction's own
  // list is the identifier. The test machine with its foreign output in front has that device at
  // output 0 and the first card's first output at 1.
  for (Direction dir : {Direction::out, Direction::in}) {
    auto list = EnumerateDevices(hw, dir);
    if (c.json) {
      c.j.BeginArray(dir == Direction::out ? "out" : "in");
      for (std::size_t i = 0; i < list.size(); ++i) {
        c.j.BeginObject()
            .Field("id", static_cast<int>(i))
            .Field("name", list[i].name)
            .Field("manufacturer", static_cast<int>(list[i].manufacturer))
            .Field("product", static_cast<int>(list[i].product));
        // A foreign device gets a null card and no kind, because it belongs to none of the
        // described cards.
        if (list[i].Foreign())
          c.j.Null("card");
        else
          c.j.Field("card", list[i].card + 1).Field("kind", KindName(list[i].kind));
        c.j.EndObject();
      }
      c.j.EndArray();
    } else {
      c.text << (dir == Direction::out ? "Wave out:" : "Wave in:") << "\n";
      for (std::size_t i = 0; i < list.size(); ++i)
        c.text << "  " << i << "  \"" << list[i].name << "\"  " << list[i].manufacturer << "/" << list[i].product
               << (list[i].Foreign() ? "  foreign"
                                     : "  card " + std::to_string(list[i].card + 1) + " " + KindName(list[i].kind))
               << "\n";
    }
  }
  if (c.json) c.j.EndObject();
}

void Levels(Context& c, const Args& a) {
  Need(a, 0, 0, "levels");
  HardwareDescription hw = LoadHardware();
  // The levels are worked out on a copy: a WAV signal is decoded without the lock.
  std::int64_t now = 0;
  std::vector<CardRuntime> runtimes;
  {
    // The time is read under the same lock as the card states, so the levels are computed for the
    // moment the copy was taken. The braces end the lock before the loop below starts.
    auto lock = SharedState::ForMachine().Acquire();
    now = NowMs(*lock);
    runtimes.assign(std::begin(lock->cards), std::end(lock->cards));
  }
  if (c.json) c.j.BeginObject().Field("ms", static_cast<long long>(now)).BeginArray("levels");
  for (int card = 0; card < static_cast<int>(hw.cards.size()); ++card)
    for (Direction dir : {Direction::in, Direction::out})
      for (int k = 0; k < kKindsPerCard; ++k) {
        // Works from the copied card and the saved time, so a change another program makes
        // meanwhile doesn't show up halfway through the list.
        Stereo l = DeviceLevel(runtimes[static_cast<std::size_t>(card)], card, dir, k, now);
        if (c.json)
          c.j.BeginObject()
              .Field("card", card + 1)
              .Field("device", std::string(DirectionName(dir)) + ":" + KindName(k))
              .Field("left", l.left)
              .Field("right", l.right)
              .EndObject();
        else
          c.text << "card " << card + 1 << " " << DirectionName(dir) << ":" << KindName(k) << "  " << l.left << " "
                 << l.right << "\n";
      }
  if (c.json) c.j.EndArray().EndObject();
}

void Config(Context& c, const Args& a) {
  Need(a, 0, 1, "config [CARD]");
  // Uses the plain range and not CardArg: the stored configuration holds kMaxCards cards whatever
  // the hardware has, so card 4 can be read on a machine with one card. -1 stands for no choice,
  // which lists the whole set.
  int only = a.empty() ? -1 : static_cast<int>(Integer(a[0], 1, kMaxCards, "the card number")) - 1;
  StoredConfig stored;
  try {
    stored = LoadDriverConfig();
  } catch (const ConfigStoreError& e) {
    throw Refused(e.what());
  }
  // Asked after LoadDriverConfig, because loading may itself have saved a damaged configuration,
  // which then appears in this list.
  std::vector<std::string> copies = DamagedConfigCopies();
  if (c.json) {
    c.j.BeginObject().Field("stored", stored.stored);
    if (!stored.damage.empty()) c.j.Field("damage", stored.damage).Field("savedAs", stored.savedAs);
    c.j.BeginArray("damagedCopies");
    for (const auto& n : copies) c.j.Field("", n);
    c.j.EndArray().BeginArray("cards");
  } else {
    // Damage found by this very load is told first and in full. Copies from earlier loads are
    // mentioned just when this one found none.
    if (!stored.damage.empty())
      c.text << "The stored configuration was damaged (" << stored.damage << "); it was saved as \"" << stored.savedAs
             << "\" and replaced by the defaults.\n";
    else if (!copies.empty())
      c.text << "Saved damaged configurations: " << [&] {
        std::string t;
        for (const auto& n : copies) t += (t.empty() ? "" : ", ") + n;
        return t;
      }() << "\n";
    if (!stored.stored) c.text << "Nothing stored yet: the driver's defaults.\n";
  }
  for (int card = 0; card < kMaxCards; ++card) {
    if (only >= 0 && card != only) continue;
    CardConfig cc = stored.block.Card(card);
    if (c.json) {
      c.j.BeginObject().Field("card", card + 1);
      // Names and offsets come from the CardConfigFields table, here and in the text form, so a
      // field added there appears in both without a change here.
      for (const auto& f : CardConfigFields()) c.j.Field(f.name, static_cast<long long>(cc.Get(f.offset)));
      c.j.EndObject();
    } else {
      c.text << "Card " << card + 1 << ":\n";
      for (const auto& f : CardConfigFields()) c.text << "  " << f.name << " = " << cc.Get(f.offset) << "\n";
    }
  }
  if (c.json) c.j.EndArray().EndObject();
}

// ---- hardware description -------------------------------------------------------

void States(Context& c, const Args& a) {
  Need(a, 1, 5, "states auto | states DRIVER [CARD1 [CARD2 [CARD3 [CARD4]]]]");
  if (a.size() == 1 && a[0] == "auto") {
    // With no stored states, States() goes back to working the values out from the cards.
    EditHardware([](HardwareDescription& hw) { hw.states.reset(); });
    return Done(c, "states follow the cards again");
  }
  std::array<std::int32_t, 5> s{};
  // Parsed before the file is opened for editing, so a bad number ends the command with the
  // description untouched. Need has limited the count to five, which keeps i inside the array.
  for (std::size_t i = 0; i < a.size(); ++i)
    s[i] = static_cast<std::int32_t>(
        Integer(a[i], INT32_MIN, INT32_MAX, i == 0 ? "the driver's state" : "a card's state"));
  EditHardware([&](HardwareDescription& hw) {
    // Values not given keep what the driver reports now.
    auto current = hw.States().states;
    // Starts where the arguments ended: "states 1 -21" sets the driver and card 1 and copies
    // indexes 2 to 4. As the five are then stored together, they no longer follow the cards until
    // "states auto".
    for (std::size_t i = a.size(); i < 5; ++i) s[i] = current[i];
    hw.states = s;
  });
  Done(c, "states set");
}

void State(Context& c, const Args& a) {
  Need(a, 2, 2, "state N VALUE   (N: 0 the driver, 1 to 4 a card)");
  int n = static_cast<int>(Integer(a[0], 0, kMaxCards, "N"));
  auto v = static_cast<std::int32_t>(Integer(a[1], INT32_MIN, INT32_MAX, "the state"));
  EditHardware([&](HardwareDescription& hw) {
    // Begins with the values reported now, so the first use also fixes the other four at their
    // present values. Index 0 is the driver, which is why N isn't lowered by one.
    auto s = hw.States().states;
    s[n] = v;
    hw.states = s;
  });
  Done(c, "state set");
}

void AddCard(Context& c, const Args& a) {
  Options o = SplitOptions(a, {"devnode"}, {"incomplete"});
  Need(o.positional, 0, 0, "add-card [--devnode N] [--incomplete]");
  // Set inside the edit, where the number of cards is known, and used for the message afterwards.
  int added = 0;
  EditHardware([&](HardwareDescription& hw) {
    // Checked inside the edit, against the very description being changed.
    if (hw.cards.size() >= kMaxCards) throw Refused("the machine already has four cards");
    CardDescription d;
    // The default depends on the index the new card will get, so it has to be worked out before
    // push_back: the second card asks for DefaultDevNode(1).
    d.devNode = o.values.count("devnode")
                    ? static_cast<DWORD>(Integer(o.values["devnode"], 0, 0xFFFFFFFFll, "--devnode"))
                    : DefaultDevNode(static_cast<int>(hw.cards.size()));
    // An incomplete card is made by leaving out one device, the input for ADAT channels 7 and 8.
    // "fault CARD clear" therefore makes it complete again.
    if (o.flags["incomplete"]) d.missing.push_back({Direction::in, kAdat78});
    hw.cards.push_back(d);
    added = static_cast<int>(hw.cards.size());
  });
  Done(c, "card " + std::to_string(added) + " added");
}

void RemoveCard(Context& c, const Args& a) {
  Need(a, 0, 1, "remove-card [CARD]");
  int removed = 0;
  EditHardware([&](HardwareDescription& hw) {
    if (hw.cards.empty()) throw Refused("the machine has no card to remove");
    // Without an argument the last card goes. That index is in range by construction, so the
    // message below, which reads a[0], is reached just when a card was named.
    int card = a.empty() ? static_cast<int>(hw.cards.size()) - 1
                         : static_cast<int>(Integer(a[0], 1, kMaxCards, "the card number")) - 1;
    if (card >= static_cast<int>(hw.cards.size())) throw UsageError("card " + a[0] + " does not exist");
    // Cards behind the removed one move down a number: without card 1, the old card 2 becomes card
    // 1. The running state in shared memory is indexed by number and isn't moved here.
    hw.cards.erase(hw.cards.begin() + card);
    removed = card + 1;
  });
  Done(c, "card " + std::to_string(removed) + " removed");
}

void DevNode(Context& c, const Args& a) {
  Need(a, 2, 2, "devnode CARD VALUE");
  int card = CardArg(a[0]);
  // The range covers a full 32-bit word, so the cast to DWORD loses nothing.
  auto v = static_cast<DWORD>(Integer(a[1], 0, 0xFFFFFFFFll, "the device node"));
  EditHardware([&](HardwareDescription& hw) { hw.cards[card].devNode = v; });
  Done(c, "device node set");
}

void Fault(Context& c, const Args& a) {
  Need(a, 2, 3, "fault CARD no-numeral | adat-no-dash | numbered-as N | missing DIR:KIND | clear");
  int card = CardArg(a[0]);
  const std::string& what = a[1];
  EditHardware([&](HardwareDescription& hw) {
    CardDescription& d = hw.cards[card];
    // Each branch tests the argument count along with the word. A word with a missing or surplus
    // argument therefore falls through to the usage message instead of being half accepted.
    if (what == "no-numeral" && a.size() == 2) {
      d.noNumeral = true;
    } else if (what == "adat-no-dash" && a.size() == 2) {
      d.adatNoDash = true;
    } else if (what == "numbered-as" && a.size() == 3) {
      // Stored from 0: "numbered-as 3" keeps 2, and FaultText adds the one back.
      d.numberedAs = static_cast<int>(Integer(a[2], 1, kMaxCards, "the card number the names claim")) - 1;
    } else if (what == "missing" && a.size() == 3) {
      // Splits at the first colon, so "in:adat7-8" becomes the direction "in" and the kind
      // "adat7-8".
      auto colon = a[2].find(':');
      if (colon == std::string::npos) throw UsageError("the missing device is written DIR:KIND, e.g. in:adat7-8");
      DeviceRef ref{DirectionArg(a[2].substr(0, colon)), KindArg(a[2].substr(colon + 1))};
      // A device already missing isn't added again, so repeating the command leaves one entry.
      if (d.Shows(ref.first, ref.second)) d.missing.push_back(ref);
    } else if (what == "clear" && a.size() == 2) {
      // Also discards names set with rename, and -1 returns the card to its own number. The device
      // node isn't a fault and stays.
      d.noNumeral = d.adatNoDash = false;
      d.numberedAs = -1;
      d.missing.clear();
      d.names.clear();
    } else {
      throw UsageError(
          "usage: zentam-card fault CARD no-numeral | adat-no-dash | numbered-as N | missing DIR:KIND | clear");
    }
  });
  Done(c, "card " + a[0] + " faults: " + what);
}

void Rename(Context& c, const Args& a) {
  Need(a, 4, 4, "rename CARD DIR KIND NAME|--default");
  int card = CardArg(a[0]);
  // Direction and kind together form the key, so an input and an output of the same kind can carry
  // different names.
  DeviceRef ref{DirectionArg(a[1]), KindArg(a[2])};
  // A wave device name in the winmm capability structures is 32 characters with its terminator,
  // which leaves 31.
  if (a[3] != "--default" && (a[3].empty() || a[3].size() > 31))
    throw UsageError("a device name has 1 to 31 characters");
  EditHardware([&](HardwareDescription& hw) {
    // Erasing the entry brings back the built-in name, and does nothing when no name was set. This
    // also means a device can't be named "--default".
    if (a[3] == "--default")
      hw.cards[card].names.erase(ref);
    else
      hw.cards[card].names[ref] = a[3];
  });
  Done(c, "device renamed");
}

void Foreign(Context& c, const Args& a) {
  if (a.empty())
    throw UsageError(
        "usage: zentam-card foreign add DIR NAME [--manufacturer N] [--product N] "
        "[--position first|last|after-cardN] | foreign remove N | foreign clear");
  if (a[0] == "add") {
    // The word "add" is dropped first, so DIR and NAME become positionals 0 and 1.
    Options o = SplitOptions(Args(a.begin() + 1, a.end()), {"manufacturer", "product", "position"}, {});
    Need(o.positional, 2, 2, "foreign add DIR NAME [--manufacturer N] [--product N] [--position P]");
    ForeignDevice f;
    f.direction = DirectionArg(o.positional[0]);
    f.name = o.positional[1];
    if (f.name.empty() || f.name.size() > 31) throw UsageError("a device name has 1 to 31 characters");
    // An option that isn't given leaves the value a new ForeignDevice starts with.
    if (o.values.count("manufacturer"))
      f.manufacturer = static_cast<WORD>(Integer(o.values["manufacturer"], 0, 0xFFFF, "--manufacturer"));
    if (o.values.count("product")) f.product = static_cast<WORD>(Integer(o.values["product"], 0, 0xFFFF, "--product"));
    if (o.values.count("position")) {
      auto p = ParseForeignPosition(o.values["position"]);
      if (!p)
        throw UsageError("--position must be first, last or after-card1 to after-card4, not \"" + o.values["position"] +
                         "\"");
      f.after = *p;
    }
    // Appended to the list, so its number for "foreign remove" is the new length. Its place among
    // the wave devices comes from the position field, not from this order.
    EditHardware([&](HardwareDescription& hw) { hw.foreign.push_back(f); });
    return Done(c, "foreign device added");
  }
  if (a[0] == "remove") {
    Need(a, 2, 2, "foreign remove N");
    // 1000 is just an outer limit for parsing; the real check against the list is made inside the
    // edit.
    int n = static_cast<int>(Integer(a[1], 1, 1000, "the foreign device number"));
    EditHardware([&](HardwareDescription& hw) {
      if (n > static_cast<int>(hw.foreign.size())) throw UsageError("there is no foreign device " + a[1]);
      // Numbers start at 1, as show prints them, so number 1 erases index 0. Later entries move
      // down by one, which matters when several are removed in a row.
      hw.foreign.erase(hw.foreign.begin() + (n - 1));
    });
    return Done(c, "foreign device removed");
  }
  if (a[0] == "clear" && a.size() == 1) {
    EditHardware([](HardwareDescription& hw) { hw.foreign.clear(); });
    return Done(c, "foreign devices removed");
  }
  throw UsageError("foreign takes add, remove or clear, not \"" + a[0] + "\"");
}

// ---- the running card ---------------------------------------------------------------

template <typename F>
void WithCard(int card, F f) {
  // The lock lasts as long as f runs and is released when f throws, as Route's does. Slow work
  // such as asking the sound server belongs outside, and Signal and Bind do it there. The card
  // index isn't checked here, so it must come from CardArg.
  auto lock = SharedState::ForMachine().Acquire();
  f(*lock, lock->cards[card]);
}

void Cable(Context& c, const Args& a) {
  Need(a, 2, 3, "cable CARD optical|electrical|none [RATE]");
  int card = CardArg(a[0]);
  int connector = Choice(a[1], kConnectors, "the cable's connector");
  // Without RATE the stored rate stays: pulling the cable and plugging it in again brings back the
  // earlier rate.
  std::optional<DWORD> rate;
  if (a.size() == 3) rate = static_cast<DWORD>(Integer(a[2], 0, 200000, "the rate"));
  WithCard(card, [&](SharedCard&, CardRuntime& r) {
    r.cable = static_cast<std::uint8_t>(connector);
    if (rate) r.cableRate = *rate;
  });
  Done(c, connector ? "cable plugged into the " + a[1] + " input" : std::string("cable pulled"));
}

void Rate(Context& c, const Args& a) {
  Need(a, 2, 2, "rate CARD HZ");
  int card = CardArg(a[0]);
  auto rate = static_cast<DWORD>(Integer(a[1], 0, 200000, "the rate"));
  // Changes just the rate; whether the input locks to it still depends on the cable and the
  // connector being read.
  WithCard(card, [&](SharedCard&, CardRuntime& r) { r.cableRate = rate; });
  Done(c, "the digital input carries " + a[1] + " Hz");
}

void Route(Context& c, const Args& a) {
  Need(a, 3, 5, "route CARD analog|digital SOURCE [LEFT RIGHT]   (ADAT channels 1 to 8)");
  int card = CardArg(a[0]);
  // The output also picks the name table below, because the two outputs number their sources
  // differently.
  int output = a[1] == "analog" ? kAnalogOutput : a[1] == "digital" ? kDigitalOutput : -1;
  if (output < 0) throw UsageError("the output must be analog or digital, not \"" + a[1] + "\"");
  int source = output == kAnalogOutput ? Choice(a[2], kAnalogSources, "the analog output's source")
                                       : Choice(a[2], kDigitalSources, "the digital output's source");
  // Need lets 3 to 5 arguments through, so a LEFT without a RIGHT has to be caught here.
  if (a.size() == 4) throw UsageError("give both ADAT channels, LEFT and RIGHT");
  WithCard(card, [&](SharedCard& s, CardRuntime& r) {
    // Handles of programs that have ended go first, so that the check below is made against what
    // remains.
    DropDeadHandles(s);
    // Starts from the channels in use, so a route given without LEFT and RIGHT keeps them.
    OutputSource wanted{static_cast<std::uint8_t>(source), r.outputSource[output][1], r.outputSource[output][2], 0};
    if (a.size() == 5) {
      if (output != kAnalogOutput) throw UsageError("only the analog output takes ADAT channels");
      // Channels 1 to 8 are stored as 0 to 7: "route 1 analog adat 3 4" stores 2 and 3.
      wanted.adatLeft = static_cast<std::uint8_t>(Integer(a[3], 1, 8, "the left ADAT channel") - 1);
      wanted.adatRight = static_cast<std::uint8_t>(Integer(a[4], 1, 8, "the right ADAT channel") - 1);
    }
    // CheckRoute judges the route as it would for another application. The throws come before the
    // three writes below, so a refused route leaves the old one whole.
    if (auto refusal = CheckRoute(s, card, output, wanted)) throw Refused("route refused: " + refusal->reason);
    r.outputSource[output][0] = wanted.source;
    r.outputSource[output][1] = wanted.adatLeft;
    r.outputSource[output][2] = wanted.adatRight;
  });
  Done(c, "the " + a[1] + " output plays " + a[2]);
}

void Format(Context& c, const Args& a) {
  Need(a, 2, 2, "format CARD consumer|professional|professional+audio|0xNN");
  int card = CardArg(a[0]);
  // The three words are tried first and the rest is read as a number, so a word with other bits
  // can still be set. A misspelt word therefore gets the message about an integer range.
  DWORD f = a[1] == "consumer"             ? kDigFormatConsumer
            : a[1] == "professional"       ? kDigFormatProfessional
            : a[1] == "professional+audio" ? kDigFormatProfessional | kDigFormatAudio
                                           : static_cast<DWORD>(Integer(a[1], 0, 0xFFFFFFFFll, "the format word"));
  WithCard(card, [&](SharedCard&, CardRuntime& r) { r.digFormat = f; });
  Done(c, "digital format " + Hex8(f));
}

void Monitor(Context& c, const Args& a) {
  Need(a, 4, 4, "monitor CARD analog|digital analog-out|digital-out never|record|punch");
  int card = CardArg(a[0]);
  int input = a[1] == "analog" ? 0 : a[1] == "digital" ? 1 : -1;
  if (input < 0) throw UsageError("the input must be analog or digital, not \"" + a[1] + "\"");
  // Skips "none": stopping the monitoring is expressed with "never", and a target has to be named
  // even then.
  int target = Choice(a[2], kTargets, "the monitor target", 1);
  int when = Choice(a[3], kWhen, "when to monitor");
  WithCard(card, [&](SharedCard&, CardRuntime& r) {
    // The first byte of the entry, the connector, isn't touched; the connector command sets that
    // for the digital input.
    r.inputSetup[input][1] = static_cast<std::uint8_t>(target);
    r.inputSetup[input][2] = static_cast<std::uint8_t>(when);
  });
  Done(c, "monitoring set");
}

void Connector(Context& c, const Args& a) {
  Need(a, 2, 2, "connector CARD optical|electrical");
  int card = CardArg(a[0]);
  int connector = Choice(a[1], kConnectors, "the connector", 1);
  // Chooses which connector the digital input reads. The cable is stored apart from it, so the
  // input can be set to read a connector the cable isn't in.
  WithCard(card, [&](SharedCard&, CardRuntime& r) { r.inputSetup[1][0] = static_cast<std::uint8_t>(connector); });
  Done(c, "the digital input reads the " + a[1] + " connector");
}

void Hold(Context& c, const Args& a, bool hold) {
  Need(a, 3, 3, std::string(hold ? "hold" : "release") + " CARD in|out KIND");
  int card = CardArg(a[0]);
  Direction dir = DirectionArg(a[1]);
  int kind = KindArg(a[2]);
  // A flag, not a count: holding a device twice and releasing it once leaves it free.
  WithCard(card, [&](SharedCard&, CardRuntime& r) { r.held[static_cast<int>(dir)][kind] = hold ? 1 : 0; });
  Done(c, std::string(hold ? "an application holds " : "released ") + a[1] + ":" + a[2]);
}

// How long the tool waits for the sound server to answer about a source.
constexpr int kSoundServerWaitMs = 3000;

// "L,R" of --channels: two channel numbers from 1.
std::pair<int, int> ChannelsArg(const std::string& text) {
  // "3,4" gives 3 and 4. The numbers stay counted from 1, since 0 is kept to mean that no channels
  // were chosen.
  auto comma = text.find(',');
  if (comma == std::string::npos) throw UsageError("--channels takes two channels as L,R, e.g. 3,4");
  return {static_cast<int>(Integer(text.substr(0, comma), 1, kPulseMaxChannels, "the left channel")),
          static_cast<int>(Integer(text.substr(comma + 1), 1, kPulseMaxChannels, "the right channel"))};
}

void Signal(Context& c, const Args& a) {
  // The checks down to the period come before the signal is made, so a wrong argument costs no
  // file or server access.
  Options o = SplitOptions(a, {"level", "period", "channels"}, {});
  Need(o.positional, 4, 5,
       "signal CARD in|out KIND silence|pattern|noise | wav FILE | pulse [SOURCE] [--channels L,R] [--level N] "
       "[--period MS]");
  int card = CardArg(o.positional[0]);
  Direction dir = DirectionArg(o.positional[1]);
  int kind = KindArg(o.positional[2]);
  auto sk = ParseSignalKind(o.positional[3]);
  if (!sk)
    throw UsageError("the signal must be silence, pattern, noise, wav or pulse, not \"" + o.positional[3] + "\"");
  const bool pulse = *sk == SignalKind::pulse;
  if (*sk == SignalKind::wav && o.positional.size() != 5) throw UsageError("wav needs a FILE");
  // A fifth argument is the file of a wav or the source of a pulse signal; silence, pattern and
  // noise have no use for one.
  if (!pulse && *sk != SignalKind::wav && o.positional.size() == 5) throw UsageError("only wav takes a FILE");
  if (!pulse && o.values.count("channels")) throw UsageError("only pulse takes --channels");
  // Material from a file or the sound server is played at 32767, the highest 16-bit sample value,
  // so it isn't turned down by default. Pattern and noise start at 20000, and an explicit --level
  // goes before both.
  int level = o.values.count("level") ? static_cast<int>(Integer(o.values["level"], 0, 32767, "--level"))
                                      : (*sk == SignalKind::wav || pulse ? 32767 : 20000);
  int period = o.values.count("period") ? static_cast<int>(Integer(o.values["period"], 1, 600000, "--period")) : 2000;
  const std::string named = o.positional.size() == 5 ? o.positional[4] : "";
  SignalSpec signal{};
  std::string error;
  bool made = false;
  if (pulse) {
    // The pair 0, 0 tells MakePulseSignal that no channels were asked for.
    auto [left, right] = o.values.count("channels") ? ChannelsArg(o.values["channels"]) : std::pair{0, 0};
    made = MakePulseSignal(named, left, right, level, &signal, &error);
  } else {
    made = MakeSignal(*sk, level, period, named, &signal, &error);
  }
  // The signal is made completely before the card is touched, so a failure here leaves the card's
  // present signal in place.
  if (!made) throw Refused(error);
  // An input takes the signal as what it hears, an output as what is played on it.
  WithCard(card, [&](SharedCard&, CardRuntime& r) { (dir == Direction::in ? r.input : r.playback)[kind] = signal; });
  if (!pulse) return Done(c, "signal set: " + SignalText(signal));
  // A source that cannot be heard now is still set (it may appear later): the signal is silent until then.
  bool heard = false;
  // Asked after the signal is stored and outside the lock, because the answer may take up to
  // kSoundServerWaitMs and other programs shouldn't wait for it. The verdict is a report; the exit
  // code stays 0 when nothing is heard.
  std::string verdict =
      PulseSignalVerdict(signal, AskSoundServer(PulseSourceName(signal), kSoundServerWaitMs), &heard);
  if (c.json)
    c.j.BeginObject()
        .Field("ok", true)
        .Field("done", "signal set: " + SignalText(signal))
        .Field("heard", heard)
        .Field("sound", verdict)
        .EndObject();
  else
    c.text << "signal set: " << SignalText(signal) << "\n" << verdict << "\n";
}

// Whether a sound server answers, and what each sound-server signal of the cards hears.
void SoundServer(Context& c, const Args& a) {
  Need(a, 0, 0, "sound-server");
  HardwareDescription hw = LoadHardware();
  // A first question without a source, to learn whether a server is there. If not, the command
  // ends before it waits for one signal after another.
  SoundServerAnswer server = AskSoundServer("", kSoundServerWaitMs);
  if (!server.answers) throw Refused("no sound server answers (" + server.error + ")");
  // Holds a copy of the signal, since it is used after the lock has been released.
  struct Heard {
    int card;
    std::string device;
    SignalSpec signal;
  };
  std::vector<Heard> signals;
  std::vector<std::pair<int, SinkBinding>> bindings;
  {
    // Gathers the bound outputs and the pulse signals in one go under the lock. The questions to
    // the server follow afterwards: with four signals they could take up to 12 seconds.
    auto lock = SharedState::ForMachine().Acquire();
    for (int card = 0; card < static_cast<int>(hw.cards.size()); ++card)
      if (lock->cards[card].analogSink.bound) bindings.push_back({card + 1, lock->cards[card].analogSink});
    for (int card = 0; card < static_cast<int>(hw.cards.size()); ++card)
      for (Direction dir : {Direction::in, Direction::out})
        for (int k = 0; k < kKindsPerCard; ++k) {
          const SignalSpec& s = (dir == Direction::in ? lock->cards[card].input : lock->cards[card].playback)[k];
          if (s.kind == SignalKind::pulse)
            signals.push_back({card + 1, std::string(DirectionName(dir)) + ":" + KindName(k), s});
        }
  }
  if (c.json) c.j.BeginObject().Field("server", server.server).BeginArray("signals");
  else c.text << "sound server: " << server.server << "\n";
  // Each signal is asked about separately because the verdict depends on its own source.
  for (const Heard& h : signals) {
    bool heard = false;
    std::string verdict =
        PulseSignalVerdict(h.signal, AskSoundServer(PulseSourceName(h.signal), kSoundServerWaitMs), &heard);
    if (c.json)
      c.j.BeginObject()
          .Field("card", h.card)
          .Field("device", h.device)
          .Field("heard", heard)
          .Field("sound", verdict)
          .EndObject();
    else
      c.text << "card " << h.card << " " << h.device << " " << SignalText(h.signal) << ": " << verdict << "\n";
  }
  if (c.json) c.j.EndArray().BeginArray("bindings");
  for (const auto& [card, binding] : bindings) {
    // The source is left empty and the sink named, so the answer tells about the sink this binding
    // stands for. The volume and mute printed beside it are still the ones kept in the binding.
    SoundServerAnswer sink = AskSoundServer("", kSoundServerWaitMs, BoundSinkName(binding));
    const std::string now = sink.sinkFound ? "the sink is there (" + sink.sinkName + ")" : sink.sinkError;
    if (c.json)
      c.j.BeginObject()
          .Field("card", card)
          .Field("device", "out:analog")
          .Field("sink", BindingText(binding))
          .Field("found", sink.sinkFound)
          .Field("sound", now)
          .EndObject();
    else
      c.text << "card " << card << " out:analog " << BindingText(binding) << ": " << now << "\n";
  }
  if (c.json) c.j.EndArray().EndObject();
}

// Lets the card's analog output stand for a sound-server sink. Only asks the
// server: the sink's volume and mute stay as they are.
void Bind(Context& c, const Args& a) {
  Need(a, 3, 3, "bind CARD analog-out SINK|default");
  int card = CardArg(a[0]);
  if (a[1] != "analog-out") throw UsageError("only the analog output binds to a sink (analog-out), not \"" + a[1] + "\"");
  // "default" is stored as an empty name, which BindingText prints as the default sink. A binding
  // made this way isn't tied to the sink that is the default today.
  const std::string sink = a[2] == "default" ? "" : a[2];
  // a[2] is tested for emptiness, not sink, because "default" makes sink empty on purpose. The
  // explicit length 3 is needed to get the zero byte into the searched set; without it the string
  // would end there.
  if (a[2].empty() || sink.size() > 200 || sink.find_first_of(std::string("\0\n\r", 3)) != std::string::npos)
    throw UsageError("a sink name has 1 to 200 characters and no line breaks");
  // @DEFAULT_SINK@ is the PulseAudio name for whichever sink is the default. The question comes
  // before the lock is taken, as it may wait for the server.
  SoundServerAnswer answer = AskSoundServer("", kSoundServerWaitMs, sink.empty() ? "@DEFAULT_SINK@" : sink);
  if (!answer.answers) throw Refused("no sound server answers (" + answer.error + ")");
  // Without this check a misspelt name would be bound with no volume or mute to start from.
  if (!answer.sinkFound) throw Refused(answer.sinkError);
  WithCard(card, [&](SharedCard&, CardRuntime& r) {
    SinkBinding& b = r.analogSink;
    // Clearing first removes an old note and an old, longer name: the copy below writes no
    // terminator and relies on the zeros behind it.
    std::memset(&b, 0, sizeof b);
    std::memcpy(b.sink, sink.data(), sink.size());
    b.bound = 1;
    b.known = 1;
    // The card begins with the sink's own volume and mute, so binding makes no jump, and known can
    // be set at once.
    b.volume = answer.sinkVolume;
    b.mute = CardMuteWord(answer.sinkMuted);
  });
  // Prefers the readable description and falls back to the name, which is added in parentheses in
  // both cases because it is what bind accepts.
  const std::string named = Quoted(answer.sinkDescription.empty() ? answer.sinkName : answer.sinkDescription) + " (" +
                            answer.sinkName + ")";
  Done(c, "card " + a[0] + "'s analog output stands for " + (sink.empty() ? "the default sink, now " : "") + named);
}

void Unbind(Context& c, const Args& a) {
  Need(a, 2, 2, "unbind CARD analog-out");
  int card = CardArg(a[0]);
  if (a[1] != "analog-out") throw UsageError("only the analog output binds to a sink (analog-out), not \"" + a[1] + "\"");
  // Zeros clear the bound flag together with name, note and values, so show reads "not bound"
  // without a remark. The sink itself isn't asked or changed.
  WithCard(card, [&](SharedCard&, CardRuntime& r) { std::memset(&r.analogSink, 0, sizeof r.analogSink); });
  Done(c, "card " + a[0] + "'s analog output is the card's own again");
}

void Reset(Context& c, const Args& a) {
  Need(a, 1, 1, "reset CARD");
  int card = CardArg(a[0]);
  // Touches the running state alone; the card's entry in the hardware description, faults
  // included, stays as it is.
  WithCard(card, [&](SharedCard&, CardRuntime& r) { ResetCardRuntime(r, card); });
  Done(c, "card " + a[0] + " is back as the hardware comes up");
}

void Entry(Context& c, const Args& a) {
  Options o = SplitOptions(a, {"delay", "verb"}, {"hang", "crash", "normal"});
  Need(o.positional, 0, 0, "entry --normal | [--delay MS] [--hang | --crash] [--verb VERB]");
  // The flags count as 0 or 1, so the sum tells how many modes were named, and more than one is a
  // contradiction.
  int modes = o.flags["hang"] + o.flags["crash"] + o.flags["normal"];
  if (modes > 1) throw UsageError("choose one of --normal, --hang and --crash");
  // --verb on its own isn't enough: it says where a fault applies, so a mode or a delay has to
  // come with it.
  if (modes == 0 && !o.values.count("delay"))
    throw UsageError("usage: zentam-card entry --normal | [--delay MS] [--hang | --crash] [--verb VERB]");
  std::string verb = o.values.count("verb") ? o.values["verb"] : "";
  // The check also bounds the length copied into the fixed array further down: the longest entry
  // has 18 characters.
  const char* verbs[] = {"getstates", "reconfigurable", "getconfig", "setconfig", "setconfig_onthefly"};
  if (!verb.empty() && std::find(std::begin(verbs), std::end(verbs), verb) == std::end(verbs))
    throw UsageError("unknown verb \"" + verb + "\"");
  EntryFaults f{};
  // With --normal the zeroed record is stored as it is, so a delay or verb given beside it has no
  // effect.
  if (!o.flags["normal"]) {
    if (o.values.count("delay"))
      f.delayMs = static_cast<std::uint32_t>(Integer(o.values["delay"], 0, 3600000, "--delay"));
    // A delay without a mode ends up as none: the entry answers late but otherwise normally.
    f.mode = o.flags["hang"] ? EntryFault::hang : o.flags["crash"] ? EntryFault::crash : EntryFault::none;
    std::memcpy(f.verb, verb.data(), verb.size());
  }
  // The temporary lock lives until the end of this statement. The whole record is replaced, so a
  // new fault doesn't combine with an earlier one: "--hang" after "--delay 500" hangs without the
  // delay.
  SharedState::ForMachine().Acquire()->faults = f;
  Done(c, o.flags["normal"] ? "the configuration entry answers normally" : "the configuration entry's fault is set");
}

void Clock(Context& c, const Args& a) {
  Need(a, 1, 1, "clock MS | clock live");
  auto lock = SharedState::ForMachine().Acquire();
  if (a[0] == "live") {
    // clockMs is left as it was, since it counts just while manualClock is set.
    lock->manualClock = 0;
  } else {
    // Integer runs before either field is written, so a bad number leaves the clock alone. The
    // limit is half the 64-bit range, which leaves room to add as much again without overflow.
    lock->clockMs = Integer(a[0], 0, INT64_MAX / 2, "the clock");
    lock->manualClock = 1;
  }
  Done(c, a[0] == "live" ? "the clock runs" : "the clock stands at " + a[0] + " ms");
}

void RemoveQuery(Context& c, const Args& a) {
  Options o = SplitOptions(a, {"devnode"}, {});
  // Exactly one of the two forms must be used: a card gives 1 + 0, --devnode gives 0 + 1, while
  // both together or none are refused.
  if (o.positional.size() + o.values.count("devnode") != 1)
    throw UsageError("usage: zentam-card remove-query CARD | remove-query --devnode N");
  DWORD devnode;
  if (o.values.count("devnode")) {
    devnode = static_cast<DWORD>(Integer(o.values["devnode"], 0, 0xFFFFFFFFll, "--devnode"));
  } else {
    // Here the description is needed to find the card's node. With --devnode it isn't read, so a
    // query can be sent for a node that belongs to no card.
    int card = CardArg(o.positional[0]);
    devnode = LoadHardware().cards[card].devNode;
  }
  // The payload is a device broadcast header of size, type and a reserved zero, followed by the
  // node. The size and the type are what tell a receiver how to read the rest.
  auto payload = user::EncodeDevBroadcastDevnode({user::kDevBroadcastDevnodeSize, DBT_DEVTYP_DEVNODE, 0, devnode});
  // The count of programs reached is reported as it is; zero isn't treated as a failure.
  int reached = user::BroadcastDeviceChange(DBT_DEVICEQUERYREMOVE, payload);
  if (c.json)
    c.j.BeginObject()
        .Field("ok", true)
        .Field("devNode", static_cast<long long>(devnode))
        .Field("programs", reached)
        .EndObject();
  else
    c.text << "removal query for device node " << Hex8(devnode) << " sent to " << reached
           << (reached == 1 ? " program\n" : " programs\n");
}

// run is a std::function so that plain handlers and the two lambdas that give Hold its extra
// argument fit the same table.
struct Command {
  const char* name;
  std::function<void(Context&, const Args&)> run;
  const char* help;
};

const std::vector<Command>& Commands() {
  // Built at the first call and kept, so the iterators RunCommand and IsCommand take from separate
  // calls belong to the same vector. The order here is the order in the help, and a command needs
  // no registration besides its line.
  static const std::vector<Command> commands = {
      {"show", Show, "show                         cards, routes, formats, cable, held devices, signals"},
      {"devices", Devices, "devices                      the wave devices in enumeration order"},
      {"levels", Levels, "levels                       every device's level at this moment"},
      {"config", Config, "config [CARD]                the stored driver configuration"},
      {"states", States, "states DRIVER [C1..C4]|auto  what \"getstates\" answers (e.g. states 1 -21)"},
      {"state", State, "state N VALUE                one state: 0 the driver, 1 to 4 a card"},
      {"add-card", AddCard, "add-card [--devnode N] [--incomplete]"},
      {"remove-card", RemoveCard, "remove-card [CARD]           (the last card by default)"},
      {"devnode", DevNode, "devnode CARD VALUE"},
      {"fault", Fault, "fault CARD no-numeral|adat-no-dash|numbered-as N|missing DIR:KIND|clear"},
      {"rename", Rename, "rename CARD DIR KIND NAME|--default"},
      {"foreign", Foreign, "foreign add DIR NAME [--manufacturer N] [--product N] [--position P] | remove N | clear"},
      {"cable", Cable, "cable CARD optical|electrical|none [RATE]   plug or pull the digital input cable"},
      {"rate", Rate, "rate CARD HZ                 sample rate on the digital input cable"},
      {"route", Route, "route CARD analog|digital SOURCE [LEFT RIGHT]   as another application would"},
      {"format", Format, "format CARD consumer|professional|professional+audio|0xNN"},
      {"monitor", Monitor, "monitor CARD analog|digital analog-out|digital-out never|record|punch"},
      {"connector", Connector, "connector CARD optical|electrical   the digital input's connector"},
      {"hold", [](Context& c, const Args& a) { Hold(c, a, true); },
       "hold CARD in|out KIND        an application plays or records"},
      {"release", [](Context& c, const Args& a) { Hold(c, a, false); }, "release CARD in|out KIND"},
      {"signal", Signal,
       "signal CARD in|out KIND silence|pattern|noise | wav FILE | pulse [SOURCE] [--channels L,R] [--level N] "
       "[--period MS]"},
      {"bind", Bind, "bind CARD analog-out SINK|default   the analog output stands for a sound-server sink"},
      {"unbind", Unbind, "unbind CARD analog-out      the analog output is the card's own again"},
      {"sound-server", SoundServer, "sound-server                 whether the sound server answers; what pulse signals hear"},
      {"reset", Reset, "reset CARD                   the card's running state as it comes up"},
      {"entry", Entry, "entry --normal | [--delay MS] [--hang|--crash] [--verb VERB]   configuration entry faults"},
      {"clock", Clock, "clock MS | clock live        stop the card's clock at a moment (tests)"},
      {"remove-query", RemoveQuery, "remove-query CARD | --devnode N   Windows' removal query to the running programs"},
  };
  return commands;
}

}  // namespace

std::string Usage() {
  std::string u =
      "usage: zentam-card [--json] COMMAND [ARGUMENTS]\n"
      "Cards are numbered 1 to 4; KIND is analog, digital, adat1-2, adat3-4, adat5-6 or adat7-8.\n";
  for (const auto& c : Commands()) u += std::string("  ") + c.help + "\n";
  return u;
}

// Looks in the table alone, so "help", "--help" and "--json" give false although RunCommand
// accepts them.
bool IsCommand(const std::string& name) {
  return std::any_of(Commands().begin(), Commands().end(), [&](const Command& cmd) { return name == cmd.name; });
}

CommandResult RunCommand(const std::vector<std::string>& args) {
  Context c;
  CommandResult result;
  Args rest = args;
  // Accepted just in front of the command, and repeats are harmless. A later --json goes to the
  // handler as an ordinary argument.
  while (!rest.empty() && rest.front() == "--json") {
    c.json = true;
    rest.erase(rest.begin());
  }
  // Asking for help succeeds with 0, while giving no command prints the same text with 2. With
  // --json the help is still plain text.
  if (rest.empty() || rest.front() == "--help" || rest.front() == "help") {
    result.out = Usage();
    result.exitCode = rest.empty() ? 2 : 0;
    return result;
  }
  const std::string name = rest.front();
  rest.erase(rest.begin());
  // A missing name is reported inside the try block below, so it gets the same prefix, exit code
  // and JSON form as other usage errors.
  auto it = std::find_if(Commands().begin(), Commands().end(), [&](const Command& cmd) { return name == cmd.name; });
  try {
    if (it == Commands().end()) throw UsageError("unknown command \"" + name + "\" (zentam-card --help lists them)");
    it->run(c, rest);
  } catch (const UsageError& e) {
    // This handler has to stand before the one for std::exception: UsageError derives from it too
    // and would otherwise end with exit code 1.
    result.exitCode = 2;
    result.err = "zentam-card " + name + ": " + e.what() + "\n";
  } catch (const std::exception& e) {
    result.exitCode = 1;
    result.err = "zentam-card " + name + ": " + e.what() + "\n";
  }
  // A new writer is used because c.j may hold an object the handler had begun when it threw. The
  // error text loses its final newline in the JSON, and err keeps the plain message as well.
  if (result.exitCode != 0 && c.json) {
    JsonWriter j;
    j.BeginObject().Field("ok", false).Field("error", result.err.substr(0, result.err.size() - 1)).EndObject();
    result.out = j.Text() + "\n";
    return result;
  }
  // Output is handed over just on success, so a caller doesn't see half a listing followed by an
  // error.
  if (result.exitCode == 0) result.out = c.json ? c.j.Text() + "\n" : c.text.str();
  return result;
}

}  // namespace nuvrel::card::tool
