// TStrings: the list of strings behind combo box items, memo lines and the
// INI file's section lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "vcl/component.h"

namespace nuvrel::vcl {

class TStrings : public TPersistent {
 public:
  TStrings() = default;
  explicit TStrings(std::vector<std::string> items) : items_(std::move(items)) {}

  int Count() const { return static_cast<int>(items_.size()); }
  // Raise EListError "Listenindex überschreitet das Maximum (%d)" for a bad index.
  const std::string& Strings(int index) const;
  const std::string& operator[](int index) const { return Strings(index); }
  void SetStrings(int index, const std::string& value);
  int Add(const std::string& value);
  void Insert(int index, const std::string& value);
  void Delete(int index);
  void Clear();
  // Case-insensitive, as the platform compares list entries; -1 when absent.
  int IndexOf(std::string_view value) const;
  // Lines joined with "\r\n" (each line ends with it); setting splits at CR, LF or CRLF.
  std::string Text() const;
  void SetText(std::string_view text);
  const std::vector<std::string>& Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  void Assign(const TPersistent& source) override;

  // Runs after every change (the owning control forwards it to its view).
  TNotifyEvent OnChange;

 private:
  void Changed();
  std::vector<std::string> items_;
};

using TStringList = TStrings;

}  // namespace nuvrel::vcl
