/*
 * Registers the label and button fields and the creation handler by name, then loads the form; the
 * handler writes the three fixed captions.
 */
#include "manager/shell/about.h"

namespace nuvrel::manager {

using namespace vcl;

TAboutBox::TAboutBox(TComponent* owner) : TForm(owner) {
  Field("lbName", lbName);
  Field("lbVersion", lbVersion);
  Field("lbSys", lbSys);
  Field("OKButton", OKButton);
  Handler("FormCreate", &TAboutBox::FormCreate);
  LoadForm("TAboutBox");
}

void TAboutBox::FormCreate(TObject*) {
  lbName->SetCaption("Zentam");
  lbVersion->SetCaption("Version 4.01");
  lbSys->SetCaption("für Windows 95/98 (TM)");
}

}  // namespace nuvrel::manager
