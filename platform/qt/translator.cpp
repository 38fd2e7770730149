#include "qt/translator.h"

#include <QCoreApplication>
#include <QDir>
#include <QTranslator>
#include <cstdio>
#include <memory>

#include "vcl/language.h"

namespace nuvrel::qt {
namespace {

// Every text of the catalogue stands in one context.
constexpr const char* kContext = "Nuvrel";

std::shared_ptr<QTranslator>& Loaded() {
  static std::shared_ptr<QTranslator> translator;
  return translator;
}

}  // namespace

bool InstallTranslations(const std::string& name) {
  if (vcl::UiLanguage() != vcl::Language::English) return true;
  auto translator = std::make_shared<QTranslator>();
  QString file = QString::fromStdString(name);
  QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/nuvrel/translations"));
  if (!translator->load(file, folder)) {
    std::fprintf(stderr, "%s.qm not found in %s: the program's own texts stay German\n", name.c_str(),
                 QDir::cleanPath(folder).toLocal8Bit().constData());
    return false;
  }
  Loaded() = translator;
  // Asked directly rather than through QCoreApplication::translate, which
  // cannot tell a missing text from one that reads the same in both languages.
  vcl::SetTranslator([translator](const std::string& german) -> std::optional<std::string> {
    QString english = translator->translate(kContext, german.c_str());
    if (english.isNull()) return std::nullopt;
    return english.toStdString();
  });
  return true;
}

void RemoveTranslations() {
  if (!Loaded()) return;
  vcl::SetTranslator(nullptr);
  Loaded().reset();
}

}  // namespace nuvrel::qt
