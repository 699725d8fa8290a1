#include "app/qt/MessageBoxSink.h"

#include "form/FormDesign.h"

#include <QMessageBox>

namespace app {
namespace {

void showModalBox(QMessageBox::Icon icon, const std::string& text) {
  QMessageBox box(icon, QString::fromUtf8(forms::ApplicationTitle), QString::fromStdString(text),
                  QMessageBox::Ok);
  // Host texts are shown as they come, never read as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

void MessageBoxSink::showMessage(const std::string& text) {
  showModalBox(QMessageBox::NoIcon, text);
}

void MessageBoxSink::showError(const std::string& text) {
  showModalBox(QMessageBox::Critical, text);
}

}  // namespace app
