#include "vcl/inifile.h"

#include "profile/profile.h"
#include "vcl/exceptions.h"
#include "vcl/sysutils.h"

namespace nuvrel::vcl {
namespace {
constexpr std::size_t kValueBuffer = 2048;
constexpr std::size_t kListBuffer = 16384;

// A zero-separated list, as the profile functions return section and key names.
std::vector<std::string> SplitList(const std::vector<char>& buffer, DWORD length) {
  std::vector<std::string> items;
  std::size_t start = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (buffer[i] != '\0') continue;
    if (i > start) items.emplace_back(buffer.data() + start, i - start);
    start = i + 1;
  }
  if (start < length) items.emplace_back(buffer.data() + start, length - start);
  return items;
}

std::vector<std::string> ReadList(const char* section, const std::string& file) {
  std::vector<char> buffer(kListBuffer);
  for (;;) {
    DWORD n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                       file.c_str());
    if (n + 2 < buffer.size()) return SplitList(buffer, n);
    buffer.resize(buffer.size() * 4);
  }
}
}  // namespace

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& fallback) const {
  std::vector<char> buffer(kValueBuffer);
  for (;;) {
    DWORD n = GetPrivateProfileStringA(section.c_str(), ident.c_str(), fallback.c_str(), buffer.data(),
                                       static_cast<DWORD>(buffer.size()), file_name_.c_str());
    if (n + 1 < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 4);
  }
}

int TIniFile::ReadInteger(const std::string& section, const std::string& ident, int fallback) const {
  std::string text = ReadString(section, ident, "");
  if (text.empty()) return fallback;
  // Decimal, or hexadecimal written with 0x; anything else keeps the default.
  if (!text.empty() && text[0] == '$') return fallback;
  int value = 0;
  return TryStrToInt(text, value) ? value : fallback;
}

bool TIniFile::ReadBool(const std::string& section, const std::string& ident, bool fallback) const {
  return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

void TIniFile::WriteError() const {
  throw EIniFileException("nach " + file_name_ + " kann nicht geschrieben werden");
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), value.c_str(), file_name_.c_str())) WriteError();
}

void TIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

std::vector<std::string> TIniFile::Sections() const { return ReadList(nullptr, file_name_); }

std::vector<std::string> TIniFile::SectionKeys(const std::string& section) const {
  return ReadList(section.c_str(), file_name_);
}

bool TIniFile::SectionExists(const std::string& section) const {
  for (const auto& name : Sections())
    if (SameText(name, section)) return true;
  return false;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& ident) const {
  for (const auto& key : SectionKeys(section))
    if (SameText(key, ident)) return true;
  return false;
}

void TIniFile::ReadSections(TStrings& sections) const { sections.SetItems(Sections()); }

void TIniFile::ReadSection(const std::string& section, TStrings& idents) const {
  idents.SetItems(SectionKeys(section));
}

void TIniFile::EraseSection(const std::string& section) {
  if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file_name_.c_str())) WriteError();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  // Deleting a key that is not there is no failure.
  WritePrivateProfileStringA(section.c_str(), ident.c_str(), nullptr, file_name_.c_str());
}

}  // namespace nuvrel::vcl
