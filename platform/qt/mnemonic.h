// Caption mnemonics ("&Einstellungen"): which control a key with Alt reaches,
// and what that does. Model-only, so the rules are testable without a screen.
#pragma once

#include <string_view>

namespace nuvrel::vcl {
class TControl;
class TForm;
}  // namespace nuvrel::vcl

namespace nuvrel::qt {

// The mnemonic character of a caption, lower case ('&' followed by anything
// but a second '&'); 0 when it has none.
char MnemonicOf(std::string_view caption);

// The first control of the form, in child order, that shows `key` as its
// mnemonic and can take input now; nullptr when none.
vcl::TControl* FindMnemonicTarget(vcl::TForm* form, char key);

// Runs the mnemonic as the user's action: clicks a button, check box, radio
// button or speed button, focuses a label's FocusControl or a group box's
// first control, chooses a tab. False when no control has the mnemonic.
bool RunMnemonic(vcl::TForm* form, char key);

}  // namespace nuvrel::qt
