/*
 * Drives the Win32 main window with the messages the system would send and reads the results back
 * from its real controls. Tests of layout, colours, tooltips and text use RefusedWindow, whose
 * controls still hold their first state; tests of modes, focus, creation and refreshing open a
 * WindowSession over the sample level and mostly wait until the window is active. Small helpers
 * turn a question, such as where the focus goes or how a control is painted, into a value to
 * compare. Sent messages are handled before the call returns, but posted ones take effect only
 * once the session pumps.
 */
#include "app/win32/MainWindow.h"

#include "platform/windows/WideText.h"

#include "tests/app/win32/ThreadWindows.h"
#include "tests/app/win32/Win32Probe.h"
#include "tests/app/win32/WindowSession.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace win32test {
namespace {

// One child window and what it must look like. The kind is a window class name, and name only
// labels failures.
struct ControlRow {
  const char* name;
  HWND control;
  Place place;
  const wchar_t* kind;
  const wchar_t* text;
};

// The fields in declaration order, each with its place at 96 dots per inch and its first text.
std::vector<ControlRow> controlsOf(const app::MainWindow& form) {
  return {
      {"VarnLinkPic", form.VarnLinkPic, {5, 117, 90, 30}, L"Static", L""},
      {"CreateButton", form.CreateButton, {103, 122, 65, 20}, L"Button", L"CREATE"},
      {"SurfaceLabel", form.SurfaceLabel, {5, 12, 58, 13}, L"Static", L"SURFACE"},
      {"SurfacePanel", form.SurfacePanel, {103, 8, 65, 22}, L"Static", L""},
      {"RLBox", form.RLBox, {103, 37, 65, 21}, L"Edit", L"1"},
      {"BendAngleBox", form.BendAngleBox, {103, 91, 65, 21}, L"Edit", L"90"},
      {"BendAngleLabel", form.BendAngleLabel, {5, 95, 80, 13}, L"Static", L"BEND ANGLE"},
      {"SectorLabel", form.SectorLabel, {5, 68, 59, 13}, L"Static", L"SECTORS"},
      {"SectorsBox", form.SectorsBox, {103, 64, 65, 21}, L"Edit", L"10"},
      {"RLButton", form.RLButton, {5, 37, 90, 20}, L"Button", L"RADIUS"},
  };
}

std::vector<HWND> childrenOf(HWND window) {
  std::vector<HWND> children;
  EnumChildWindows(
      window,
      [](HWND child, LPARAM found) {
        // A lambda passed as a system callback cannot capture, so the vector travels through the
        // LPARAM.
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(child);
        // FALSE would end the enumeration after the first child.
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  return children;
}

// The controls before start-up has touched any of them: no host is there.
struct RefusedWindow {
  // The refusal must be set before open, which runs start-up at once. The message that a refused
  // start-up shows is then dropped, so that a test finds only the messages it caused itself.
  RefusedWindow() {
    session.recorder.refuseCreation();
    session.open();
    session.messages.shown.clear();
  }
  app::MainWindow& form() { return *session.form; }

  WindowSession session;
};

TEST(MainWindow, placesTheTenControlsWithTheirTextsAndTheBoldWindowFont) {
  RefusedWindow window;
  const app::MainWindow& form = window.form();
  const std::vector<ControlRow> rows = controlsOf(form);
  // An extra control that the table does not know fails here, since the loop below looks only at
  // the table's own rows.
  ASSERT_EQ(childrenOf(form.handle()).size(), rows.size());
  for (const ControlRow& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(GetParent(row.control), form.handle());
    EXPECT_EQ(placeInParent(row.control), row.place);
    EXPECT_EQ(classOf(row.control), row.kind);
    EXPECT_EQ(textOf(row.control), row.text);
    EXPECT_TRUE(IsWindowEnabled(row.control));
    EXPECT_TRUE(hasStyle(row.control, WS_VISIBLE));
    // The picture has no text, nor a font.
    if (row.control == form.VarnLinkPic) continue;
    const LOGFONTW font = fontOf(row.control);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
    // A negative height means the height of the characters: 8 * 96 / 72 = 10.67, rounded to 11.
    EXPECT_EQ(font.lfHeight, -11) << "8 points at 96 dots per inch";
    EXPECT_EQ(font.lfWeight, FW_BOLD);
  }
  EXPECT_EQ(textOf(form.handle()), L"Kestrow (ver. 1)");
  RECT outer;
  GetWindowRect(form.handle(), &outer);
  EXPECT_EQ((Place{outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top}),
            (Place{200, 108, 182, 180}));
  EXPECT_TRUE(hasStyle(form.handle(), WS_OVERLAPPEDWINDOW));
  EXPECT_EQ(GetMenu(form.handle()), nullptr);
}

// A tooltip window is a popup, not a child, so childrenOf would not find it. It is looked up among
// the thread's windows by its owner; null means the window has none.
HWND toolTipsOf(HWND window) {
  for (HWND candidate : threadWindowsOfClass(GetCurrentThreadId(), TOOLTIPS_CLASSW)) {
    if (GetWindow(candidate, GW_OWNER) == window) return candidate;
  }
  return nullptr;
}

TEST(MainWindow, hasTooltipsOnExactlyThePictureAndTheTwoButtons) {
  RefusedWindow window;
  const app::MainWindow& form = window.form();
  HWND toolTips = toolTipsOf(form.handle());
  ASSERT_NE(toolTips, nullptr);
  std::map<HWND, std::wstring> hints;
  const auto count = SendMessageW(toolTips, TTM_GETTOOLCOUNT, 0, 0);
  for (LRESULT index = 0; index < count; ++index) {
    wchar_t text[128] = {};
    TOOLINFOW tool{};
    // The control needs the structure's size and a buffer to write the hint into, so both are set
    // afresh for each index.
    tool.cbSize = sizeof tool;
    tool.lpszText = text;
    ASSERT_TRUE(SendMessageW(toolTips, TTM_ENUMTOOLSW, static_cast<WPARAM>(index),
                             reinterpret_cast<LPARAM>(&tool)));
    // With this flag uId holds a window handle, which is what makes the cast below valid.
    EXPECT_EQ(tool.uFlags & TTF_IDISHWND, static_cast<UINT>(TTF_IDISHWND));
    hints[reinterpret_cast<HWND>(tool.uId)] = text;
  }
  // Comparing whole maps also fails on a tool too many, not just on a missing or wrong hint.
  EXPECT_EQ(hints, (std::map<HWND, std::wstring>{{form.VarnLinkPic, L"https://varnworks.example/"},
                                                 {form.CreateButton, L"Create Pipe Sectors"},
                                                 {form.RLButton, L"Click Through Options"}}));
}

struct ColourAnswer {
  COLORREF text = 0;
  COLORREF background = 0;
  COLORREF brush = 0;
};

// What the window answers a control that asks how to paint itself.
ColourAnswer colourAnswer(HWND window, UINT message, HWND control) {
  // A memory context takes the place of the control's own: the window sets the text and background
  // colours on it and returns the brush for the rest.
  HDC dc = CreateCompatibleDC(nullptr);
  auto* brush = reinterpret_cast<HBRUSH>(
      SendMessageW(window, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control)));
  LOGBRUSH brushColour{};
  GetObjectW(brush, sizeof brushColour, &brushColour);
  // Both colours live in the context, so they are read before it is deleted. The brush stays the
  // window's and is not deleted here.
  const ColourAnswer answer{GetTextColor(dc), GetBkColor(dc), brushColour.lbColor};
  DeleteDC(dc);
  return answer;
}

// Lets the window erase into a bitmap of its own instead of the screen, so that other windows
// covering it cannot change the sampled pixel.
COLORREF erasedBackground(HWND window) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  // Made to match the screen, because a bitmap matching a new memory context would be monochrome
  // and could not hold maroon.
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 200);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const COLORREF colour = GetPixel(dc, 2, 2);
  // A bitmap cannot be deleted while it is selected into a context, so the former one goes back
  // first.
  SelectObject(dc, previous);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return colour;
}

TEST(MainWindow, paintsLabelsYellowOnMaroonAndThePanelAndBoxesOnTheWindowColour) {
  RefusedWindow window;
  app::MainWindow& form = window.form();
  const COLORREF maroon = RGB(128, 0, 0);
  const COLORREF yellow = RGB(255, 255, 0);
  EXPECT_EQ(erasedBackground(form.handle()), maroon);
  for (HWND label : {form.SurfaceLabel, form.BendAngleLabel, form.SectorLabel}) {
    SCOPED_TRACE(platform::toUtf8(textOf(label)));
    const ColourAnswer answer = colourAnswer(form.handle(), WM_CTLCOLORSTATIC, label);
    EXPECT_EQ(answer.text, yellow);
    EXPECT_EQ(answer.background, maroon);
    EXPECT_EQ(answer.brush, maroon);
  }
  const COLORREF windowColour = GetSysColor(COLOR_WINDOW);
  // The panel is a static control too and asks with the same message as the labels, so the window
  // must tell them apart by the control it is given.
  const ColourAnswer panel = colourAnswer(form.handle(), WM_CTLCOLORSTATIC, form.SurfacePanel);
  EXPECT_EQ(panel.text, GetSysColor(COLOR_WINDOWTEXT));
  EXPECT_EQ(panel.brush, windowColour);
  EXPECT_EQ(colourAnswer(form.handle(), WM_CTLCOLOREDIT, form.RLBox).brush, windowColour);

  form.enableControl(forms::Control::BendAngleLabel, false);
  form.enableControl(forms::Control::BendAngleBox, false);
  const ColourAnswer greyed = colourAnswer(form.handle(), WM_CTLCOLORSTATIC, form.BendAngleLabel);
  EXPECT_EQ(greyed.text, GetSysColor(COLOR_GRAYTEXT));
  EXPECT_EQ(greyed.brush, maroon);
  // A disabled edit box asks as a static control does.
  EXPECT_EQ(colourAnswer(form.handle(), WM_CTLCOLORSTATIC, form.BendAngleBox).brush, windowColour);
}

TEST(MainWindow, panelIsASunkenDisplayWithItsTextLeftAndVerticallyCentred) {
  RefusedWindow window;
  HWND panel = window.form().SurfacePanel;
  EXPECT_TRUE(hasExStyle(panel, WS_EX_CLIENTEDGE));
  EXPECT_TRUE(hasStyle(panel, SS_CENTERIMAGE));
  // SS_LEFT is zero, so testing for its bit would prove nothing; the type bits are isolated and
  // compared as a whole.
  EXPECT_EQ(GetWindowLongW(panel, GWL_STYLE) & SS_TYPEMASK, SS_LEFT);
  EXPECT_FALSE(hasStyle(panel, WS_TABSTOP));
  window.form().setPanelText("-4 17");
  EXPECT_EQ(textOf(panel), L"-4 17");
}

TEST(MainWindow, showsTheLogoUnscaledUnderAPointingHand) {
  RefusedWindow window;
  app::MainWindow& form = window.form();
  auto* logo = reinterpret_cast<HBITMAP>(SendMessageW(form.VarnLinkPic, STM_GETIMAGE, IMAGE_BITMAP, 0));
  BITMAP bitmap{};
  // GetObjectW returns 0 for a null handle, so a picture without a bitmap stops the test here.
  ASSERT_NE(GetObjectW(logo, sizeof bitmap, &bitmap), 0);
  EXPECT_EQ(bitmap.bmWidth, 90);
  EXPECT_EQ(bitmap.bmHeight, 30);
  EXPECT_FALSE(hasStyle(form.VarnLinkPic, SS_CENTERIMAGE));
  EXPECT_FALSE(hasStyle(form.VarnLinkPic, WS_TABSTOP));

  // WM_SETCURSOR carries the hit-test code in the low word and the mouse message that caused it in
  // the high word.
  const LPARAM overClient = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
  // Cleared first, so that a hand left over from earlier cannot pass for the window's answer.
  SetCursor(nullptr);
  SendMessageW(form.VarnLinkPic, WM_SETCURSOR, reinterpret_cast<WPARAM>(form.VarnLinkPic), overClient);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_HAND));
  SendMessageW(form.RLButton, WM_SETCURSOR, reinterpret_cast<WPARAM>(form.RLButton), overClient);
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_ARROW));
}

// The point, 12 across and 6 down in client coordinates, lies inside even the smallest control
// clicked here, the 65 by 20 CREATE button.
void sendMouse(HWND control, UINT message, WPARAM buttons) {
  SendMessageW(control, message, buttons, MAKELPARAM(12, 6));
}

// Sent rather than posted, so the control has handled both messages when this returns and callers
// can check the outcome at once.
void click(HWND control) {
  sendMouse(control, WM_LBUTTONDOWN, MK_LBUTTON);
  sendMouse(control, WM_LBUTTONUP, 0);
}

TEST(VarnLinkPicDblClick, opensTheMakersAddressOnALeftDoubleClickOnly) {
  RefusedWindow window;
  HWND picture = window.form().VarnLinkPic;
  click(picture);
  sendMouse(picture, WM_RBUTTONDBLCLK, MK_RBUTTON);
  sendMouse(picture, WM_MBUTTONDBLCLK, MK_MBUTTON);
  EXPECT_TRUE(window.session.shell.opened.empty());
  // A double click arrives as press, release, double-click message, release: the second press
  // comes as WM_LBUTTONDBLCLK instead of another WM_LBUTTONDOWN.
  sendMouse(picture, WM_LBUTTONDOWN, MK_LBUTTON);
  sendMouse(picture, WM_LBUTTONUP, 0);
  sendMouse(picture, WM_LBUTTONDBLCLK, MK_LBUTTON);
  sendMouse(picture, WM_LBUTTONUP, 0);
  // The list must hold exactly one entry, so the address is opened once for the whole sequence.
  EXPECT_EQ(window.session.shell.opened, std::vector<std::string>{"https://varnworks.example/"});
  EXPECT_TRUE(window.session.messages.shown.empty());
}

TEST(RLButtonClick, clicksCycleTheModesAndEnableTheBendAngleOnlyInRadius) {
  WindowSession session;
  app::MainWindow& form = session.open();
  ASSERT_TRUE(session.showActive());
  // Forgets the calls of start-up and activation, so the check at the end concerns the clicks
  // alone.
  session.recorder.clear();
  const struct {
    const wchar_t* caption;
    bool isBendAngleEnabled;
  } afterClicks[] = {{L"LENGTH", false}, {L"INCREMENT", false}, {L"RADIUS", true}, {L"LENGTH", false}};
  // The window starts in RADIUS, so the first click leads to LENGTH; the fourth row shows that the
  // cycle wraps round.
  for (const auto& expected : afterClicks) {
    SCOPED_TRACE(platform::toUtf8(expected.caption));
    click(form.RLButton);
    EXPECT_EQ(textOf(form.RLButton), expected.caption);
    EXPECT_EQ(IsWindowEnabled(form.BendAngleLabel) != FALSE, expected.isBendAngleEnabled);
    EXPECT_EQ(IsWindowEnabled(form.BendAngleBox) != FALSE, expected.isBendAngleEnabled);
    // Disabling the box must not lose the angle in it.
    EXPECT_EQ(textOf(form.BendAngleBox), L"90");
  }
  EXPECT_TRUE(session.recorder.calls().empty());
}

// Tab or Shift+Tab pressed in the focused control, as the keyboard delivers it.
void pressTab(WindowSession& session, bool isShifted) {
  // A posted WM_KEYDOWN says nothing about Shift. GetKeyState takes it from the thread's key
  // table, which SetKeyboardState writes.
  BYTE keys[256];
  GetKeyboardState(keys);
  // The high bit marks a key as held down.
  keys[VK_SHIFT] = isShifted ? 0x80 : 0;
  SetKeyboardState(keys);
  // Posted, because Tab is turned into a focus move in the message loop, before dispatch; a sent
  // message would go straight to the control.
  PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 1);
  // Bits 30 and 31 say that the key was down and is now being released. The focus has not moved
  // yet, so both messages go to the same control.
  PostMessageW(GetFocus(), WM_KEYUP, VK_TAB, 1 | (3u << 30));
  session.pump();
  // Releases Shift again, or later presses would count as shifted.
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

// Where the focus is, then where each of six presses takes it.
std::vector<HWND> tabRound(WindowSession& session, bool isShifted = false) {
  std::vector<HWND> visited{GetFocus()};
  // With five controls to visit, six presses go once round and one further, which shows the wrap;
  // with the bend angle box disabled there are four, and they go two further.
  for (int i = 0; i < 6; ++i) {
    pressTab(session, isShifted);
    visited.push_back(GetFocus());
  }
  return visited;
}

TEST(MainWindow, firstActivationFocusesCreateAndTabFollowsTheOrderSkippingDisabledBoxes) {
  WindowSession session;
  app::MainWindow& form = session.open();
  ASSERT_TRUE(session.showActive());
  EXPECT_EQ(GetFocus(), form.CreateButton);

  EXPECT_EQ(tabRound(session), (std::vector<HWND>{form.CreateButton, form.RLBox, form.BendAngleBox,
                                                  form.SectorsBox, form.RLButton, form.CreateButton,
                                                  form.RLBox}));
  // Starts where the forward round ended, on RLBox, and must visit the same controls in reverse.
  EXPECT_EQ(tabRound(session, true),
            (std::vector<HWND>{form.RLBox, form.CreateButton, form.RLButton, form.SectorsBox,
                               form.BendAngleBox, form.RLBox, form.CreateButton}));
  // Switches RADIUS to LENGTH, which disables the bend angle box. The focus is then set explicitly
  // to give the next round a known start.
  click(form.RLButton);
  SetFocus(form.CreateButton);
  EXPECT_EQ(tabRound(session), (std::vector<HWND>{form.CreateButton, form.RLBox, form.SectorsBox,
                                                  form.RLButton, form.CreateButton, form.RLBox,
                                                  form.SectorsBox}));
  EXPECT_EQ(tabRound(session, true),
            (std::vector<HWND>{form.SectorsBox, form.RLBox, form.CreateButton, form.RLButton,
                               form.SectorsBox, form.RLBox, form.CreateButton}));
}

std::pair<DWORD, DWORD> selectionOf(HWND box) {
  DWORD start = 0;
  DWORD end = 0;
  // The positions come back through the pointers, because the packed return value has only 16 bits
  // for each.
  SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

TEST(MainWindow, editBoxSelectsItsWholeTextWhenItReceivesTheFocus) {
  WindowSession session;
  app::MainWindow& form = session.open();
  ASSERT_TRUE(session.showActive());
  SetWindowTextW(form.SectorsBox, L"125");
  // Leaves an empty selection at 1, so the full one, 0 to 3 for "125", can only come from
  // receiving the focus.
  SendMessageW(form.SectorsBox, EM_SETSEL, 1, 1);
  SetFocus(form.SectorsBox);
  EXPECT_EQ(selectionOf(form.SectorsBox), std::make_pair(DWORD{0}, DWORD{3}));

  SetWindowTextW(form.RLBox, L"2.5");
  // A press normally leaves just a cursor where it lands, yet the click that brings the focus must
  // end with all of the text selected.
  click(form.RLBox);
  EXPECT_EQ(GetFocus(), form.RLBox);
  EXPECT_EQ(selectionOf(form.RLBox), std::make_pair(DWORD{0}, DWORD{3}));
  click(form.RLBox);
  const auto [start, end] = selectionOf(form.RLBox);
  EXPECT_EQ(start, end) << "a click in the focused box places the cursor";

  // The command's focus move selects again, although the box has the focus already.
  form.focusBox(pipes::EditBox::RLBox);
  EXPECT_EQ(selectionOf(form.RLBox), std::make_pair(DWORD{0}, DWORD{3}));
  EXPECT_EQ(GetFocus(), form.RLBox);
}

TEST(MainWindow, editBoxTakesTextBeyondTheSystemsDefaultLimit) {
  RefusedWindow window;
  HWND box = window.form().SectorsBox;
  const std::wstring longText(40000, L'7');
  SetWindowTextW(box, longText.c_str());
  SendMessageW(box, EM_SETSEL, 40000, 40000);
  // Text set by the program is not held to the default limit of 32,767 characters, but typed text
  // is, so this one character is the real check.
  SendMessageW(box, WM_CHAR, L'8', 1);
  EXPECT_EQ(GetWindowTextLengthW(box), 40001);
  const std::string text = window.form().boxText(pipes::EditBox::SectorsBox);
  // Compared inside EXPECT_TRUE so that a failure prints the length and not 40,000 digits.
  EXPECT_TRUE(text == std::string(40000, '7') + '8') << text.size() << " characters";
}

// The caption must be seen while a long generation keeps the message loop from running.
TEST(MainWindow, newCreateCaptionIsPaintedBeforeTheCallReturns) {
  WindowSession session;
  app::MainWindow& form = session.open();
  ASSERT_TRUE(session.showActive());
  UpdateWindow(form.handle());
  form.setCaption(forms::Button::CreateButton, "WAIT");
  // No message has been pumped since the caption was set, so the paint must have been forced
  // within setCaption itself.
  EXPECT_FALSE(GetUpdateRect(form.CreateButton, nullptr, FALSE)) << "a paint is still pending";
  EXPECT_EQ(form.caption(forms::Button::CreateButton), "WAIT");
}

TEST(CreateButtonClick, buildsThePipeThenRefreshesOnDone) {
  WindowSession session;
  app::MainWindow& form = session.open();
  ASSERT_TRUE(session.showActive());
  // One click leaves RADIUS for LENGTH, so the 10 below is entered in that mode.
  click(form.RLButton);
  SetWindowTextW(form.RLBox, L"10");
  SetWindowTextW(form.SectorsBox, L"2");
  click(form.CreateButton);
  EXPECT_EQ(textOf(form.CreateButton), L"DONE");
  EXPECT_EQ(session.level.sectors().size(), 3u);
  EXPECT_EQ(textOf(form.SurfacePanel), L"0 3");

  // The same button now reads DONE, and this click refreshes: the caption returns to CREATE and
  // the panel goes from "0 3" to "2 5".
  click(form.CreateButton);
  EXPECT_EQ(textOf(form.CreateButton), L"CREATE");
  EXPECT_EQ(textOf(form.SurfacePanel), L"2 5");
  EXPECT_TRUE(session.messages.shown.empty());
}

TEST(MainWindow, answersTheBehavioursQuestionsInUtf8) {
  RefusedWindow window;
  app::MainWindow& form = window.form();
  SetWindowTextW(form.RLBox, L"2\u066B5");
  SetWindowTextW(form.BendAngleBox, L"-45");
  SetWindowTextW(form.RLButton, L"LENGTH");
  // U+066B becomes the two bytes D9 AB. The literal is split there because the hex escape would
  // otherwise take the 5 as a further digit.
  EXPECT_EQ(form.boxText(pipes::EditBox::RLBox), "2\xD9\xAB" "5");
  EXPECT_EQ(form.boxText(pipes::EditBox::BendAngleBox), "-45");
  EXPECT_EQ(form.caption(forms::Button::RLButton), "LENGTH");
  // The opposite direction: the UTF-8 bytes C3 84 must reach the button as the single character
  // U+00C4.
  form.setCaption(forms::Button::RLButton, "\xC3\x84");
  EXPECT_EQ(textOf(form.RLButton), L"\u00C4");
  form.showMessage("ZERO SECTORS");
  form.showError("JED has closed.");
  EXPECT_EQ(window.session.messages.shown,
            (std::vector<ShownMessage>{{MessageKind::Message, "ZERO SECTORS"},
                                       {MessageKind::Error, "JED has closed."}}));
}

TEST(MainWindow, refusedStartUpAsksTheMessageLoopToEnd) {
  WindowSession session;
  session.recorder.refuseCreation();
  session.open();
  // The request to end waits in the queue, so hasQuit is checked only after pumping.
  session.pump();
  EXPECT_TRUE(session.hasQuit);
  EXPECT_EQ(session.messages.shown,
            (std::vector<ShownMessage>{{MessageKind::Message, "START JED (v8.5+) BEFORE USE"}}));
}

// Longer than a deactivation must last to count.
constexpr std::chrono::milliseconds AwayLongEnough{400};

TEST(OnActivated, refreshesWhenTheWindowFirstBecomesActiveAndAtEachSwitchBack) {
  WindowSession session;
  app::MainWindow& form = session.open();
  // Start-up accounts for one MapMode call and each refresh adds one more, so this count tells how
  // often the window has refreshed.
  ASSERT_EQ(session.callsNamed("MapMode"), 1u);
  ASSERT_TRUE(session.showActive());
  EXPECT_EQ(session.callsNamed("MapMode"), 2u);

  session.level.select({0, 5});
  SendMessageW(form.handle(), WM_ACTIVATEAPP, FALSE, 0);
  SendMessageW(form.handle(), WM_ACTIVATEAPP, TRUE, 0);
  // Waits after the quick return as well, so that a refresh merely put off would still be noticed.
  session.pumpFor(AwayLongEnough);
  EXPECT_EQ(session.callsNamed("MapMode"), 2u) << "away and straight back is no switch";

  // This time the wait falls between leaving and returning, which makes the absence long enough to
  // count.
  SendMessageW(form.handle(), WM_ACTIVATEAPP, FALSE, 0);
  session.pumpFor(AwayLongEnough);
  EXPECT_EQ(session.callsNamed("MapMode"), 2u) << "switching away is no activation";
  SendMessageW(form.handle(), WM_ACTIVATEAPP, TRUE, 0);
  session.pump();
  EXPECT_EQ(session.callsNamed("MapMode"), 3u);
  // The selection made above shows only now, so this refresh did read the level again.
  EXPECT_EQ(textOf(form.SurfacePanel), L"0 5");
  EXPECT_TRUE(session.messages.shown.empty());
  EXPECT_FALSE(session.hasQuit);
}

TEST(MainWindow, scalesTheLayoutAndTheFontWhenTheDensityChanges) {
  RefusedWindow window;
  app::MainWindow& form = window.form();
  RECT designClient;
  GetClientRect(form.handle(), &designClient);
  // The checks below take only the top left corner from this rectangle; the size must follow from
  // the scaled client area.
  RECT suggested{300, 200, 600, 500};
  SendMessageW(form.handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));

  const struct {
    const char* name;
    HWND control;
    Place place;
  } rows[] = {
      {"VarnLinkPic", form.VarnLinkPic, {8, 176, 135, 45}},
      {"CreateButton", form.CreateButton, {155, 183, 97, 30}},
      {"SurfaceLabel", form.SurfaceLabel, {8, 18, 87, 20}},
      {"SurfacePanel", form.SurfacePanel, {155, 12, 97, 33}},
      {"SectorsBox", form.SectorsBox, {155, 96, 97, 32}},
      {"RLButton", form.RLButton, {8, 56, 135, 30}},
  };
  // The expected places scale the edges by 1.5 and round halves up, and sizes are the differences.
  // CreateButton's left edge 103 becomes 154.5, so 155, and its right edge 168 becomes 252, which
  // gives a width of 97 and not 98.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(placeInParent(row.control), row.place);
    if (row.control == form.VarnLinkPic) continue;
    // The height follows from the rounded 11 at 96 dots per inch: 11 * 1.5 = 16.5, rounded to 17.
    // Working from 8 points directly would give 16.
    EXPECT_EQ(fontOf(row.control).lfHeight, -17);
    EXPECT_EQ(fontOf(row.control).lfWeight, FW_BOLD);
  }
  RECT client;
  GetClientRect(form.handle(), &client);
  EXPECT_EQ(client.right, MulDiv(designClient.right, 144, 96));
  EXPECT_EQ(client.bottom, MulDiv(designClient.bottom, 144, 96));
  RECT outer;
  GetWindowRect(form.handle(), &outer);
  EXPECT_EQ(outer.left, 300);
  EXPECT_EQ(outer.top, 200);
}

}  // namespace
}  // namespace win32test
