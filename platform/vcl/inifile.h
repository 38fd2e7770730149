// TIniFile: INI files through the private-profile functions. A bare file name
// lives in the Windows directory.
#pragma once

#include <string>
#include <vector>

#include "vcl/strings.h"

namespace nuvrel::vcl {

class TIniFile : public TObject {
 public:
  explicit TIniFile(std::string file_name) : file_name_(std::move(file_name)) {}
  const std::string& FileName() const { return file_name_; }

  std::string ReadString(const std::string& section, const std::string& ident, const std::string& fallback) const;
  // Decimal, or hexadecimal with "0x"/"0X"; anything else gives the default.
  int ReadInteger(const std::string& section, const std::string& ident, int fallback) const;
  // An integer value that is not 0 reads as true.
  bool ReadBool(const std::string& section, const std::string& ident, bool fallback) const;
  // Writes raise EIniFileException "nach %s kann nicht geschrieben werden"
  // (the file name) when the file cannot be written.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  void WriteBool(const std::string& section, const std::string& ident, bool value);  // "1" / "0"

  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& ident) const;
  void ReadSections(TStrings& sections) const;
  void ReadSection(const std::string& section, TStrings& idents) const;
  std::vector<std::string> Sections() const;
  std::vector<std::string> SectionKeys(const std::string& section) const;
  void EraseSection(const std::string& section);
  void DeleteKey(const std::string& section, const std::string& ident);
  void UpdateFile() {}

 private:
  [[noreturn]] void WriteError() const;
  std::string file_name_;
};

}  // namespace nuvrel::vcl
