/*
 * Turns form data text into a tree of ObjectNode values without creating any component. The Lexer
 * cuts the text into tokens on demand, and the Parser holds exactly one of them in tok_, decides
 * by it, and calls Advance to fetch the next. Objects and lists recurse through ParseObject and
 * ParseValue under a shared depth limit. Syntax errors leave through Lexer::Fail as EReadError, so
 * a caller gets either a whole tree or an exception. Tokens and nodes copy their text, so the
 * result does not depend on the input buffer staying alive.
 */
#include "vcl/formparser.h"

#include <cctype>
#include <string>

#include "vcl/exceptions.h"
#include "vcl/sysutils.h"
#include "winbase/text.h"

namespace nuvrel::vcl::formdata_detail {
namespace {

enum class Tok { Ident, Integer, Float, String, Binary, Symbol, End };

// The defaults form the end token: Next returns an untouched Token, apart from its line, once the
// text is used up. Which of text, integer and real holds the value depends on kind.
struct Token {
  Tok kind = Tok::End;
  std::string text;  // identifier, string value, symbol, binary bytes
  std::int64_t integer = 0;
  double real = 0;
  int line = 1;
};

// The branches follow the UTF-8 length limits. For #228, 228 >> 6 is 3 and 228 & 0x3F is 0x24,
// giving the bytes C3 A4. The caller has already limited cp to 0x10FFFF, so four bytes suffice.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Lexer {
 public:
  Lexer(std::string_view text, std::string_view form) : text_(text), form_(form) {
    // A UTF-8 byte order mark would otherwise come out as a symbol token and fail the check for
    // 'object'.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
  }

  [[noreturn]] void Fail(int line, const std::string& message) const {
    // form_ is a view that need not end in a null byte, hence the temporary string; it lives until
    // Format has returned.
    throw EReadError(Format("Formulardaten %s, Zeile %d: %s", std::string(form_).c_str(), line, message.c_str()));
  }

  Token Next() {
    SkipBlanks();
    Token t;
    // Taken after the blanks, so the token carries the line it starts on, even if binary data then
    // runs over several lines.
    t.line = line_;
    if (pos_ >= text_.size()) return t;
    char c = text_[pos_];
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      std::size_t start = pos_;
      // Dots belong to the identifier, so Font.Height arrives as one token and the parser stores
      // the dotted name unsplit.
      while (pos_ < text_.size() &&
             (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' || text_[pos_] == '.'))
        ++pos_;
      t.kind = Tok::Ident;
      t.text = std::string(text_.substr(start, pos_ - start));
      return t;
    }
    if (c == '\'' || c == '#') return ReadString(t);
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '$' || c == '-' || c == '+') {
      // A sign is part of a number only when a digit or $ follows directly. In 'a' + 'b' the plus
      // becomes a symbol, which ParseValue uses to join strings.
      if ((c == '-' || c == '+') &&
          (pos_ + 1 >= text_.size() ||
           !(std::isdigit(static_cast<unsigned char>(text_[pos_ + 1])) || text_[pos_ + 1] == '$'))) {
        ++pos_;
        t.kind = Tok::Symbol;
        t.text = std::string(1, c);
        return t;
      }
      return ReadNumber(t);
    }
    if (c == '{') return ReadBinary(t);
    ++pos_;
    t.kind = Tok::Symbol;
    t.text = std::string(1, c);
    return t;
  }

 private:
  // A // comment is skipped up to but not including its line feed, so the first branch still
  // counts that line. Carriage returns are not counted, which makes CRLF one line.
  void SkipBlanks() {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c == '\n') {
        ++line_;
        ++pos_;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++pos_;
      } else if (c == '/' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '/') {
        while (pos_ < text_.size() && text_[pos_] != '\n') ++pos_;
      } else {
        break;
      }
    }
  }

  // Quoted parts and # codes that touch form one token: 'P'#228'k' yields a single string. A blank
  // between parts ends the token, which is what separates the entries of a list such as ('a' 'b').
  Token& ReadString(Token& t) {
    t.kind = Tok::String;
    while (pos_ < text_.size() && (text_[pos_] == '\'' || text_[pos_] == '#')) {
      if (text_[pos_] == '\'') {
        ++pos_;
        for (;;) {
          if (pos_ >= text_.size() || text_[pos_] == '\n' || text_[pos_] == '\r') Fail(line_, "String nicht beendet");
          if (text_[pos_] == '\'') {
            // Two quotes in a row stand for one quote character, so 'it''s' gives it's; a single
            // one closes the quoted part.
            if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
              t.text += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          t.text += text_[pos_++];
        }
      } else {
        ++pos_;
        std::size_t start = pos_;
        std::uint32_t cp = 0;
        bool hex = pos_ < text_.size() && text_[pos_] == '$';
        // start moves past the $ too, so the later comparison with pos_ detects a missing digit in
        // both notations.
        if (hex) ++pos_, ++start;
        while (pos_ < text_.size() && (hex ? std::isxdigit(static_cast<unsigned char>(text_[pos_]))
                                           : std::isdigit(static_cast<unsigned char>(text_[pos_])))) {
          cp = cp * (hex ? 16 : 10) +
               static_cast<std::uint32_t>(std::isdigit(static_cast<unsigned char>(text_[pos_]))
                                              ? text_[pos_] - '0'
                                              : std::toupper(static_cast<unsigned char>(text_[pos_])) - 'A' + 10);
          // Checked after each digit, so cp is at most 0x10FFFF before the next multiplication by
          // 16 or 10 and cannot wrap around in 32 bits.
          if (cp > 0x10FFFF) Fail(line_, "Zeichencode zu groß");
          ++pos_;
        }
        if (pos_ == start) Fail(line_, "Zeichencode nach # erwartet");
        AppendUtf8(t.text, cp);
      }
    }
    return t;
  }

  // Next calls this only on a digit, a $ or a sign followed by one of them, so number is never
  // empty and number[0] is valid.
  Token& ReadNumber(Token& t) {
    std::size_t start = pos_;
    if (text_[pos_] == '-' || text_[pos_] == '+') ++pos_;
    bool hex = pos_ < text_.size() && text_[pos_] == '$';
    if (hex) ++pos_;
    bool real = false;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (hex ? std::isxdigit(static_cast<unsigned char>(c)) : std::isdigit(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (!hex && (c == '.' || c == 'e' || c == 'E')) {
        real = true;
        ++pos_;
        // The sign is taken only straight after the exponent letter, which keeps 1e-5 in one
        // token.
        if ((c == 'e' || c == 'E') && pos_ < text_.size() && (text_[pos_] == '-' || text_[pos_] == '+')) ++pos_;
      } else {
        break;
      }
    }
    std::string number(text_.substr(start, pos_ - start));
    if (real) {
      t.kind = Tok::Float;
      try {
        t.real = std::stod(number);
      } catch (...) {
        Fail(line_, "Ungültige Zahl " + number);
      }
      return t;
    }
    t.kind = Tok::Integer;
    bool negative = number[0] == '-';
    std::string digits = number.substr(number[0] == '-' || number[0] == '+' ? 1 : 0);
    if (hex) digits = digits.substr(1);
    // Sixteen digits fit into 64 bits in either base, so stoull cannot overflow. Leading zeros
    // count towards the limit, and a lone $ ends here as empty.
    if (digits.empty() || digits.size() > 16) Fail(line_, "Ungültige Zahl " + number);
    std::uint64_t v = std::stoull(digits, nullptr, hex ? 16 : 10);
    if (hex) {
      if (v > 0xFFFFFFFFull) Fail(line_, "Ungültige Zahl " + number);
      // $FFFFFFFF is -1, as a 32-bit property reads it.
      std::int64_t s = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
      // s is already 64 bits wide, so negating it cannot overflow: -$80000000 becomes 2147483648,
      // and -$FFFFFFFF becomes 1.
      t.integer = negative ? -s : s;
    } else {
      if (v > 0x7FFFFFFFFFFFull) Fail(line_, "Ungültige Zahl " + number);
      t.integer = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
    }
    return t;
  }

  // White space between hex digits is dropped, so a pair may even be split across lines. Each pair
  // becomes one byte: 0A1B gives the two bytes 0A and 1B, and {} gives an empty string. Errors
  // about the block as a whole name the line of the opening brace.
  Token& ReadBinary(Token& t) {
    t.kind = Tok::Binary;
    ++pos_;
    std::string hex;
    for (;;) {
      if (pos_ >= text_.size()) Fail(t.line, "Binärdaten nicht beendet");
      char c = text_[pos_++];
      if (c == '}') break;
      if (c == '\n') ++line_;
      if (std::isxdigit(static_cast<unsigned char>(c))) {
        hex += c;
      } else if (!std::isspace(static_cast<unsigned char>(c))) {
        Fail(line_, "Ungültiges Zeichen in Binärdaten");
      }
    }
    if (hex.size() % 2) Fail(t.line, "Ungerade Anzahl Hexziffern");
    for (std::size_t i = 0; i < hex.size(); i += 2)
      t.text += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return t;
  }

  std::string_view text_;
  std::string_view form_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

// Objects and value lists nest at most this deep: the parser recurses per
// level, and no window needs a fraction of it.
constexpr int kMaxNesting = 256;

class Parser {
 public:
  // Loads the first token, since the parse methods expect tok_ to be the token they start with.
  Parser(std::string_view text, std::string_view form) : lexer_(text, form) { Advance(); }

  ObjectNode ParseRoot() {
    ObjectNode root = ParseObject();
    // Blanks and comments may follow the root's 'end', but a second object may not.
    if (tok_.kind != Tok::End) lexer_.Fail(tok_.line, "Text nach dem Ende des Formulars");
    return root;
  }

 private:
  void Advance() { tok_ = lexer_.Next(); }

  // Counts one level of nesting while it is parsed; refuses the level past the limit.
  class Level {
   public:
    // Level 256 is accepted and level 257 fails. Objects and lists share the counter, so a list
    // inside ten nested objects is level 11. When the constructor throws, the destructor does not
    // run, but the exception abandons the parser anyway.
    explicit Level(Parser& parser) : parser_(parser) {
      if (++parser_.depth_ > kMaxNesting)
        parser_.lexer_.Fail(parser_.tok_.line, "mehr als " + std::to_string(kMaxNesting) + " Ebenen verschachtelt");
    }
    ~Level() { --parser_.depth_; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

   private:
    Parser& parser_;
  };

  bool IsSymbol(char c) const { return tok_.kind == Tok::Symbol && tok_.text.size() == 1 && tok_.text[0] == c; }
  bool IsWord(const char* word) const { return tok_.kind == Tok::Ident && EqualNoCase(tok_.text, word); }
  void Expect(char c) {
    if (!IsSymbol(c)) lexer_.Fail(tok_.line, std::string("'") + c + "' erwartet");
    Advance();
  }

  // Expects tok_ on the opening keyword and leaves it on the token after the matching 'end'. The
  // three keywords are treated alike and the node does not record which was used.
  ObjectNode ParseObject() {
    if (!IsWord("object") && !IsWord("inherited") && !IsWord("inline"))
      lexer_.Fail(tok_.line, "'object' erwartet");
    Level level(*this);
    ObjectNode node;
    node.line = tok_.line;
    Advance();
    if (tok_.kind != Tok::Ident) lexer_.Fail(tok_.line, "Objektname erwartet");
    // Whether this is the name or the class shows only at the next token: "object frmDemo:
    // TfrmDemo" sets both, while "object TfrmDemo" leaves the name empty.
    std::string first = tok_.text;
    Advance();
    if (IsSymbol(':')) {
      Advance();
      if (tok_.kind != Tok::Ident) lexer_.Fail(tok_.line, "Klassenname erwartet");
      node.name = first;
      node.cls = tok_.text;
      Advance();
    } else {
      node.cls = first;
    }
    if (IsSymbol('[')) {
      // Position index of inherited forms: not used here.
      Advance();
      if (tok_.kind != Tok::Integer) lexer_.Fail(tok_.line, "Zahl erwartet");
      Advance();
      Expect(']');
    }
    for (;;) {
      if (tok_.kind == Tok::End) lexer_.Fail(tok_.line, "'end' fehlt für Objekt " + node.name);
      if (IsWord("end")) {
        Advance();
        return node;
      }
      // Properties and children may alternate in the text. Each group keeps its own order, but
      // their order relative to each other is not kept.
      if (IsWord("object") || IsWord("inherited") || IsWord("inline")) {
        node.children.push_back(ParseObject());
        continue;
      }
      if (tok_.kind != Tok::Ident) lexer_.Fail(tok_.line, "Eigenschaftsname erwartet");
      std::string name = tok_.text;
      int line = tok_.line;
      Advance();
      Expect('=');
      FormValue value = ParseValue();
      // Replaces the line where the value starts with that of the property name, so errors point
      // at the property even when its value begins further down. Items of sets and lists keep
      // their own lines.
      value.line = line;
      node.properties.emplace_back(std::move(name), std::move(value));
    }
  }

  // Leaves tok_ on the first token after the value. ParseObject relies on this to find the next
  // property, and the list loop to find the next entry.
  FormValue ParseValue() {
    FormValue v;
    v.line = tok_.line;
    switch (tok_.kind) {
      case Tok::Integer:
        v.kind = FormValue::Kind::Integer;
        v.integer = tok_.integer;
        Advance();
        return v;
      case Tok::Float:
        v.kind = FormValue::Kind::Float;
        v.real = tok_.real;
        Advance();
        return v;
      case Tok::String:
        v.kind = FormValue::Kind::String;
        v.text = tok_.text;
        Advance();
        while (IsSymbol('+')) {
          Advance();
          if (tok_.kind != Tok::String) lexer_.Fail(tok_.line, "String nach '+' erwartet");
          v.text += tok_.text;
          Advance();
        }
        return v;
      case Tok::Ident:
        v.kind = FormValue::Kind::Identifier;
        v.text = tok_.text;
        Advance();
        return v;
      case Tok::Binary:
        v.kind = FormValue::Kind::Binary;
        v.text = tok_.text;
        Advance();
        return v;
      default:
        break;
    }
    if (IsSymbol('[')) {
      v.kind = FormValue::Kind::Set;
      Advance();
      // [] gives an empty set, but a comma must be followed by another element. Text ending inside
      // the brackets fails the identifier check, so the loop cannot run on.
      while (!IsSymbol(']')) {
        if (tok_.kind != Tok::Ident) lexer_.Fail(tok_.line, "Mengenelement erwartet");
        FormValue item;
        item.kind = FormValue::Kind::Identifier;
        item.text = tok_.text;
        item.line = tok_.line;
        v.items.push_back(std::move(item));
        Advance();
        if (IsSymbol(',')) {
          Advance();
          if (IsSymbol(']')) lexer_.Fail(tok_.line, "Mengenelement erwartet");
        } else if (!IsSymbol(']')) {
          lexer_.Fail(tok_.line, "',' oder ']' erwartet");
        }
      }
      Advance();
      return v;
    }
    if (IsSymbol('(')) {
      v.kind = FormValue::Kind::List;
      Level level(*this);
      Advance();
      // Entries follow each other without commas and may be lists themselves. The end check only
      // gives a clearer message than the one ParseValue would raise.
      while (!IsSymbol(')')) {
        if (tok_.kind == Tok::End) lexer_.Fail(tok_.line, "')' fehlt");
        v.items.push_back(ParseValue());
      }
      Advance();
      return v;
    }
    lexer_.Fail(tok_.line, "Wert erwartet");
  }

  Lexer lexer_;
  Token tok_;
  int depth_ = 0;
};

}  // namespace

ObjectNode ParseFormData(std::string_view text, std::string_view form_name) {
  Parser parser(text, form_name);
  return parser.ParseRoot();
}

// Reads just the first four tokens, so the class can be found without parsing the body, and errors
// further down go unnoticed. Text that does not fit, including a root without a name, gives an
// empty string instead of an exception; the form name is left empty because the message is
// discarded.
std::string RootClassOf(std::string_view text) {
  try {
    Lexer lexer(text, "");
    Token t = lexer.Next();
    if (t.kind != Tok::Ident || !(EqualNoCase(t.text, "object") || EqualNoCase(t.text, "inherited"))) return {};
    Token name = lexer.Next();
    if (name.kind != Tok::Ident) return {};
    Token colon = lexer.Next();
    if (colon.kind != Tok::Symbol || colon.text != ":") return {};
    Token cls = lexer.Next();
    return cls.kind == Tok::Ident ? cls.text : std::string();
  } catch (const EReadError&) {
    return {};
  }
}

}  // namespace nuvrel::vcl::formdata_detail
