/*
 * Builds the fixed-layout window, ties it to the host and passes CREATE clicks to the pipe code.
 * The constructor makes the controls, wires their signals and last runs start-up, which either
 * fills state_ from the host or queues the end of the event loop. The pipe code gets both the
 * window and state_, and reaches captions and box texts through the PipeWindow methods. Once the
 * host is accepted, each activation of the application reads its selection again.
 */
#include "app/Main.h"

#include "app/AutoSelectEdit.h"
#include "app/EventBoundary.h"
#include "app/LinkPicture.h"
#include "app/MessageSink.h"
#include "app/VersionCheck.h"
#include "host/HostHandle.h"
#include "host/ToolState.h"
#include "pipe/BendMode.h"
#include "pipe/CreateCommand.h"
#include "platform/ObjectFactory.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <exception>
#include <string_view>

namespace app {
namespace {

using host::byRef;
using host::byValue;
using platform::CallKind;

constexpr char WindowCaption[] = "Kestrow (ver. 1)";
constexpr QPoint OuterPosition(200, 108);
constexpr QSize OuterSize(182, 180);
constexpr QRgb Maroon = qRgb(128, 0, 0);
constexpr QRgb Yellow = qRgb(255, 255, 0);
constexpr char FontFamily[] = "MS Sans Serif";
constexpr int FontPointSize = 8;

constexpr char MakerAddress[] = "https://varnworks.example/";
constexpr char LogoResource[] = ":/kestrow/varn-logo.xpm";
constexpr char CreateHint[] = "Create Pipe Sectors";
constexpr char ModeHint[] = "Click Through Options";
constexpr char SurfaceText[] = "SURFACE";
constexpr char BendAngleText[] = "BEND ANGLE";
constexpr char SectorsText[] = "SECTORS";
constexpr char InitialRLText[] = "1";
constexpr char InitialBendAngleText[] = "90";
constexpr char InitialSectorsText[] = "10";

// Client coordinates: left, top, width, height. The right-hand column starts at 103 and is 65
// wide, so it ends at 168, inside the outer width of 182.
constexpr QRect VarnLinkPicGeometry(5, 117, 90, 30);
constexpr QRect CreateButtonGeometry(103, 122, 65, 20);
constexpr QRect SurfaceLabelGeometry(5, 12, 58, 13);
constexpr QRect SurfacePanelGeometry(103, 8, 65, 22);
constexpr QRect RLBoxGeometry(103, 37, 65, 21);
constexpr QRect BendAngleBoxGeometry(103, 91, 65, 21);
constexpr QRect BendAngleLabelGeometry(5, 95, 80, 13);
constexpr QRect SectorLabelGeometry(5, 68, 59, 13);
constexpr QRect SectorsBoxGeometry(103, 64, 65, 21);
constexpr QRect RLButtonGeometry(5, 37, 90, 20);

constexpr char JedProgId[] = "JED.App";
constexpr char StartJedText[] = "START JED (v8.5+) BEFORE USE";
constexpr char TooOldText[] = "REQUIRES JED VERSION 8.5 OR HIGHER";
// The host's plan view, in which a surface is selected.
constexpr std::int32_t SurfaceMapMode = 1;

// The length is passed along because a string_view need not end in a null character.
QString qtText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont windowFont() {
  QFont font(QString::fromUtf8(FontFamily), FontPointSize);
  font.setBold(true);
  return font;
}

// As with the other make functions, the parent given here owns the control, so nothing in this
// code deletes it.
LinkPicture* makeLinkPicture(QWidget* form) {
  auto* picture = new LinkPicture(form);
  picture->setGeometry(VarnLinkPicGeometry);
  picture->setPixmap(QPixmap(QString::fromUtf8(LogoResource)));
  picture->setToolTip(QString::fromUtf8(MakerAddress));
  return picture;
}

QPushButton* makeButton(QWidget* form, const QString& caption, const QRect& geometry,
                        const char* hint) {
  auto* button = new QPushButton(caption, form);
  button->setGeometry(geometry);
  button->setToolTip(QString::fromUtf8(hint));
  return button;
}

// Yellow on the window's maroon, opaque; greyed when disabled.
QLabel* makeLabel(QWidget* form, const char* text, const QRect& geometry) {
  auto* label = new QLabel(QString::fromUtf8(text), form);
  label->setGeometry(geometry);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, QColor(Maroon));
  // Yellow goes to the Active and Inactive groups alone. The Disabled group keeps its own text
  // colour, which is what greys BendAngleLabel when RLButtonClick disables it.
  palette.setColor(QPalette::Active, QPalette::WindowText, QColor(Yellow));
  palette.setColor(QPalette::Inactive, QPalette::WindowText, QColor(Yellow));
  label->setPalette(palette);
  label->setAutoFillBackground(true);
  return label;
}

// Display only: the system's window colour behind the text, a single sunken line around it.
QLabel* makePanel(QWidget* form) {
  auto* panel = new QLabel(form);
  panel->setGeometry(SurfacePanelGeometry);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(1);
  panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  QPalette palette = panel->palette();
  // Taken from the application's palette, so the panel does not turn maroon with the form. Without
  // a group argument the colour holds for all three groups.
  palette.setColor(QPalette::Window, QApplication::palette().color(QPalette::Base));
  palette.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::Text));
  panel->setPalette(palette);
  panel->setAutoFillBackground(true);
  return panel;
}

AutoSelectEdit* makeEditBox(QWidget* form, const char* text, const QRect& geometry) {
  auto* box = new AutoSelectEdit(QString::fromUtf8(text), form);
  box->setGeometry(geometry);
  return box;
}

}  // namespace

TForm1::TForm1(host::ToolState& state, platform::ObjectFactory& automation,
               MessageSink& messages, QWidget* parent)
    : QWidget(parent),
      VarnLinkPic(makeLinkPicture(this)),
      CreateButton(makeButton(this, qtText(pipes::CreateCaption), CreateButtonGeometry,
                              CreateHint)),
      SurfaceLabel(makeLabel(this, SurfaceText, SurfaceLabelGeometry)),
      SurfacePanel(makePanel(this)),
      RLBox(makeEditBox(this, InitialRLText, RLBoxGeometry)),
      BendAngleBox(makeEditBox(this, InitialBendAngleText, BendAngleBoxGeometry)),
      BendAngleLabel(makeLabel(this, BendAngleText, BendAngleLabelGeometry)),
      SectorLabel(makeLabel(this, SectorsText, SectorLabelGeometry)),
      SectorsBox(makeEditBox(this, InitialSectorsText, SectorsBoxGeometry)),
      RLButton(makeButton(this, qtText(pipes::RadiusCaption), RLButtonGeometry, ModeHint)),
      state_(state),
      automation_(automation),
      messages_(messages) {
  setWindowTitle(QString::fromUtf8(WindowCaption));
  // The controls already exist and inherit this palette and the font below, except for the colour
  // roles that the labels and the panel have set themselves.
  QPalette background = palette();
  background.setColor(QPalette::Window, QColor(Maroon));
  setPalette(background);
  setAutoFillBackground(true);
  setFont(windowFont());
  // Until the frame is known the client gets the outer size; fitOuterSize corrects it.
  move(OuterPosition);
  resize(OuterSize);
  // CREATE, first in the tab order, takes the focus when the window first becomes active.
  arrangeTabOrder();

  // The signal's checked flag is dropped, since guarded takes no arguments.
  connect(CreateButton, &QPushButton::clicked, this, &TForm1::guarded<&TForm1::CreateButtonClick>);
  connect(RLButton, &QPushButton::clicked, this, &TForm1::guarded<&TForm1::RLButtonClick>);
  connect(VarnLinkPic, &LinkPicture::doubleClicked, this,
          &TForm1::guarded<&TForm1::VarnLinkPicDblClick>);
  // Must stay last: start-up uses the three references and writes to SurfacePanel.
  FormCreate();
}

// An exception from start-up ends here as an error box, so the constructor still completes.
void TForm1::FormCreate() { runGuarded(messages_, [this] { startUp(); }); }

void TForm1::OnActivated() { UpdateSurfaceSelections(); }

// Refreshes the selection in state_ and on the panel. The numbers come first, because GetSector
// and GetSurface are asked for the objects by those numbers. An exception part-way leaves the
// steps already done in place and the panel text as it was.
void TForm1::UpdateSurfaceSelections() {
  state_.JedApp.call("MapMode", CallKind::Put, {byValue(SurfaceMapMode)});
  state_.JedApp.call("GetCurSF", CallKind::Method, {byRef(state_.CurSC), byRef(state_.CurSF)});
  host::HostHandle level;
  level.receive(state_.JedApp, "Level", CallKind::Get);
  state_.CurSector.receive(level, "GetSector", CallKind::Method, {byRef(state_.CurSC)});
  // The first level object goes before the second is fetched.
  level.release();
  level.receive(state_.JedApp, "Level", CallKind::Get);
  state_.CurSurface.receive(level, "GetSurface", CallKind::Method,
                            {byRef(state_.CurSC), byRef(state_.CurSF)});
  // Sector number, space, surface number: CurSC 12 and CurSF 3 show as "12 3".
  SurfacePanel->setText(QString::number(state_.CurSC) + u' ' + QString::number(state_.CurSF));
}

void TForm1::CreateButtonClick() { pipes::CreateButtonClick(*this, state_); }

void TForm1::VarnLinkPicDblClick() {
  // A shell that cannot open the page is no error of this program's.
  QDesktopServices::openUrl(QUrl(QString::fromUtf8(MakerAddress)));
}

void TForm1::FormClose() {}

// Steps the mode round: radius, length, increment, radius. The button's caption is the only record
// of the mode, and modeCaption hands it to the pipe code, so the texts must stay the shared pipes
// constants. The bend angle can be edited in radius mode alone.
void TForm1::RLButtonClick() {
  const QString mode = RLButton->text();
  if (mode == qtText(pipes::RadiusCaption)) {
    RLButton->setText(qtText(pipes::LengthCaption));
    BendAngleLabel->setEnabled(false);
    BendAngleBox->setEnabled(false);
    return;
  }
  if (mode == qtText(pipes::LengthCaption)) {
    // The bend-angle controls were disabled on the step into length mode and stay so.
    RLButton->setText(qtText(pipes::IncrementCaption));
    return;
  }
  if (mode == qtText(pipes::IncrementCaption)) {
    RLButton->setText(qtText(pipes::RadiusCaption));
    BendAngleLabel->setEnabled(true);
    BendAngleBox->setEnabled(true);
  }
}

std::string TForm1::createCaption() const { return CreateButton->text().toStdString(); }

void TForm1::setCreateCaption(const std::string& caption) {
  CreateButton->setText(QString::fromStdString(caption));
  // Paints at once instead of waiting for the event loop, so a caption set in the middle of a
  // handler is seen before that handler returns.
  CreateButton->repaint();
}

std::string TForm1::modeCaption() const { return RLButton->text().toStdString(); }

std::string TForm1::boxText(pipes::EditBox box) const { return editBox(box)->text().toStdString(); }

void TForm1::showMessage(const std::string& text) { messages_.showMessage(text); }

void TForm1::focusBox(pipes::EditBox box) {
  AutoSelectEdit* edit = editBox(box);
  edit->setFocus(Qt::OtherFocusReason);
  // A box that had the focus already gets no focus event, so select here as well.
  edit->selectAll();
}

// Adds no guard of its own: an exception from the host goes on to the caller.
void TForm1::updateSurfaceSelections() { UpdateSurfaceSelections(); }

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  fitOuterSize();
}

// The frame may become known only after the show event, when the window manager places the window,
// so moves try the fit too.
void TForm1::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  fitOuterSize();
}

void TForm1::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

// Taking the handler as a template argument gives each one its own argument-free member function
// that connect accepts directly. The guard matters because Qt does not support exceptions thrown
// through its event loop.
template <void (TForm1::*Handler)()>
void TForm1::guarded() {
  runGuarded(messages_, [this] { (this->*Handler)(); });
}

// Goes from connection to version check to first refresh. Either refusal shows its message first,
// and only when that box is closed is the quit queued.
void TForm1::startUp() {
  if (!connectHost()) {
    showMessage(StartJedText);
    return requestTermination();
  }
  if (!isSupportedHostVersion(state_.JedApp.call("Version", CallKind::Get))) {
    showMessage(TooOldText);
    return requestTermination();
  }
  // Connected only after both checks, as the handler calls JedApp, but before the first refresh,
  // so that if this refresh throws, a later activation can still try again.
  connect(qApp, &QGuiApplication::applicationStateChanged, this, &TForm1::applicationStateChanged);
  UpdateSurfaceSelections();
}

// Any failure to obtain the object means the same to the user: the host is not there.
bool TForm1::connectHost() {
  // Caught here rather than in FormCreate's guard, which would show the exception's own text
  // instead of StartJedText.
  try {
    state_.JedApp = host::HostHandle(automation_.createObject(JedProgId));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The event loop ends at its next turn, once it runs.
void TForm1::requestTermination() {
  // Read by runProgram, which then leaves the window unshown.
  hasRequestedTermination_ = true;
  // Queued because start-up runs in the constructor, before exec; a direct quit would have no loop
  // to end and would be lost.
  QMetaObject::invokeMethod(this, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TForm1::applicationStateChanged(Qt::ApplicationState state) {
  // Other states, such as losing the focus to another program, need no refresh.
  if (state != Qt::ApplicationActive) return;
  guarded<&TForm1::OnActivated>();
}

// CREATE comes first although it lies at the bottom, and the bend-angle box before the sectors
// box although it lies below it.
void TForm1::arrangeTabOrder() {
  // Each call puts its second control right after its first, so the pairs must be chained in this
  // order.
  QWidget::setTabOrder(CreateButton, RLBox);
  QWidget::setTabOrder(RLBox, BendAngleBox);
  QWidget::setTabOrder(BendAngleBox, SectorsBox);
  QWidget::setTabOrder(SectorsBox, RLButton);
}

// The window is placed and sized by its outer edges, which are known only once it has a frame.
void TForm1::fitOuterSize() {
  // Fits once only; otherwise every later move would set the size back.
  if (hasFittedFrame_) return;
  const QSize frame = frameGeometry().size() - size();
  // No difference yet means no frame yet, so a later event tries again.
  if (frame == QSize(0, 0)) return;
  hasFittedFrame_ = true;
  // With a frame adding 8 by 28, the client becomes 182 - 8 = 174 by 180 - 28 = 152, and the outer
  // size 182 by 180.
  resize(OuterSize - frame);
}

AutoSelectEdit* TForm1::editBox(pipes::EditBox box) const {
  switch (box) {
    case pipes::EditBox::RLBox: return RLBox;
    case pipes::EditBox::SectorsBox: return SectorsBox;
    case pipes::EditBox::BendAngleBox: return BendAngleBox;
  }
  // A new EditBox value needs its own case above, since reaching this line is undefined behaviour.
  Q_UNREACHABLE();
  return nullptr;
}

}  // namespace app
