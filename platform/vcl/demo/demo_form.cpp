/*
 * Ties a form's member pointers and event handlers to its form data by name and lets the controls
 * act on one another. The constructor registers the names and then loads the data, which fills the
 * pointers and runs OnCreate, so handlers find their controls in place. Every handler adds an
 * entry to log, which records the order they ran in. The LED colour is worked out afresh in
 * UpdateLed from the check box and the radio button.
 */
#include "vcl/demo/demo_form.h"

namespace nuvrel::vcl::demo {

TfrmDemo::TfrmDemo(TComponent* owner) : TForm(owner) {
  Field("pnTop", pnTop);
  Field("lbTitle", lbTitle);
  Field("shLed", shLed);
  Field("imgLogo", imgLogo);
  Field("pnBottom", pnBottom);
  Field("lbStatus", lbStatus);
  Field("btnOk", btnOk);
  Field("btnCancel", btnCancel);
  Field("pages", pages);
  Field("tabControls", tabControls);
  Field("sbOne", sbOne);
  Field("sbTwo", sbTwo);
  Field("sbThree", sbThree);
  Field("bvLine", bvLine);
  Field("chkLed", chkLed);
  Field("grpColour", grpColour);
  Field("rbGreen", rbGreen);
  Field("rbRed", rbRed);
  Field("edRate", edRate);
  Field("boxRate", boxRate);
  Field("tckLevel", tckLevel);
  Field("barLevel", barLevel);
  Field("tabStrips", tabStrips);
  Field("sbxStrips", sbxStrips);
  Field("tmrBlink", tmrBlink);
  Field("pmDemo", pmDemo);
  Field("miReset", miReset);
  Field("miBlink", miBlink);
  Handler("FormCreate", &TfrmDemo::FormCreate);
  Handler("FormClose", &TfrmDemo::FormClose);
  Handler("sbClick", &TfrmDemo::sbClick);
  Handler("chkLedClick", &TfrmDemo::chkLedClick);
  Handler("rbColourClick", &TfrmDemo::rbColourClick);
  Handler("edRateChange", &TfrmDemo::edRateChange);
  Handler("edRateExit", &TfrmDemo::edRateExit);
  Handler("boxRateChange", &TfrmDemo::boxRateChange);
  Handler("tckLevelChange", &TfrmDemo::tckLevelChange);
  Handler("pagesChange", &TfrmDemo::pagesChange);
  Handler("tmrBlinkTimer", &TfrmDemo::tmrBlinkTimer);
  Handler("miResetClick", &TfrmDemo::miResetClick);
  Handler("miBlinkClick", &TfrmDemo::miBlinkClick);
  Handler("btnOkClick", &TfrmDemo::btnOkClick);
  // Must follow the registrations: loading looks the names up while it creates the objects, and a
  // registered field without an object makes it throw EReadError.
  LoadForm("TfrmDemo");
}

void TfrmDemo::Status(const std::string& text) { lbStatus->SetCaption(text); }

void TfrmDemo::UpdateLed() {
  // The check box decides first: unchecked is grey whatever the colour choice. With neither radio
  // button checked the LED lights lime.
  TColor on = rbRed->Checked() ? clRed : clLime;
  shLed->Brush()->SetColor(chkLed->Checked() ? on : clGray);
}

void TfrmDemo::FormCreate(TObject*) {
  log.push_back("FormCreate");
  Status("Bereit");
}

void TfrmDemo::FormClose(TObject*, TCloseAction& Action) {
  log.push_back("FormClose");
  // Closing only hides the form, so its controls and log stay readable; caFree would post its
  // release.
  Action = caHide;
}

void TfrmDemo::sbClick(TObject* Sender) {
  auto* button = static_cast<TSpeedButton*>(Sender);
  log.push_back("sbClick " + button->Name());
  Status("Taste " + button->Caption());
}

void TfrmDemo::chkLedClick(TObject*) {
  log.push_back("chkLedClick");
  UpdateLed();
}

void TfrmDemo::rbColourClick(TObject* Sender) {
  log.push_back("rbColourClick " + static_cast<TComponent*>(Sender)->Name());
  UpdateLed();
}

void TfrmDemo::edRateChange(TObject*) {
  log.push_back("edRateChange");
  // Takes back the red that edRateExit leaves on a refused entry.
  edRate->SetColor(clWindow);
  Status("Eingabe: " + edRate->Text());
}

void TfrmDemo::edRateExit(TObject*) {
  log.push_back("edRateExit");
  int rate = 0;
  // "abc" fails the conversion, "0" and "-5" fail the range test. The entry is only marked; the
  // focus still moves on.
  if (!TryStrToInt(edRate->Text(), rate) || rate <= 0) {
    edRate->SetColor(clRed);
    Status("Ung\u00fcltige Rate");
  }
}

void TfrmDemo::boxRateChange(TObject*) {
  log.push_back("boxRateChange");
  Status("Rate: " + boxRate->SelectedText());
}

void TfrmDemo::tckLevelChange(TObject*) {
  log.push_back("tckLevelChange");
  barLevel->SetPosition(tckLevel->Position());
}

void TfrmDemo::pagesChange(TObject*) {
  log.push_back("pagesChange");
  Status("Seite: " + pages->ActivePage()->Caption());
}

void TfrmDemo::tmrBlinkTimer(TObject*) {
  log.push_back("tmrBlinkTimer");
  chkLed->SetChecked(!chkLed->Checked());
}

void TfrmDemo::miResetClick(TObject*) {
  log.push_back("miResetClick");
  tmrBlink->SetEnabled(false);
  // The check mark mirrors the timer, as in miBlinkClick, so both are cleared together.
  miBlink->SetChecked(false);
  chkLed->SetChecked(false);
  rbGreen->SetChecked(true);
  tckLevel->SetPosition(0);
  edRate->SetText("44100");
  boxRate->SetItemIndex(0);
  // Comes last because SetText above raises the edit's change event when the text differs, and
  // that handler writes its own status.
  Status("Bereit");
}

void TfrmDemo::miBlinkClick(TObject*) {
  log.push_back("miBlinkClick");
  tmrBlink->SetEnabled(!tmrBlink->Enabled());
  miBlink->SetChecked(tmrBlink->Enabled());
}

void TfrmDemo::btnOkClick(TObject*) { log.push_back("btnOkClick"); }

}  // namespace nuvrel::vcl::demo
