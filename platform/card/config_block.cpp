/*
 * Builds, slices and names the fields of the driver's configuration records. A ConfigBlock is raw
 * bytes, and a CardConfig taken out of it is a copy, so a change to one card reaches the block
 * only through SetCard. Defaults fills each card position in turn, and CardConfigFields pairs
 * field names with the offsets that Get and Set take.
 */
#include "card/config_block.h"

#include <cstring>

namespace nuvrel::card {

CardConfig CardConfig::Defaults(int card) {
  // The record starts as all zero bytes, so a field not set below, reserved bytes included, is 0.
  CardConfig c;
  // Only position 0 starts as master. Flags are stored as -1, not 1.
  c.Set(cfg::Master, card == 0 ? kFlagOn : 0);
  c.Set(cfg::SyncBusClock, 0);
  c.Set(cfg::MsgRate, kFlagOn);
  c.Set(cfg::MsgDevConflict, kFlagOn);
  // Clock sources: 0 Clock 1, 1 Clock 2, 2 digital input, 3 sync bus. The digital
  // recording device always runs on the digital input, the ADAT one on Clock 2.
  c.Set(cfg::Dig + cfg::InpClock, 2);
  // A group's base plus a member's offset gives the field: 100 + 20 puts this one at byte 120.
  c.Set(cfg::Adat + cfg::InpClock, 1);
  c.Set(cfg::Adat + cfg::OutAllSynchron, kFlagOn);
  c.Set(cfg::Adat + cfg::InpAllSynchron, kFlagOn);
  c.Set(cfg::DefaultRate1, 44100);
  c.Set(cfg::DefaultRate2, 48000);
  c.Set(cfg::AvailableDevice, -1);
  c.Set(cfg::Kerning, 1);
  c.Set(cfg::Preload, 10);
  return c;
}

CardConfig ConfigBlock::Card(int card) const {
  CardConfig c;
  // Card 2 starts at byte 2 * 208 = 416. The index is not checked here, so it must be 0 to 3; 4
  // would read past the block's end.
  std::memcpy(c.Bytes().data(), bytes_.data() + card * CardConfig::kSize, CardConfig::kSize);
  return c;
}

void ConfigBlock::SetCard(int card, const CardConfig& config) {
  // The same unchecked index applies here, where a wrong one would overwrite memory beyond the
  // block.
  std::memcpy(bytes_.data() + card * CardConfig::kSize, config.Bytes().data(), CardConfig::kSize);
}

ConfigBlock ConfigBlock::Defaults() {
  ConfigBlock b;
  for (int i = 0; i < kMaxCards; ++i) b.SetCard(i, CardConfig::Defaults(i));
  return b;
}

ConfigBlock ConfigBlock::FromBytes(const BYTE* data) {
  ConfigBlock b;
  // The caller must supply at least 832 bytes, since no length comes with the pointer.
  std::memcpy(b.bytes_.data(), data, kSize);
  return b;
}

const std::vector<ConfigFieldName>& CardConfigFields() {
  // Filled once on first use; later calls return the same list, so references to it stay valid.
  static const std::vector<ConfigFieldName> fields = [] {
    std::vector<ConfigFieldName> f = {{"RemoveMark", cfg::RemoveMark},
                                      {"Master", cfg::Master},
                                      {"SyncBusClock", cfg::SyncBusClock},
                                      {"MsgRate", cfg::MsgRate},
                                      {"MsgDevConflict", cfg::MsgDevConflict}};
    const std::pair<const char*, std::size_t> groups[] = {{"Ana", cfg::Ana}, {"Dig", cfg::Dig}, {"Adat", cfg::Adat}};
    const std::pair<const char*, std::size_t> members[] = {{"OutAllSynchron", cfg::OutAllSynchron},
                                                           {"InpAllSynchron", cfg::InpAllSynchron},
                                                           {"BothSyncBus", cfg::BothSyncBus},
                                                           {"OutSyncBus", cfg::OutSyncBus},
                                                           {"InpSyncBus", cfg::InpSyncBus},
                                                           {"InpClock", cfg::InpClock},
                                                           {"OutClock", cfg::OutClock}};
    // Groups run outside and members inside, which keeps record order: "Ana.OutClock" lands at 36
    // + 24 = 60, before "Dig.OutAllSynchron" at 68.
    for (const auto& [group, base] : groups)
      for (const auto& [member, off] : members) f.push_back({std::string(group) + "." + member, base + off});
    // These all lie behind the last group field, "Adat.OutClock" at 124, so appending them last
    // keeps the order.
    const std::pair<const char*, std::size_t> rest[] = {{"DefaultRate1", cfg::DefaultRate1},
                                                        {"SyncToAdat", cfg::SyncToAdat},
                                                        {"DefaultRate2", cfg::DefaultRate2},
                                                        {"WriteIsPlayCursor", cfg::WriteIsPlayCursor},
                                                        {"Latency", cfg::Latency},
                                                        {"RestrictedRate", cfg::RestrictedRate},
                                                        {"RestrictedRes", cfg::RestrictedRes},
                                                        {"RestrictedDev", cfg::RestrictedDev},
                                                        {"AvailableDevice", cfg::AvailableDevice},
                                                        {"Kerning", cfg::Kerning},
                                                        {"Preload", cfg::Preload}};
    for (const auto& [name, off] : rest) f.push_back({name, off});
    return f;
  }();
  return fields;
}

}  // namespace nuvrel::card
