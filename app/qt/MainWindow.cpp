#include "app/qt/MainWindow.h"

#include "app/qt/AutoSelectEdit.h"
#include "app/qt/LinkPicture.h"
#include "form/FormDesign.h"
#include "pipe/BendMode.h"
#include "pipe/CreateCommand.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <limits>
#include <string_view>

namespace app {
namespace {

constexpr char LogoResource[] = ":/kestrow/varn-logo.xpm";

QString qtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QRect qtRect(const forms::Rect& rect) { return {rect.left, rect.top, rect.width, rect.height}; }

QColor qtColour(const forms::Rgb& colour) { return {colour.red, colour.green, colour.blue}; }

QFont windowFont() {
  QFont font(QString::fromUtf8(forms::FontFamily), forms::FontPointSize);
  font.setBold(true);
  return font;
}

LinkPicture* makeLinkPicture(QWidget* window) {
  auto* picture = new LinkPicture(window);
  picture->setGeometry(qtRect(forms::VarnLinkPicGeometry));
  picture->setPixmap(QPixmap(QString::fromUtf8(LogoResource)));
  picture->setToolTip(QString::fromUtf8(forms::MakerAddress));
  return picture;
}

QPushButton* makeButton(QWidget* window, std::string_view caption, const forms::Rect& geometry,
                        const char* hint) {
  auto* button = new QPushButton(qtText(caption), window);
  button->setGeometry(qtRect(geometry));
  button->setToolTip(QString::fromUtf8(hint));
  return button;
}

// Yellow on the window's maroon, opaque; greyed when disabled.
QLabel* makeLabel(QWidget* window, const char* text, const forms::Rect& geometry) {
  auto* label = new QLabel(QString::fromUtf8(text), window);
  label->setGeometry(qtRect(geometry));
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, qtColour(forms::Maroon));
  palette.setColor(QPalette::Active, QPalette::WindowText, qtColour(forms::Yellow));
  palette.setColor(QPalette::Inactive, QPalette::WindowText, qtColour(forms::Yellow));
  label->setPalette(palette);
  label->setAutoFillBackground(true);
  return label;
}

// Display only: the system's window colour behind the text, a single sunken line around it.
QLabel* makePanel(QWidget* window) {
  auto* panel = new QLabel(window);
  panel->setGeometry(qtRect(forms::SurfacePanelGeometry));
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette palette = panel->palette();
  palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
  palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Text));
  panel->setPalette(palette);
  panel->setAutoFillBackground(true);
  return panel;
}

// The boxes take text of any length; Qt's own limit would cut it at 32767 characters.
AutoSelectEdit* makeEditBox(QWidget* window, const char* text, const forms::Rect& geometry) {
  auto* box = new AutoSelectEdit(QString::fromUtf8(text), window);
  box->setGeometry(qtRect(geometry));
  box->setMaxLength(std::numeric_limits<int>::max());
  return box;
}

}  // namespace

MainWindow::MainWindow(host::ToolState& state, platform::ObjectFactory& automation,
                       forms::MessageSink& messages, QWidget* parent)
    : QWidget(parent),
      VarnLinkPic(makeLinkPicture(this)),
      CreateButton(makeButton(this, pipes::CreateCaption, forms::CreateButtonGeometry,
                              forms::CreateHint)),
      SurfaceLabel(makeLabel(this, forms::SurfaceText, forms::SurfaceLabelGeometry)),
      SurfacePanel(makePanel(this)),
      RLBox(makeEditBox(this, forms::InitialRLText, forms::RLBoxGeometry)),
      BendAngleBox(makeEditBox(this, forms::InitialBendAngleText, forms::BendAngleBoxGeometry)),
      BendAngleLabel(makeLabel(this, forms::BendAngleText, forms::BendAngleLabelGeometry)),
      SectorLabel(makeLabel(this, forms::SectorsText, forms::SectorLabelGeometry)),
      SectorsBox(makeEditBox(this, forms::InitialSectorsText, forms::SectorsBoxGeometry)),
      RLButton(makeButton(this, pipes::RadiusCaption, forms::RLButtonGeometry, forms::ModeHint)),
      messages_(messages),
      form_(*this, state, automation) {
  setWindowTitle(QString::fromUtf8(forms::WindowCaption));
  QPalette background = palette();
  background.setColor(QPalette::Window, qtColour(forms::Maroon));
  setPalette(background);
  setAutoFillBackground(true);
  setFont(windowFont());
  // Until the frame is known the client gets the outer size; fitOuterSize corrects it.
  move(forms::OuterPosition.x, forms::OuterPosition.y);
  resize(forms::OuterSize.width, forms::OuterSize.height);
  // CREATE, first in the tab order, takes the focus when the window first becomes active.
  arrangeTabOrder();
  connectControls();
  form_.handle(&forms::TForm1::FormCreate);
}

std::string MainWindow::caption(forms::Button which) const {
  return button(which)->text().toStdString();
}

void MainWindow::setCaption(forms::Button which, const std::string& caption) {
  QPushButton* target = button(which);
  target->setText(QString::fromStdString(caption));
  target->repaint();
}

std::string MainWindow::boxText(pipes::EditBox box) const {
  return editBox(box)->text().toStdString();
}

void MainWindow::focusBox(pipes::EditBox box) {
  AutoSelectEdit* edit = editBox(box);
  edit->setFocus(Qt::OtherFocusReason);
  // A box that had the focus already gets no focus event, so select here as well.
  edit->selectAll();
}

void MainWindow::setPanelText(const std::string& text) {
  SurfacePanel->setText(QString::fromStdString(text));
}

void MainWindow::enableControl(forms::Control which, bool isEnabled) {
  control(which)->setEnabled(isEnabled);
}

void MainWindow::requestTermination() {
  QMetaObject::invokeMethod(this, &QCoreApplication::quit, Qt::QueuedConnection);
}

void MainWindow::openWebPage(const std::string& address) {
  QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
}

void MainWindow::showMessage(const std::string& text) { messages_.showMessage(text); }

void MainWindow::showError(const std::string& text) { messages_.showError(text); }

// The window's own activation stands for the program's. On X, Qt's application state drops to
// inactive for a moment each time one of the program's own boxes closes, before the window
// manager gives the window the focus back; the window itself was inactive all along.
bool MainWindow::event(QEvent* event) {
  const bool isHandled = QWidget::event(event);
  const QEvent::Type type = event->type();
  if (type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) {
    form_.activationChanged(type == QEvent::WindowActivate);
  }
  return isHandled;
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  fitOuterSize();
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  fitOuterSize();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  form_.handle(&forms::TForm1::FormClose);
  QWidget::closeEvent(event);
}

void MainWindow::connectControls() {
  connect(CreateButton, &QPushButton::clicked, this,
          [this] { form_.handle(&forms::TForm1::CreateButtonClick); });
  connect(RLButton, &QPushButton::clicked, this,
          [this] { form_.handle(&forms::TForm1::RLButtonClick); });
  connect(VarnLinkPic, &LinkPicture::doubleClicked, this,
          [this] { form_.handle(&forms::TForm1::VarnLinkPicDblClick); });
}

// CREATE comes first although it lies at the bottom, and the bend-angle box before the sectors
// box although it lies below it.
void MainWindow::arrangeTabOrder() {
  QWidget::setTabOrder(CreateButton, RLBox);
  QWidget::setTabOrder(RLBox, BendAngleBox);
  QWidget::setTabOrder(BendAngleBox, SectorsBox);
  QWidget::setTabOrder(SectorsBox, RLButton);
}

// The window is placed and sized by its outer edges, which are known only once it has a frame.
void MainWindow::fitOuterSize() {
  if (hasFittedFrame_) return;
  const QSize frame = frameGeometry().size() - size();
  if (frame == QSize(0, 0)) return;
  hasFittedFrame_ = true;
  resize(QSize(forms::OuterSize.width, forms::OuterSize.height) - frame);
}

QPushButton* MainWindow::button(forms::Button which) const {
  switch (which) {
    case forms::Button::CreateButton: return CreateButton;
    case forms::Button::RLButton: return RLButton;
  }
  Q_UNREACHABLE();
  return nullptr;
}

QWidget* MainWindow::control(forms::Control which) const {
  switch (which) {
    case forms::Control::BendAngleLabel: return BendAngleLabel;
    case forms::Control::BendAngleBox: return BendAngleBox;
  }
  Q_UNREACHABLE();
  return nullptr;
}

AutoSelectEdit* MainWindow::editBox(pipes::EditBox box) const {
  switch (box) {
    case pipes::EditBox::RLBox: return RLBox;
    case pipes::EditBox::SectorsBox: return SectorsBox;
    case pipes::EditBox::BendAngleBox: return BendAngleBox;
  }
  Q_UNREACHABLE();
  return nullptr;
}

}  // namespace app
