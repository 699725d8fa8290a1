#include "app/qt/AppIdentity.h"

#include "form/FormDesign.h"

#include <QApplication>
#include <QIcon>

namespace app {
namespace {

// Version and description come from the project's own record, where the build sets them.
constexpr char ApplicationVersion[] = KESTROW_VERSION;
constexpr char IconResource[] = ":/kestrow/kestrow-icon.xpm";
constexpr char DesktopFileName[] = "kestrow";

}  // namespace

void applyIdentity(QApplication& application) {
  // The display name follows the name. Set on its own, Qt would append it to every window
  // title, and the window's caption must stand alone.
  application.setApplicationName(QString::fromUtf8(forms::ApplicationTitle));
  application.setApplicationVersion(QString::fromUtf8(ApplicationVersion));
  application.setDesktopFileName(QString::fromUtf8(DesktopFileName));
  application.setWindowIcon(QIcon(QString::fromUtf8(IconResource)));
}

}  // namespace app
