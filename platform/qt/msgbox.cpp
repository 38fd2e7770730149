/*
 * Shows a message box request as a QMessageBox and returns the id of the button that answered it.
 * Present translates the texts, adds the buttons while noting which id each stands for, and then
 * runs the program's loop until the box has finished. When no button was clicked, or the loop ends
 * early, a fallback id is the answer.
 */
#include "qt/msgbox.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <map>

#include "qt/adapter.h"
#include "qt/convert.h"
#include "qt/loop.h"
#include "vcl/language.h"
#include "vcl/wincontrol.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::qt {

namespace {
std::function<void(QMessageBox*)>& ShownHook() {
  static std::function<void(QMessageBox*)> hook;
  return hook;
}

QMessageBox::Icon IconOf(UINT icon) {
  switch (icon) {
    case MB_ICONHAND:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

QMessageBox::ButtonRole RoleOf(int id) {
  switch (id) {
    case IDOK:
    case IDYES:
    case IDRETRY:
      return QMessageBox::AcceptRole;
    case IDNO:
      return QMessageBox::NoRole;
    case IDCANCEL:
    case IDABORT:
      return QMessageBox::RejectRole;
    // Ignore lands here, as does any id without a case above.
    default:
      return QMessageBox::ActionRole;
  }
}
}  // namespace

void SetMessageBoxShownHook(std::function<void(QMessageBox*)> hook) {
  ShownHook() = std::move(hook);
}

const char* ButtonText(int id) {
  switch (id) {
    case IDOK:
      return "OK";
    case IDCANCEL:
      return "Cancel";
    case IDABORT:
      return "&Abort";
    case IDRETRY:
      return "&Retry";
    case IDIGNORE:
      return "&Ignore";
    case IDYES:
      return "&Yes";
    case IDNO:
      return "&No";
    default:
      return "?";
  }
}

int MessageBoxPresenter::Present(const user::MessageBoxRequest& request) {
  QWidget* owner = nullptr;
  if (vcl::TWinControl* control = vcl::TWinControl::FromHandle(request.owner))
    if (ControlAdapter* adapter = ControlAdapter::Of(control); adapter && adapter->ShowingWidget())
      owner = adapter->ShowingWidget()->window();
  // A hidden owner is dropped, so the box is centred on the screen instead of on a window the user
  // cannot see.
  if (owner && !owner->isVisible()) owner = nullptr;

  QMessageBox box(owner);
  box.setWindowTitle(ToQString(vcl::Translate(request.caption)));
  box.setText(DisplayText(vcl::Translate(request.text)));
  // Plain text keeps Qt from reading markup into a message that contains characters such as '<'.
  box.setTextFormat(Qt::PlainText);
  box.setIcon(IconOf(request.icon));
  box.setWindowModality(Qt::ApplicationModal);
  // QMessageBox reports the clicked button as a pointer; this map leads back to the id the caller
  // expects.
  std::map<QAbstractButton*, int> ids;
  for (int id : request.buttonIds) {
    QPushButton* button = box.addButton(QString::fromLatin1(ButtonText(id)), RoleOf(id));
    ids[button] = id;
    if (id == request.defaultButton) box.setDefaultButton(button);
  }
  // Escape (and the close box) answer Cancel where the box has it; a lone OK answers OK.
  int escape_id = 0;
  for (int id : request.buttonIds)
    if (id == IDCANCEL) escape_id = id;
  // 0 means that no escape answer was found, as with Yes and No; a lone OK gives IDOK.
  if (!escape_id && request.buttonIds.size() == 1) escape_id = request.buttonIds.front();
  for (auto& [button, id] : ids)
    if (id == escape_id) box.setEscapeButton(button);

  bool finished = false;
  QObject::connect(&box, &QMessageBox::finished, &box, [&] {
    finished = true;
    WakeLoop();
  });
  box.show();
  // The size must be settled before the frame is measured, or the box would be centred by the
  // wrong extent.
  box.adjustSize();
  QRect area = owner ? owner->frameGeometry()
                     : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect());
  if (area.isValid()) {
    QRect frame = box.frameGeometry();
    frame.moveCenter(area.center());
    box.move(frame.topLeft());
  }
  // Unattended runs and tests wait for this line to know a box is up.
  if (trace::On(trace::Channel::msgbox)) trace::Line(trace::Channel::msgbox, "shown caption=" + Quoted(request.caption));
  // The finished handler is already connected, so a button pressed by the hook is noticed before
  // the loop waits for any message.
  if (ShownHook()) ShownHook()(&box);
  // False means a quit, the end of the session or a failed read. The caller still needs an id: OK
  // with Cancel gives IDCANCEL, Yes with No gives the default button.
  if (!RunLoopUntil([&] { return finished; })) return escape_id ? escape_id : request.defaultButton;
  auto it = ids.find(box.clickedButton());
  // A box closed without a click has no entry in the map and takes the same fallback as above.
  if (it != ids.end()) return it->second;
  return escape_id ? escape_id : request.defaultButton;
}

// The type is ignored: each severity makes the same sound.
void MessageBoxPresenter::Beep(UINT /*type*/) {
  QApplication::beep();
}

}  // namespace nuvrel::qt
