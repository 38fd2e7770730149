// Shows the class library's demo form through the Qt presentation.
//
//   vclqt-demo                         the form, until it is closed
//   vclqt-demo --screenshot FILE.png   a picture of the form, then exit
//              [--scale N]             enlarged N times (for looking closely)
//              [--expect-platform P]   fail unless Qt runs on platform P (xcb, ...)
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "qt/screenshot.h"
#include "qt/session.h"
#include "vcl/application.h"
#include "vcl/demo/demo_form.h"

int main(int argc, char** argv) {
  std::string screenshot, platform;
  int scale = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc) {
      screenshot = argv[++i];
    } else if (arg == "--scale" && i + 1 < argc) {
      scale = std::atoi(argv[++i]);
    } else if (arg == "--expect-platform" && i + 1 < argc) {
      platform = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--screenshot FILE.png [--scale N]] [--expect-platform NAME]\n", argv[0]);
      return 2;
    }
  }
  if (scale < 1 || scale > 16) {
    std::fprintf(stderr, "--scale wants 1 to 16\n");
    return 2;
  }
  int qt_argc = 1;
  auto session = nuvrel::qt::StartPresentation(qt_argc, argv);
  std::string running = QGuiApplication::platformName().toStdString();
  if (!platform.empty() && running != platform) {
    std::fprintf(stderr, "Qt runs on %s, not on %s\n", running.c_str(), platform.c_str());
    return 1;
  }
  auto* form = new nuvrel::vcl::demo::TfrmDemo(nullptr);
  form->Show();
  int status = 0;
  try {
    if (!screenshot.empty()) {
      QImage image = nuvrel::qt::GrabForm(form);
      if (image.isNull() || image.width() != form->ClientWidth() || image.height() != form->ClientHeight())
        throw std::runtime_error("the picture does not have the form's client size");
      if (scale > 1) image = image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
      if (!image.save(QString::fromStdString(screenshot), "PNG"))
        throw std::runtime_error("cannot write " + screenshot);
      std::printf("%s: %dx%d on %s\n", screenshot.c_str(), image.width(), image.height(), running.c_str());
    } else {
      // Closing the demo form (the main form) ends the loop.
      while (form->Visible() && !nuvrel::vcl::Application->Terminated()) nuvrel::vcl::Application->HandleMessage();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vclqt-demo: %s\n", e.what());
    status = 1;
  }
  form->Free();
  return status;
}
