// An INI file's text read once for many lookups. It answers as the editable
// IniDocument does (the same lines make the same sections, keys and values)
// but only notes where each section starts, so reading a large file costs one
// pass over its bytes and a lookup reads only its own section.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::profile {

class IniView {
 public:
  explicit IniView(std::string text = {});
  IniView(const IniView&) = delete;
  IniView& operator=(const IniView&) = delete;

  // Section names in file order, each once (in its first spelling).
  std::vector<std::string> SectionNames() const;
  // The keys of the first section of that name, each once; nullopt when the
  // section is missing.
  std::optional<std::vector<std::string>> KeyNames(std::string_view section) const;
  // The value of the first such key in the first such section, blanks trimmed
  // and one pair of surrounding quotes removed; nullopt when missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

 private:
  struct Section {
    std::string_view name;
    std::string_view body;  // the lines after the header, up to the next header
  };
  const Section* Find(std::string_view section) const;
  // Calls `line` with each line of `body` (without its line end) until it returns true.
  template <typename F>
  static void EachLine(std::string_view body, F line);

  std::string text_;
  std::vector<Section> sections_;
  // The section found last: a window's restore asks for one section again
  // and again. Not shared between threads.
  mutable bool asked_ = false;
  mutable std::string last_name_;
  mutable const Section* last_ = nullptr;  // nullptr: it is missing
};

}  // namespace nuvrel::profile
