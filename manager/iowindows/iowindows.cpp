/*
 * Ties six window kinds to functions that build their forms, so the launcher can open a window by
 * its kind without knowing the class behind it.
 */
#include "manager/iowindows/iowindows.h"

#include "manager/iowindows/Adatinp.h"
#include "manager/iowindows/Adatout.h"
#include "manager/iowindows/Ainp.h"
#include "manager/iowindows/Aout.h"
#include "manager/iowindows/Dinp.h"
#include "manager/iowindows/Dout.h"
#include "manager/shell/context.h"

namespace nuvrel::manager {

namespace {
// The lambda captures nothing and constructs the form when it is called, so registering creates no
// window.
template <typename T>
IoWindowFactory Make() {
  return [](vcl::TComponent* owner, ProgramContext& program) -> vcl::TForm* { return new T(owner, program); };
}
}  // namespace

void RegisterIoWindows() {
  RegisterIoWindow(wkAnalogInputs, Make<TfrmAnalogInp>());
  RegisterIoWindow(wkDigitalInputs, Make<TfrmDigInp>());
  RegisterIoWindow(wkAdatInputs, Make<TfrmAdatInp>());
  RegisterIoWindow(wkAdatOutputs, Make<TfrmAdatOut>());
  RegisterIoWindow(wkAnalogOutputs, Make<TfrmAnalogOut>());
  RegisterIoWindow(wkDigitalOutputs, Make<TfrmDigOut>());
}

}  // namespace nuvrel::manager
