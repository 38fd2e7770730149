/*
 * Holds an ordered list in one vector and calls OnChange after an edit. Edits of single entries
 * and whole replacements through SetItems, SetText or Assign meet in Changed, while a replacement
 * equal to the present content stays silent. Indices are checked before the vector is touched, so
 * a bad one raises EListError and leaves the list as it was.
 */
#include "vcl/strings.h"

#include "vcl/exceptions.h"
#include "vcl/sysutils.h"
#include "winbase/text.h"

namespace nuvrel::vcl {

namespace {
[[noreturn]] void BadIndex(int index) { throw EListError(Format("Listenindex überschreitet das Maximum (%d)", index)); }
}  // namespace

const std::string& TStrings::Strings(int index) const {
  if (index < 0 || index >= Count()) BadIndex(index);
  return items_[static_cast<std::size_t>(index)];
}

void TStrings::SetStrings(int index, const std::string& value) {
  if (index < 0 || index >= Count()) BadIndex(index);
  if (items_[static_cast<std::size_t>(index)] == value) return;
  items_[static_cast<std::size_t>(index)] = value;
  Changed();
}

int TStrings::Add(const std::string& value) {
  items_.push_back(value);
  Changed();
  return Count() - 1;
}

void TStrings::Insert(int index, const std::string& value) {
  // Count() itself is allowed here: inserting at that index appends.
  if (index < 0 || index > Count()) BadIndex(index);
  items_.insert(items_.begin() + index, value);
  Changed();
}

void TStrings::Delete(int index) {
  if (index < 0 || index >= Count()) BadIndex(index);
  items_.erase(items_.begin() + index);
  Changed();
}

void TStrings::Clear() {
  if (items_.empty()) return;
  items_.clear();
  Changed();
}

int TStrings::IndexOf(std::string_view value) const {
  for (int i = 0; i < Count(); ++i)
    if (EqualNoCase(items_[static_cast<std::size_t>(i)], value)) return i;
  return -1;
}

std::string TStrings::Text() const {
  std::string text;
  for (const auto& line : items_) text += line + "\r\n";
  return text;
}

void TStrings::SetText(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // Steps over the LF of a CRLF pair, so the pair counts as one break. "a\n\nb" has two breaks
    // and keeps the empty line between them.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Leftover text makes the last entry: "a\r\n" gives one entry, not two, and empty text gives
  // none.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  SetItems(std::move(lines));
}

void TStrings::SetItems(std::vector<std::string> items) {
  if (items == items_) return;
  items_ = std::move(items);
  Changed();
}

void TStrings::Assign(const TPersistent& source) {
  if (auto* other = dynamic_cast<const TStrings*>(&source)) {
    SetItems(other->items_);
    return;
  }
  TPersistent::Assign(source);
}

void TStrings::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace nuvrel::vcl
