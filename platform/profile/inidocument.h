// The text of one INI file as lines, with the lookups and edits of the
// private-profile functions. Edits touch only the lines they concern, so
// comments, blank lines, unknown lines and the order of everything else stay
// as the file had them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace nuvrel::profile {

class IniDocument {
 public:
  explicit IniDocument(std::string_view text = {});

  // Section names in file order, each once (in its first spelling).
  std::vector<std::string> SectionNames() const;
  // The keys of the first section of that name, each once; nullopt when the
  // section is missing.
  std::optional<std::vector<std::string>> KeyNames(std::string_view section) const;
  // The value of the first such key in the first such section, blanks trimmed
  // and one pair of surrounding quotes removed; nullopt when missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // Each returns whether the text changed.
  bool SetValue(std::string_view section, std::string_view key, std::string_view value);
  bool DeleteKey(std::string_view section, std::string_view key);
  bool EraseSection(std::string_view section);

  std::string Text() const;

 private:
  enum class Kind { other, section, key };
  struct Line {
    std::string text;  // without its line end
    std::string end;   // "\r\n", "\n" or "" for a last line without one
    Kind kind = Kind::other;
    std::string name;  // section or key name, blanks trimmed
  };
  static Line Classify(std::string text, std::string end);
  // Index of the header of the first section of that name, or npos.
  std::size_t FindSection(std::string_view section) const;
  // One past the last line of the section whose header is at `header`.
  std::size_t SectionEnd(std::size_t header) const;
  // The line end a line of this text gets.
  std::string EndFor(std::string_view text) const;
  void Insert(std::size_t at, std::string text);

  std::vector<Line> lines_;
  std::string newline_ = "\r\n";  // line end of new lines: the file's own
};

}  // namespace nuvrel::profile
