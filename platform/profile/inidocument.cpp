#include "profile/inidocument.h"

#include <algorithm>

#include "profile/iniline.h"
#include "winbase/text.h"

namespace nuvrel::profile {

IniDocument::IniDocument(std::string_view text) {
  // One line per line end (and one after the last): no moving of lines while reading.
  lines_.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  bool endSeen = false;
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string_view body = text.substr(0, nl);
    std::string end;
    if (nl != std::string_view::npos) {
      end = "\n";
      if (!body.empty() && body.back() == '\r') {
        body.remove_suffix(1);
        end = "\r\n";
      }
      if (!endSeen) newline_ = end;
      endSeen = true;
    }
    lines_.push_back(Classify(std::string(body), end));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  }
}

IniDocument::Line IniDocument::Classify(std::string text, std::string end) {
  IniLine read = ClassifyIniLine(text);
  Kind kind = read.kind == IniLineKind::section ? Kind::section
              : read.kind == IniLineKind::key   ? Kind::key
                                                : Kind::other;
  std::string name(read.name);
  return Line{std::move(text), std::move(end), kind, std::move(name)};
}

std::size_t IniDocument::FindSection(std::string_view section) const {
  section = TrimBlanks(section);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].kind == Kind::section && EqualNoCase(lines_[i].name, section)) return i;
  return std::string::npos;
}

std::size_t IniDocument::SectionEnd(std::size_t header) const {
  std::size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::section) ++i;
  return i;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const Line& line : lines_) {
    if (line.kind != Kind::section) continue;
    bool seen = false;
    for (const auto& n : names) seen = seen || EqualNoCase(n, line.name);
    if (!seen) names.push_back(line.name);
  }
  return names;
}

std::optional<std::vector<std::string>> IniDocument::KeyNames(std::string_view section) const {
  std::size_t header = FindSection(section);
  if (header == std::string::npos) return std::nullopt;
  std::vector<std::string> names;
  for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    if (lines_[i].kind != Kind::key) continue;
    bool seen = false;
    for (const auto& n : names) seen = seen || EqualNoCase(n, lines_[i].name);
    if (!seen) names.push_back(lines_[i].name);
  }
  return names;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
  std::size_t header = FindSection(section);
  if (header == std::string::npos) return std::nullopt;
  key = TrimBlanks(key);
  for (std::size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
    const Line& line = lines_[i];
    if (line.kind != Kind::key || !EqualNoCase(line.name, key)) continue;
    return std::string(IniLineValue(line.text));
  }
  return std::nullopt;
}

std::string IniDocument::EndFor(std::string_view text) const {
  // A text ending in CR followed by LF alone would read back as a CR LF line end
  // and lose that CR: such a line ends in CR LF, whatever the file's own end.
  return !text.empty() && text.back() == '\r' ? "\r\n" : newline_;
}

void IniDocument::Insert(std::size_t at, std::string text) {
  // The line before the insertion point may have been the last one, without a line end.
  if (at > 0 && lines_[at - 1].end.empty()) lines_[at - 1].end = EndFor(lines_[at - 1].text);
  std::string end = EndFor(text);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at), Classify(std::move(text), std::move(end)));
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  std::string text = std::string(key) + "=" + std::string(value);
  std::size_t header = FindSection(section);
  if (header == std::string::npos) {
    if (!lines_.empty() && !TrimBlanks(lines_.back().text).empty()) Insert(lines_.size(), "");
    Insert(lines_.size(), "[" + std::string(section) + "]");
    Insert(lines_.size(), text);
    return true;
  }
  std::size_t end = SectionEnd(header);
  for (std::size_t i = header + 1; i < end; ++i) {
    Line& line = lines_[i];
    if (line.kind != Kind::key || !EqualNoCase(line.name, key)) continue;
    // Replaced in place under the key's spelling in the file.
    std::string replaced = line.name + "=" + std::string(value);
    if (line.text == replaced) return false;
    line.text = std::move(replaced);
    return true;
  }
  // New keys go after the last non-blank line of their section, before the
  // blank lines that set it off from the next one.
  std::size_t at = end;
  while (at > header + 1 && TrimBlanks(lines_[at - 1].text).empty()) --at;
  Insert(at, text);
  return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  std::size_t header = FindSection(section);
  if (header == std::string::npos) return false;
  key = TrimBlanks(key);
  bool changed = false;
  // Every line of the key goes, so that a later duplicate cannot take its place.
  for (std::size_t i = SectionEnd(header); i-- > header + 1;) {
    if (lines_[i].kind == Kind::key && EqualNoCase(lines_[i].name, key)) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  return changed;
}

bool IniDocument::EraseSection(std::string_view section) {
  bool changed = false;
  // Every section of the name goes, so that a duplicate does not reappear.
  for (std::size_t header = FindSection(section); header != std::string::npos; header = FindSection(section)) {
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                 lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
    changed = true;
  }
  return changed;
}

std::string IniDocument::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    text += line.text;
    text += line.end;
  }
  return text;
}

}  // namespace nuvrel::profile
