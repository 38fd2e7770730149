// TAboutBox, the program's information dialog: created hidden at start-up,
// shown modally from the I/O windows' system menus and the settings dialog.
#pragma once

#include "vcl/button.h"
#include "vcl/form.h"
#include "vcl/label.h"

namespace nuvrel::manager {

class TAboutBox : public vcl::TForm {
 public:
  explicit TAboutBox(vcl::TComponent* owner);

  vcl::TLabel* lbName = nullptr;
  vcl::TLabel* lbVersion = nullptr;
  vcl::TLabel* lbSys = nullptr;
  vcl::TButton* OKButton = nullptr;

  void FormCreate(vcl::TObject* Sender);
};

}  // namespace nuvrel::manager
