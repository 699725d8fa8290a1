/*
 * Drives the main window with Qt's simulated mouse and keyboard events and checks what its
 * controls show. A WindowSession supplies the level, a recorder of the calls made to the host and
 * a list of the messages shown; opening it creates the window and runs the start-up. Tests of
 * looks and plain control access use RefusedWindow, where start-up finds no host, while tests of
 * behaviour open a session with one. Focus and activation tests also need showActive() before they
 * look at the focus.
 */
#include "app/qt/MainWindow.h"

#include "app/qt/AutoSelectEdit.h"
#include "app/qt/LinkPicture.h"
#include "tests/app/qt/WindowSession.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace apptest {
namespace {

struct ControlRow {
  const char* name;
  QWidget* control;
  QRect geometry;
  QString text;
  QString toolTip;
};

// Tries each kind of control in turn: qobject_cast gives null for the wrong kind, and a control of
// no listed kind gives an empty text.
QString textOf(QWidget* control) {
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  if (auto* button = qobject_cast<QPushButton*>(control)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  return {};
}

// The fields in declaration order, each with its place, first text and tooltip.
std::vector<ControlRow> controlsOf(app::MainWindow& form) {
  return {
      {"VarnLinkPic", form.VarnLinkPic, {5, 117, 90, 30}, "", "https://varnworks.example/"},
      {"CreateButton", form.CreateButton, {103, 122, 65, 20}, "CREATE", "Create Pipe Sectors"},
      {"SurfaceLabel", form.SurfaceLabel, {5, 12, 58, 13}, "SURFACE", ""},
      {"SurfacePanel", form.SurfacePanel, {103, 8, 65, 22}, "", ""},
      {"RLBox", form.RLBox, {103, 37, 65, 21}, "1", ""},
      {"BendAngleBox", form.BendAngleBox, {103, 91, 65, 21}, "90", ""},
      {"BendAngleLabel", form.BendAngleLabel, {5, 95, 80, 13}, "BEND ANGLE", ""},
      {"SectorLabel", form.SectorLabel, {5, 68, 59, 13}, "SECTORS", ""},
      {"SectorsBox", form.SectorsBox, {103, 64, 65, 21}, "10", ""},
      {"RLButton", form.RLButton, {5, 37, 90, 20}, "RADIUS", "Click Through Options"},
  };
}

// Pairs a box with the EditBox value by which boxText() finds it, so a test can compare both views
// of the text.
struct AutoSelectEditRow {
  const char* name;
  pipes::EditBox which;
  app::AutoSelectEdit* box;
};

// The controls before start-up has touched any of them: no host is there.
struct RefusedWindow {
  RefusedWindow() {
    // Has to come before open(), since creating the window runs the start-up that would reach the
    // host.
    session.recorder.refuseCreation();
    session.open();
  }
  app::MainWindow& form() { return *session.form; }

  WindowSession session;
};

TEST(MainWindow, placesTheTenControlsWithTheirTextsAndTooltips) {
  RefusedWindow window;
  const std::vector<ControlRow> rows = controlsOf(window.form());
  // The count catches an extra direct child that no row describes; the loop alone would miss it.
  ASSERT_EQ(window.form().findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), rows.size());
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.control->parentWidget(), &window.form());
    EXPECT_EQ(row.control->geometry(), row.geometry);
    EXPECT_EQ(textOf(row.control), row.text);
    EXPECT_EQ(row.control->toolTip(), row.toolTip);
    EXPECT_TRUE(row.control->isEnabled());
    EXPECT_EQ(row.control->font().family(), "MS Sans Serif");
    EXPECT_EQ(row.control->font().pointSize(), 8);
    EXPECT_TRUE(row.control->font().bold());
  }
  EXPECT_EQ(window.form().windowTitle(), "Kestrow (ver. 1)");
  EXPECT_EQ(window.form().pos(), QPoint(200, 108));
  EXPECT_EQ(window.form().size(), QSize(182, 180));
}

TEST(MainWindow, paintsLabelsYellowOnMaroonAndThePanelOnTheWindowColour) {
  RefusedWindow window;
  app::MainWindow& form = window.form();
  const QColor maroon(128, 0, 0);
  EXPECT_EQ(form.palette().color(QPalette::Window), maroon);
  EXPECT_TRUE(form.autoFillBackground());
  for (QLabel* label : {form.SurfaceLabel, form.BendAngleLabel, form.SectorLabel}) {
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_TRUE(label->autoFillBackground());
    EXPECT_EQ(label->palette().color(QPalette::Window), maroon);
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 255, 0));
    EXPECT_NE(label->palette().color(QPalette::Disabled, QPalette::WindowText),
              QColor(255, 255, 0));
  }
  const QPalette system = QApplication::palette();
  // The panel is filled from the Window role and an edit box from Base, so the same system colour
  // is looked up under different roles here.
  EXPECT_EQ(form.SurfacePanel->palette().color(QPalette::Window), system.color(QPalette::Base));
  EXPECT_EQ(form.SurfacePanel->frameShadow(), QFrame::Sunken);
  EXPECT_EQ(form.SurfacePanel->lineWidth(), 1);
  EXPECT_EQ(form.SurfacePanel->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  EXPECT_EQ(form.SurfacePanel->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form.RLBox->palette().color(QPalette::Base), system.color(QPalette::Base));
}

TEST(MainWindow, showsTheLogoUnscaledUnderAPointingHand) {
  RefusedWindow window;
  const app::LinkPicture* picture = window.form().VarnLinkPic;
  EXPECT_EQ(picture->pixmap().size(), QSize(90, 30));
  EXPECT_FALSE(picture->hasScaledContents());
  EXPECT_EQ(picture->alignment(), Qt::AlignLeft | Qt::AlignTop);
  EXPECT_EQ(picture->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(picture->focusPolicy(), Qt::NoFocus);
}

// Takes the shell's place for web addresses while a test runs.
class UrlRecorder : public QObject {
  Q_OBJECT

 public:
  // Qt calls the handler by its name through the meta-object, which is why open() is invokable and
  // the class has Q_OBJECT. The registration holds for the whole application.
  UrlRecorder() { QDesktopServices::setUrlHandler("https", this, "open"); }
  // Without this, Qt would keep a handler on a destroyed object and later tests could reach it.
  ~UrlRecorder() override { QDesktopServices::unsetUrlHandler("https"); }

  Q_INVOKABLE void open(const QUrl& url) { opened.push_back(url); }

  std::vector<QUrl> opened;
};

TEST(VarnLinkPicDblClick, opensTheMakersAddressAndReportsNothing) {
  RefusedWindow window;
  // Start-up without a host has already shown a message, which must not count against the
  // double-click.
  window.session.messages.shown.clear();
  UrlRecorder shell;
  QTest::mouseDClick(window.form().VarnLinkPic, Qt::LeftButton);
  EXPECT_EQ(shell.opened, std::vector<QUrl>{QUrl("https://varnworks.example/")});
  EXPECT_TRUE(window.session.messages.shown.empty());
}

TEST(VarnLinkPicDblClick, opensNothingForTheOtherButtons) {
  RefusedWindow window;
  UrlRecorder shell;
  for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton, Qt::BackButton}) {
    QTest::mouseDClick(window.form().VarnLinkPic, button);
  }
  EXPECT_TRUE(shell.opened.empty());
}

TEST(RLButtonClick, cyclesTheModesAndEnablesTheBendAngleOnlyInRadius) {
  WindowSession session;
  session.open();
  // Drops the calls made by start-up, so the empty list at the end speaks for the clicks alone.
  session.recorder.clear();
  app::MainWindow& form = *session.form;
  // From RADIUS, three clicks pass through all the modes and the fourth shows that the round
  // starts again.
  const struct {
    const char* caption;
    bool isBendAngleEnabled;
  } afterClicks[] = {{"LENGTH", false}, {"INCREMENT", false}, {"RADIUS", true}, {"LENGTH", false}};
  for (const auto& expected : afterClicks) {
    SCOPED_TRACE(expected.caption);
    QTest::mouseClick(form.RLButton, Qt::LeftButton);
    EXPECT_EQ(form.RLButton->text(), expected.caption);
    EXPECT_EQ(form.BendAngleLabel->isEnabled(), expected.isBendAngleEnabled);
    EXPECT_EQ(form.BendAngleBox->isEnabled(), expected.isBendAngleEnabled);
    EXPECT_EQ(form.BendAngleBox->text(), "90");
  }
  EXPECT_TRUE(session.recorder.calls().empty());
}

// Qt's default limit is 32767 characters; the boxes have none.
TEST(MainWindow, editBoxesTakeTextOfAnyLength) {
  constexpr qsizetype Long = 40000;
  RefusedWindow window;
  app::MainWindow& form = window.form();
  for (AutoSelectEditRow row : {AutoSelectEditRow{"RLBox", pipes::EditBox::RLBox, form.RLBox},
                                {"SectorsBox", pipes::EditBox::SectorsBox, form.SectorsBox},
                                {"BendAngleBox", pipes::EditBox::BendAngleBox, form.BendAngleBox}}) {
    SCOPED_TRACE(row.name);
    row.box->setText(QString(Long, u'7'));
    // Clears any selection and puts the cursor last, so the typed characters are added to the text
    // instead of replacing it: 40000 + 2.
    row.box->end(false);
    QTest::keyClicks(row.box, "12");
    EXPECT_EQ(row.box->text().size(), Long + 2);
    EXPECT_EQ(form.boxText(row.which).size(), static_cast<std::size_t>(Long + 2));
  }
}

// Where the focus is, then where each of six presses of the tab key takes it.
std::vector<QWidget*> tabRound() {
  // Needs a focused widget in an active window, as the first key press goes straight to it. The
  // result holds seven entries: the start and one for each press.
  std::vector<QWidget*> visited{QApplication::focusWidget()};
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited.push_back(QApplication::focusWidget());
  }
  return visited;
}

TEST(MainWindow, firstActivationFocusesCreateAndTabFollowsTheOrderSkippingDisabledBoxes) {
  WindowSession session;
  app::MainWindow& form = session.open();
  ASSERT_TRUE(session.showActive());
  EXPECT_EQ(QApplication::focusWidget(), form.CreateButton);

  // Five controls take the tab, so the fifth press is back at the start and the sixth begins a
  // second round.
  EXPECT_EQ(tabRound(), (std::vector<QWidget*>{form.CreateButton, form.RLBox,
                                                    form.BendAngleBox, form.SectorsBox,
                                                    form.RLButton, form.CreateButton, form.RLBox}));
  form.CreateButton->setFocus();
  // Leaves the radius mode by calling the handler, which disables BendAngleBox. With four stops
  // left, the fourth press is back at the start.
  form.form().RLButtonClick();
  EXPECT_EQ(tabRound(),
            (std::vector<QWidget*>{form.CreateButton, form.RLBox, form.SectorsBox, form.RLButton,
                                   form.CreateButton, form.RLBox, form.SectorsBox}));
}

TEST(MainWindow, editBoxSelectsItsWholeTextWhenItReceivesTheFocus) {
  WindowSession session;
  app::MainWindow& form = session.open();
  ASSERT_TRUE(session.showActive());
  form.SectorsBox->setText("125");
  form.SectorsBox->deselect();
  // QLineEdit selects its text by itself for the tab and shortcut reasons, but not for this one,
  // so the selection has to come from the box.
  form.SectorsBox->setFocus(Qt::OtherFocusReason);
  EXPECT_EQ(form.SectorsBox->selectedText(), "125");

  form.RLBox->setText("2.5");
  // A press normally sets the cursor and drops the selection; the click that brings the focus has
  // to leave the whole text selected.
  QTest::mouseClick(form.RLBox, Qt::LeftButton);
  EXPECT_EQ(form.RLBox->selectedText(), "2.5");
  QTest::mouseClick(form.RLBox, Qt::LeftButton);
  EXPECT_EQ(form.RLBox->selectedText(), "") << "a click in the focused box places the cursor";

  // The command's focus move selects again, although the box has the focus already.
  form.focusBox(pipes::EditBox::RLBox);
  EXPECT_EQ(form.RLBox->selectedText(), "2.5");
  EXPECT_EQ(QApplication::focusWidget(), form.RLBox);
}

// The caption must be seen while a long generation keeps the event loop from running.
TEST(MainWindow, newCreateCaptionIsPaintedBeforeTheCallReturns) {
  class PaintCounter : public QObject {
   public:
    // Returning false passes the event on, so the button still paints itself while being counted.
    bool eventFilter(QObject*, QEvent* event) override {
      paints += event->type() == QEvent::Paint;
      return false;
    }
    int paints = 0;
  };
  WindowSession session;
  app::MainWindow& form = session.open();
  form.show();
  // Painting needs an exposed window; installing the counter only afterwards keeps earlier paints
  // out of the count.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  PaintCounter counter;
  form.CreateButton->installEventFilter(&counter);
  form.setCaption(forms::Button::CreateButton, "WAIT");
  // The test runs no event loop after setCaption(), so a counted paint happened inside that call.
  EXPECT_GT(counter.paints, 0);
  EXPECT_EQ(form.caption(forms::Button::CreateButton), "WAIT");
}

TEST(CreateButtonClick, buildsThePipeThenRefreshesOnDone) {
  WindowSession session;
  app::MainWindow& form = session.open();
  // One click takes the mode from RADIUS to LENGTH, so the 10 below is entered in LENGTH mode.
  QTest::mouseClick(form.RLButton, Qt::LeftButton);
  form.RLBox->setText("10");
  form.SectorsBox->setText("2");
  QTest::mouseClick(form.CreateButton, Qt::LeftButton);
  EXPECT_EQ(form.CreateButton->text(), "DONE");
  EXPECT_EQ(session.level.sectors().size(), 3u);
  EXPECT_EQ(form.SurfacePanel->text(), "0 3");

  // In the DONE state the button refreshes the panel, from 0 3 to 2 5, and takes its CREATE
  // caption back.
  QTest::mouseClick(form.CreateButton, Qt::LeftButton);
  EXPECT_EQ(form.CreateButton->text(), "CREATE");
  EXPECT_EQ(form.SurfacePanel->text(), "2 5");
  EXPECT_TRUE(session.messages.shown.empty());
}

TEST(MainWindow, answersTheBehavioursQuestionsFromItsControls) {
  RefusedWindow window;
  app::MainWindow& form = window.form();
  // The window hands the texts over as typed, without parsing: a comma or a word comes back
  // unchanged.
  form.RLBox->setText("2,5");
  form.SectorsBox->setText("ten");
  form.BendAngleBox->setText("-45");
  form.RLButton->setText("LENGTH");
  EXPECT_EQ(form.boxText(pipes::EditBox::RLBox), "2,5");
  EXPECT_EQ(form.boxText(pipes::EditBox::SectorsBox), "ten");
  EXPECT_EQ(form.boxText(pipes::EditBox::BendAngleBox), "-45");
  EXPECT_EQ(form.caption(forms::Button::RLButton), "LENGTH");
  EXPECT_EQ(form.caption(forms::Button::CreateButton), "CREATE");
  form.setPanelText("-4 17");
  EXPECT_EQ(form.SurfacePanel->text(), "-4 17");
  form.enableControl(forms::Control::BendAngleLabel, false);
  EXPECT_FALSE(form.BendAngleLabel->isEnabled());
  EXPECT_TRUE(form.BendAngleBox->isEnabled());
  form.enableControl(forms::Control::BendAngleBox, false);
  EXPECT_FALSE(form.BendAngleBox->isEnabled());
  form.showMessage("ZERO SECTORS");
  form.showError("JED has closed.");
  // The first entry comes from the start-up that found no host, the other two from the calls
  // above, in order.
  EXPECT_EQ(window.session.messages.shown,
            (std::vector<ShownMessage>{{MessageKind::Message, "START JED (v8.5+) BEFORE USE"},
                                       {MessageKind::Message, "ZERO SECTORS"},
                                       {MessageKind::Error, "JED has closed."}}));
}

TEST(OnActivated, refreshesWhenTheWindowFirstBecomesActiveAndAtEachSwitchBack) {
  WindowSession session;
  session.open();
  // MapMode calls stand for refreshes here: one at start-up, a second at activation, a third at
  // the switch back. The later counts rest on this one, hence ASSERT.
  ASSERT_EQ(session.callsNamed("MapMode"), 1u);
  ASSERT_TRUE(session.showActive());
  EXPECT_EQ(session.callsNamed("MapMode"), 2u);

  // Changes the selection in the level directly, so the panel can show 0 5 only if the switch back
  // reads it again.
  session.level.select({0, 5});
  switchBackToProgram(*session.form);
  EXPECT_EQ(session.callsNamed("MapMode"), 3u);
  EXPECT_EQ(session.form->SurfacePanel->text(), "0 5");
  EXPECT_TRUE(session.messages.shown.empty());
}

}  // namespace
}  // namespace apptest

#include "MainWindowTest.moc"
