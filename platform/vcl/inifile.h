// TIniFile: INI files through the private-profile functions. A bare file name
// lives in the Windows directory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "profile/profile.h"
#include "vcl/strings.h"

namespace nuvrel::profile {
class IniView;
}

namespace nuvrel::vcl {

// What both INI file classes share: the file's name and how integers and
// booleans are kept as text.
class TCustomIniFile : public TObject {
 public:
  explicit TCustomIniFile(std::string file_name) : file_name_(std::move(file_name)) {}
  const std::string& FileName() const { return file_name_; }

  virtual std::string ReadString(const std::string& section, const std::string& ident,
                                 const std::string& fallback) const = 0;
  // Decimal, or hexadecimal with "0x"/"0X"; anything else gives the default.
  int ReadInteger(const std::string& section, const std::string& ident, int fallback) const;
  // An integer value that is not 0 reads as true.
  bool ReadBool(const std::string& section, const std::string& ident, bool fallback) const;
  virtual void WriteString(const std::string& section, const std::string& ident, const std::string& value) = 0;
  void WriteInteger(const std::string& section, const std::string& ident, int value);
  void WriteBool(const std::string& section, const std::string& ident, bool value);  // "1" / "0"

 protected:
  std::string file_name_;
};

class TIniFile : public TCustomIniFile {
 public:
  using TCustomIniFile::TCustomIniFile;

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& fallback) const override;
  // Writes raise EIniFileException "nach %s kann nicht geschrieben werden"
  // (the file name) when the file cannot be written.
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;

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
};

// An INI file for reading and writing many keys at a time: read once, at the
// first read, and answering from that text with the lookups and value
// encodings of TIniFile; writes are kept until UpdateFile writes them all in
// one go, as that many TIniFile writes would. A file larger than `max_size`
// bytes is not read (TooLarge; every read gives its default) and not written.
class TMemIniFile : public TCustomIniFile {
 public:
  explicit TMemIniFile(std::string file_name, std::size_t max_size = static_cast<std::size_t>(-1));
  ~TMemIniFile() override;
  bool TooLarge() const;
  // "<file> ist beschädigt (größer als <limit>) und wird weder gelesen noch geschrieben"
  std::string TooLargeMessage() const;

  std::string ReadString(const std::string& section, const std::string& ident,
                         const std::string& fallback) const override;
  void WriteString(const std::string& section, const std::string& ident, const std::string& value) override;
  // Writes what was written since the last call. A value a line cannot hold
  // stops there (those before it are written); then, and when the file cannot
  // be written, EIniFileException "nach %s kann nicht geschrieben werden";
  // for a file beyond the size limit, which stays as it is, EIniFileException
  // naming the file as damaged.
  void UpdateFile();

 private:
  const profile::IniView& View() const;
  std::size_t max_size_;
  mutable bool too_large_ = false;
  mutable std::unique_ptr<profile::IniView> view_;
  std::vector<profile::ProfileWrite> pending_;
};

}  // namespace nuvrel::vcl
