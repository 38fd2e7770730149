/*
 * Reads and writes INI files in two ways. TIniFile goes to the private-profile functions on each
 * call, while TMemIniFile parses the file once and queues writes until UpdateFile. Integers and
 * booleans are converted in the base class on top of the virtual ReadString and WriteString, so
 * both classes store them alike. In TMemIniFile reads never see queued writes, and the parsed view
 * is not refreshed by UpdateFile; writes still queued at destruction are dropped.
 */
#include "vcl/inifile.h"

#include "files/replace.h"
#include "profile/iniview.h"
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
    // Empty entries are skipped, so two zeros in a row add nothing.
    if (i > start) items.emplace_back(buffer.data() + start, i - start);
    start = i + 1;
  }
  // The last name may come without its zero inside the length: A, zero, B with length 3 gives A in
  // the loop and B here.
  if (start < length) items.emplace_back(buffer.data() + start, length - start);
  return items;
}

// Decimal, or hexadecimal written with 0x; anything else keeps the default.
int IntegerOf(const std::string& text, int fallback) {
  // A leading $ is refused before TryStrToInt sees it, so "$1F" gives the fallback.
  if (text.empty() || text[0] == '$') return fallback;
  int value = 0;
  return TryStrToInt(text, value) ? value : fallback;
}

std::vector<std::string> ReadList(const char* section, const std::string& file) {
  std::vector<char> buffer(kListBuffer);
  for (;;) {
    // A null key asks for the key names of the section; a null section asks for all section names.
    DWORD n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                       file.c_str());
    // A list that was cut off returns the buffer size minus 2. With 16384 bytes, 16382 therefore
    // means try again with 65536, and a smaller result is complete.
    if (n + 2 < buffer.size()) return SplitList(buffer, n);
    buffer.resize(buffer.size() * 4);
  }
}
}  // namespace

int TCustomIniFile::ReadInteger(const std::string& section, const std::string& ident, int fallback) const {
  return IntegerOf(ReadString(section, ident, ""), fallback);
}

bool TCustomIniFile::ReadBool(const std::string& section, const std::string& ident, bool fallback) const {
  // The default travels as 1 or 0, so text that is no number, such as "yes", gives the fallback
  // back.
  return ReadInteger(section, ident, fallback ? 1 : 0) != 0;
}

void TCustomIniFile::WriteInteger(const std::string& section, const std::string& ident, int value) {
  WriteString(section, ident, IntToStr(value));
}

void TCustomIniFile::WriteBool(const std::string& section, const std::string& ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

std::string TIniFile::ReadString(const std::string& section, const std::string& ident,
                                 const std::string& fallback) const {
  std::vector<char> buffer(kValueBuffer);
  for (;;) {
    DWORD n = GetPrivateProfileStringA(section.c_str(), ident.c_str(), fallback.c_str(), buffer.data(),
                                       static_cast<DWORD>(buffer.size()), file_name_.c_str());
    // A single value that was cut off returns the buffer size minus 1: 2047 here leads to a second
    // read with 8192 bytes.
    if (n + 1 < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 4);
  }
}

void TIniFile::WriteError() const {
  throw EIniFileException("nach " + file_name_ + " kann nicht geschrieben werden");
}

void TIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  if (!WritePrivateProfileStringA(section.c_str(), ident.c_str(), value.c_str(), file_name_.c_str())) WriteError();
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
  // Looks for the key's name, not its value, so a key with nothing after the equals sign still
  // counts; case is ignored.
  for (const auto& key : SectionKeys(section))
    if (SameText(key, ident)) return true;
  return false;
}

void TIniFile::ReadSections(TStrings& sections) const { sections.SetItems(Sections()); }

void TIniFile::ReadSection(const std::string& section, TStrings& idents) const {
  idents.SetItems(SectionKeys(section));
}

void TIniFile::EraseSection(const std::string& section) {
  // A null key removes the section with everything in it.
  if (!WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file_name_.c_str())) WriteError();
}

void TIniFile::DeleteKey(const std::string& section, const std::string& ident) {
  // Deleting a key that is not there is no failure.
  WritePrivateProfileStringA(section.c_str(), ident.c_str(), nullptr, file_name_.c_str());
}

TMemIniFile::TMemIniFile(std::string file_name, std::size_t max_size)
    : TCustomIniFile(std::move(file_name)), max_size_(max_size) {}

// Defined here because the unique_ptr needs the complete IniView, which the header only declares.
TMemIniFile::~TMemIniFile() = default;

const profile::IniView& TMemIniFile::View() const {
  // Read at the first read: an object only written to never reads the file.
  if (!view_) {
    std::string text;
    // Other read errors leave the flag false. The view is built in either case, so the file is not
    // tried again.
    too_large_ = profile::ReadProfile(file_name_.c_str(), max_size_, text) == files::kErrorFileTooLarge;
    view_ = std::make_unique<profile::IniView>(std::move(text));
  }
  return *view_;
}

bool TMemIniFile::TooLarge() const {
  // The flag means nothing until the file was read, so this forces the first read.
  View();
  return too_large_;
}

std::string TMemIniFile::ReadString(const std::string& section, const std::string& ident,
                                    const std::string& fallback) const {
  if (std::optional<std::string> value = View().Value(section, ident)) return *value;
  // As the profile function gives a default: trailing blanks removed.
  std::size_t end = fallback.find_last_not_of(" \t");
  // "abc  " becomes "abc" and a default of blanks only becomes empty; leading blanks stay.
  return end == std::string::npos ? std::string() : fallback.substr(0, end + 1);
}

std::string TMemIniFile::TooLargeMessage() const {
  constexpr std::size_t kMB = 1024 * 1024;
  // A limit of 5242880 reads "5 MB", while 5000000 is no whole number of megabytes and reads
  // "5000000 Bytes".
  std::string size =
      max_size_ % kMB == 0 ? std::to_string(max_size_ / kMB) + " MB" : std::to_string(max_size_) + " Bytes";
  return file_name_ + " ist beschädigt (größer als " + size + ") und wird weder gelesen noch geschrieben";
}

void TMemIniFile::WriteString(const std::string& section, const std::string& ident, const std::string& value) {
  pending_.push_back({section, ident, value});
}

void TMemIniFile::UpdateFile() {
  std::vector<profile::ProfileWrite> writes;
  // The queue is emptied before writing, so after an exception the same writes are not repeated by
  // the next call.
  writes.swap(pending_);
  if (writes.empty()) return;
  DWORD error = profile::WriteProfileStrings(file_name_.c_str(), writes, max_size_);
  if (error == files::kErrorFileTooLarge) throw EIniFileException(TooLargeMessage());
  if (error != ERROR_SUCCESS) throw EIniFileException("nach " + file_name_ + " kann nicht geschrieben werden");
}

}  // namespace nuvrel::vcl
