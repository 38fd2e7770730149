#include "profile/iniview.h"

#include "profile/iniline.h"
#include "winbase/text.h"

namespace nuvrel::profile {

template <typename F>
void IniView::EachLine(std::string_view body, F line) {
  while (!body.empty()) {
    auto nl = body.find('\n');
    std::string_view text = body.substr(0, nl);
    // A CR belongs to the line end only right before the LF, as the document reads it.
    if (nl != std::string_view::npos && !text.empty() && text.back() == '\r') text.remove_suffix(1);
    if (line(text)) return;
    body = nl == std::string_view::npos ? std::string_view{} : body.substr(nl + 1);
  }
}

IniView::IniView(std::string text) : text_(std::move(text)) {
  const std::string_view all(text_);
  // Each section's body runs from the line after its header to the next header.
  auto close = [&](std::size_t end) {
    if (sections_.empty()) return;
    std::string_view& body = sections_.back().body;
    body = all.substr(static_cast<std::size_t>(body.data() - all.data()),
                      end - static_cast<std::size_t>(body.data() - all.data()));
  };
  // A header is a line whose first non-blank is '[': only the '[' are looked
  // for, so the lines of other sections cost one pass of memchr.
  for (std::size_t at = all.find('['); at != std::string_view::npos; at = all.find('[', at + 1)) {
    std::size_t start = at;
    while (start > 0 && (all[start - 1] == ' ' || all[start - 1] == '\t')) --start;
    if (start > 0 && all[start - 1] != '\n') continue;  // inside a line
    std::size_t nl = all.find('\n', at);
    std::string_view line = all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // A CR belongs to the line end only right before the LF, as the document reads it.
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    close(start);
    std::size_t after = nl == std::string_view::npos ? all.size() : nl + 1;
    sections_.push_back({ClassifyIniLine(line).name, all.substr(after, 0)});
    if (nl == std::string_view::npos) break;
    at = nl;
  }
  close(all.size());
}

const IniView::Section* IniView::Find(std::string_view section) const {
  section = TrimBlanks(section);
  if (asked_ && last_name_ == section) return last_;
  const Section* found = nullptr;
  for (const Section& s : sections_)
    if (EqualNoCase(s.name, section)) {
      found = &s;
      break;
    }
  asked_ = true;
  last_name_ = section;
  last_ = found;
  return found;
}

std::vector<std::string> IniView::SectionNames() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) {
    bool seen = false;
    for (const auto& n : names) seen = seen || EqualNoCase(n, s.name);
    if (!seen) names.emplace_back(s.name);
  }
  return names;
}

std::optional<std::vector<std::string>> IniView::KeyNames(std::string_view section) const {
  const Section* s = Find(section);
  if (s == nullptr) return std::nullopt;
  std::vector<std::string> names;
  EachLine(s->body, [&](std::string_view line) {
    IniLine read = ClassifyIniLine(line);
    if (read.kind != IniLineKind::key) return false;
    bool seen = false;
    for (const auto& n : names) seen = seen || EqualNoCase(n, read.name);
    if (!seen) names.emplace_back(read.name);
    return false;
  });
  return names;
}

std::optional<std::string> IniView::Value(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (s == nullptr) return std::nullopt;
  key = TrimBlanks(key);
  std::optional<std::string> value;
  EachLine(s->body, [&](std::string_view line) {
    IniLine read = ClassifyIniLine(line);
    if (read.kind != IniLineKind::key || !EqualNoCase(read.name, key)) return false;
    value = std::string(IniLineValue(line));
    return true;
  });
  return value;
}

}  // namespace nuvrel::profile
