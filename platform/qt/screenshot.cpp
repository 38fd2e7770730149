#include "qt/screenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <stdexcept>

#include "qt/adapter.h"
#include "qt/convert.h"
#include "qt/session.h"
#include "vcl/form.h"

namespace nuvrel::qt {

namespace {
// Runs the model's Paint() of every control that asked for it (a fader
// places its knob there) before the picture is taken.
bool RunPaintHooks(vcl::TControl* control) {
  bool ran = false;
  if (control->NeedsPaint() && control->Showing()) {
    control->PaintControl();
    ran = true;
  }
  if (auto* win = dynamic_cast<vcl::TWinControl*>(control))
    for (int i = 0; i < win->ControlCount(); ++i) ran = RunPaintHooks(win->Controls(i)) || ran;
  return ran;
}
}  // namespace

QImage GrabForm(vcl::TForm* form) {
  ControlAdapter* adapter = ControlAdapter::Of(form);
  if (!form || !adapter || !adapter->Widget())
    throw std::runtime_error("screenshot: the form has no window in the Qt presentation");
  for (int round = 0; round < 4 && RunPaintHooks(form); ++round) {
  }
  ProcessPendingEvents();
  return adapter->Widget()->grab().toImage();
}

void SaveScreenshot(vcl::TForm* form, const std::string& path) {
  QImage image = GrabForm(form);
  QString file = ToQString(path);
  QFileInfo info(file);
  if (!QDir().mkpath(info.absolutePath())) throw std::runtime_error("screenshot: cannot create the folder of " + path);
  // Written to a temporary file and renamed, so a failure leaves nothing behind.
  QSaveFile out(file);
  if (!out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit())
    throw std::runtime_error("screenshot: cannot write " + path);
}

}  // namespace nuvrel::qt
