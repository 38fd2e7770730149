// The program's texts in English: Qt's translation system behind the model's
// translation hook (vcl/language.h), keyed by the German text.
#pragma once

#include <string>

namespace nuvrel::qt {

// In English, loads the catalogue `name`.qm (from ../share/nuvrel/translations
// beside the program, as installed and as built) and installs it as the
// model's translator; false (with a line on stderr) where it is missing.
// Nothing in German.
bool InstallTranslations(const std::string& name = "nuvrel_en");
// Removes the translator again (the session's end).
void RemoveTranslations();

}  // namespace nuvrel::qt
