/*
 * Finds the control whose caption carries a given mnemonic and acts on it as the user would.
 * RunMnemonic asks FindMnemonicTarget, which walks the form's controls depth first, and then picks
 * the action by the kind of control found.
 */
#include "qt/mnemonic.h"

#include <cctype>
#include <vector>

#include "vcl/button.h"
#include "vcl/checkbox.h"
#include "vcl/form.h"
#include "vcl/groupbox.h"
#include "vcl/interaction.h"
#include "vcl/label.h"
#include "vcl/pagecontrol.h"
#include "vcl/radiobutton.h"
#include "vcl/speedbutton.h"

namespace nuvrel::qt {

char MnemonicOf(std::string_view caption) {
  // Stopping one short of the end keeps a trailing '&' from counting. In "Cut && &Paste" the pair
  // is skipped and the result is 'p'.
  for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {
      ++i;  // "&&" shows one '&'
      continue;
    }
    return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
  }
  return 0;
}

namespace {

// An '&' in the caption of any other kind, such as a plain panel, is not treated as a mnemonic.
bool CarriesMnemonic(const vcl::TControl* control) {
  if (auto* label = dynamic_cast<const vcl::TLabel*>(control)) return label->ShowAccelChar();
  return dynamic_cast<const vcl::TButton*>(control) || dynamic_cast<const vcl::TCheckBox*>(control) ||
         dynamic_cast<const vcl::TRadioButton*>(control) || dynamic_cast<const vcl::TSpeedButton*>(control) ||
         dynamic_cast<const vcl::TGroupBox*>(control) || dynamic_cast<const vcl::TTabSheet*>(control);
}

vcl::TControl* Search(vcl::TWinControl* parent, char key) {
  for (int i = 0; i < parent->ControlCount(); ++i) {
    vcl::TControl* child = parent->Controls(i);
    // Skips the whole subtree, so controls inside a hidden parent are not found either.
    if (!child->Visible()) continue;
    // A tab's caption stands on the page control even while its page is hidden.
    if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(child);
        sheet && sheet->TabVisible() && MnemonicOf(sheet->Caption()) == key && sheet->PageControl() &&
        vcl::ui::CanInteract(sheet->PageControl()))
      return sheet;
    if (CarriesMnemonic(child) && MnemonicOf(child->Caption()) == key && vcl::ui::CanInteract(child)) return child;
    if (auto* win = dynamic_cast<vcl::TWinControl*>(child))
      if (vcl::TControl* found = Search(win, key)) return found;
  }
  // Hidden pages still offer their tabs.
  if (auto* pages = dynamic_cast<vcl::TPageControl*>(parent))
    for (int i = 0; i < pages->PageCount(); ++i) {
      // These come after the children, so a control on the page shown wins over a hidden page's
      // tab with the same letter.
      vcl::TTabSheet* sheet = pages->Pages(i);
      if (!sheet->Visible() && sheet->TabVisible() && MnemonicOf(sheet->Caption()) == key &&
          vcl::ui::CanInteract(pages))
        return sheet;
    }
  return nullptr;
}

}  // namespace

vcl::TControl* FindMnemonicTarget(vcl::TForm* form, char key) {
  // MnemonicOf gives 0 for a caption without a mnemonic, so a key of 0 would match each such
  // caption.
  if (!form || key == 0) return nullptr;
  // KeyPressed passes upper-case letters while MnemonicOf returns lower case: 'S' must become 's'
  // to match.
  key = static_cast<char>(std::tolower(static_cast<unsigned char>(key)));
  return Search(form, key);
}

bool RunMnemonic(vcl::TForm* form, char key) {
  vcl::TControl* target = FindMnemonicTarget(form, key);
  if (!target) return false;
  if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(target)) {
    vcl::ui::ChooseTab(sheet->PageControl(), sheet->PageIndex());
  } else if (auto* label = dynamic_cast<vcl::TLabel*>(target)) {
    // A label without a FocusControl does nothing, yet the key still counts as used; the same
    // holds for a group box with no child that can take the focus.
    if (label->FocusControl()) vcl::ui::Focus(label->FocusControl());
  } else if (auto* group = dynamic_cast<vcl::TGroupBox*>(target)) {
    for (vcl::TWinControl* child : group->TabList())
      if (child->CanFocus()) {
        vcl::ui::Focus(child);
        break;
      }
  } else {
    vcl::ui::Click(target);
  }
  return true;
}

}  // namespace nuvrel::qt
