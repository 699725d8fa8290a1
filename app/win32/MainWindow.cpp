#include "app/win32/MainWindow.h"

#include "app/win32/ApplicationWindow.h"
#include "app/win32/AutoSelectEdit.h"
#include "app/win32/CentredEdit.h"
#include "app/win32/ResourceIds.h"
#include "app/win32/WebPageOpener.h"
#include "app/win32/WindowClass.h"
#include "platform/windows/WideText.h"
#include "pipe/BendMode.h"
#include "pipe/CreateCommand.h"

#include <commctrl.h>

#include <string_view>

namespace app {
namespace {

constexpr wchar_t WindowClass[] = L"TForm1";
constexpr DWORD FrameStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD FrameExStyle = 0;
constexpr UINT DesignDpi = 96;
constexpr int PointsPerInch = 72;
// The program's activation, passed to the behaviour through the message loop once the window is
// the thread's active one, as the refresh it brings may show a box.
constexpr UINT ActivationMessage = WM_APP + 1;
// A deactivation counts once it has lasted this long, so that one while the program's own box
// is open is the box's; an activation before then undoes it. Under X the focus can pass through
// another window as a box closes, which the system reports as a switch away and straight back.
constexpr UINT_PTR DeactivationTimer = 1;
constexpr UINT DeactivationDelayMs = 200;

// Control identifiers, in declaration order; none is a dialog command such as IDOK.
enum ControlId : int {
  VarnLinkPicId = 100,
  CreateButtonId,
  SurfaceLabelId,
  SurfacePanelId,
  RLBoxId,
  BendAngleBoxId,
  BendAngleLabelId,
  SectorLabelId,
  SectorsBoxId,
  RLButtonId,
};

COLORREF colourRef(const forms::Rgb& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

int scaled(int length, UINT dpi) {
  return MulDiv(length, static_cast<int>(dpi), static_cast<int>(DesignDpi));
}

// Edges are scaled rather than sizes, so that neighbours stay flush at every density.
RECT scaledRect(const forms::Rect& rect, UINT dpi) {
  return {scaled(rect.left, dpi), scaled(rect.top, dpi), scaled(rect.left + rect.width, dpi),
          scaled(rect.top + rect.height, dpi)};
}

// The client area is what scales; the frame is the system's at the new density.
SIZE designClientSize() {
  RECT frame{0, 0, 0, 0};
  AdjustWindowRectExForDpi(&frame, FrameStyle, FALSE, FrameExStyle, DesignDpi);
  return {forms::OuterSize.width - (frame.right - frame.left),
          forms::OuterSize.height - (frame.bottom - frame.top)};
}

// Where the frame drawn differs from the one the system reports for the density (wine keeps
// its frame at every density), the client area decides.
void placeWindow(HWND window, POINT position, UINT dpi) {
  const SIZE designClient = designClientSize();
  const SIZE client{scaled(designClient.cx, dpi), scaled(designClient.cy, dpi)};
  RECT outer{0, 0, client.cx, client.cy};
  AdjustWindowRectExForDpi(&outer, FrameStyle, FALSE, FrameExStyle, dpi);
  SIZE size{outer.right - outer.left, outer.bottom - outer.top};
  SetWindowPos(window, nullptr, position.x, position.y, size.cx, size.cy,
               SWP_NOZORDER | SWP_NOACTIVATE);
  RECT actual;
  GetClientRect(window, &actual);
  if (actual.right == client.cx && actual.bottom == client.cy) return;
  size.cx += client.cx - actual.right;
  size.cy += client.cy - actual.bottom;
  SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The point size gives a character height in pixels at the design density, and that height
// scales with the layout.
GdiObject<HFONT> makeWindowFont(UINT dpi) {
  LOGFONTW font{};
  const int designHeight =
      -MulDiv(forms::FontPointSize, static_cast<int>(DesignDpi), PointsPerInch);
  font.lfHeight = scaled(designHeight, dpi);
  font.lfWeight = FW_BOLD;
  font.lfCharSet = DEFAULT_CHARSET;
  const std::wstring family = platform::toWide(forms::FontFamily);
  family.copy(font.lfFaceName, LF_FACESIZE - 1);
  return GdiObject<HFONT>(CreateFontIndirectW(&font));
}

GdiObject<HBITMAP> loadLogo() {
  return GdiObject<HBITMAP>(static_cast<HBITMAP>(LoadImageW(
      programInstance(), MAKEINTRESOURCEW(KESTROW_LOGO), IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR)));
}

LRESULT brushResult(HBRUSH brush) { return reinterpret_cast<LRESULT>(brush); }

std::string windowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return platform::toUtf8(text);
}

// Owned by the program's entry, the window has no entry of its own.
HWND makeFrame(WNDPROC procedure, HWND application) {
  const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  registerWindowClass(WindowClass, procedure);
  return CreateWindowExW(FrameExStyle, WindowClass, platform::toWide(forms::WindowCaption).c_str(),
                         FrameStyle, forms::OuterPosition.x, forms::OuterPosition.y,
                         forms::OuterSize.width, forms::OuterSize.height, application, nullptr,
                         programInstance(), nullptr);
}

// Placed and given its font by the layout.
HWND makeControl(HWND window, const wchar_t* kind, std::string_view text, DWORD style,
                 DWORD exStyle, ControlId id) {
  return CreateWindowExW(exStyle, kind, platform::toWide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0,
                         0, 0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         programInstance(), nullptr);
}

HWND makeButton(HWND window, std::string_view caption, ControlId id) {
  return makeControl(window, WC_BUTTONW, caption, BS_PUSHBUTTON | WS_TABSTOP, 0, id);
}

HWND makeLabel(HWND window, std::string_view text, ControlId id) {
  return makeControl(window, WC_STATICW, text, SS_LEFT, 0, id);
}

// Display only: no tab stop, the text left-aligned and vertically centred, a sunken edge.
HWND makePanel(HWND window) {
  return makeControl(window, WC_STATICW, "", SS_LEFT | SS_CENTERIMAGE, WS_EX_CLIENTEDGE,
                     SurfacePanelId);
}

// No length limit: the limit 0 lifts the system's default of 32767 characters.
HWND makeEditBox(HWND window, std::string_view text, ControlId id) {
  HWND box = makeControl(window, WC_EDITW, text, ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP,
                         WS_EX_CLIENTEDGE, id);
  SendMessageW(box, EM_SETLIMITTEXT, 0, 0);
  makeAutoSelecting(box);
  centreTextVertically(box);
  return box;
}

// Notifies double clicks; the logo stays unscaled at the top-left corner at every density.
HWND makeLinkPicture(HWND window, HBITMAP logo) {
  HWND picture = makeControl(window, WC_STATICW, "", SS_BITMAP | SS_NOTIFY, 0, VarnLinkPicId);
  SendMessageW(picture, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo));
  return picture;
}

}  // namespace

MainWindow::MainWindow(ApplicationWindow& application, host::ToolState& state,
                       platform::ObjectFactory& automation, forms::MessageSink& messages,
                       WebPageOpener& shell)
    : background_(CreateSolidBrush(colourRef(forms::Maroon))),
      logo_(loadLogo()),
      window_(makeFrame(&objectWindowProcedure<MainWindow>, application.handle())),
      application_(application),
      messages_(messages),
      shell_(shell),
      form_(*this, state, automation) {
  // Creating the tab stops in declaration order gives CREATE, RLBox, BendAngleBox, SectorsBox,
  // RLButton: CREATE first although it lies at the bottom.
  VarnLinkPic = makeLinkPicture(window_, logo_.get());
  CreateButton = makeButton(window_, pipes::CreateCaption, CreateButtonId);
  SurfaceLabel = makeLabel(window_, forms::SurfaceText, SurfaceLabelId);
  SurfacePanel = makePanel(window_);
  RLBox = makeEditBox(window_, forms::InitialRLText, RLBoxId);
  BendAngleBox = makeEditBox(window_, forms::InitialBendAngleText, BendAngleBoxId);
  BendAngleLabel = makeLabel(window_, forms::BendAngleText, BendAngleLabelId);
  SectorLabel = makeLabel(window_, forms::SectorsText, SectorLabelId);
  SectorsBox = makeEditBox(window_, forms::InitialSectorsText, SectorsBoxId);
  RLButton = makeButton(window_, pipes::RadiusCaption, RLButtonId);
  focusToRestore_ = CreateButton;
  addToolTips();
  layOut(GetDpiForWindow(window_), {forms::OuterPosition.x, forms::OuterPosition.y});
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  application_.setMainWindow(window_);
  form_.handle(&forms::TForm1::FormCreate);
}

// Destroying the window here is no closing by the user: the event loop is not asked to end.
MainWindow::~MainWindow() {
  if (window_ == nullptr) return;
  application_.setMainWindow(nullptr);
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

void MainWindow::show() {
  ShowWindow(window_, SW_SHOWNORMAL);
  UpdateWindow(window_);
}

void MainWindow::deliver(MSG& message) {
  if (window_ != nullptr && IsDialogMessageW(window_, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

std::string MainWindow::caption(forms::Button which) const { return windowText(button(which)); }

void MainWindow::setCaption(forms::Button which, const std::string& caption) {
  HWND target = button(which);
  SetWindowTextW(target, platform::toWide(caption).c_str());
  UpdateWindow(target);
}

std::string MainWindow::boxText(pipes::EditBox box) const { return windowText(editBox(box)); }

// A box that had the focus already gets no focus message, so select here as well.
void MainWindow::focusBox(pipes::EditBox box) {
  HWND edit = editBox(box);
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
}

void MainWindow::setPanelText(const std::string& text) {
  SetWindowTextW(SurfacePanel, platform::toWide(text).c_str());
}

void MainWindow::enableControl(forms::Control which, bool isEnabled) {
  EnableWindow(control(which), isEnabled ? TRUE : FALSE);
}

void MainWindow::requestTermination() { PostQuitMessage(0); }

void MainWindow::openWebPage(const std::string& address) { shell_.open(address); }

void MainWindow::showMessage(const std::string& text) { messages_.showMessage(text); }

void MainWindow::showError(const std::string& text) { messages_.showError(text); }

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_ACTIVATEAPP:
      activateApp(wParam != FALSE);
      return 0;
    case ActivationMessage:
      form_.activationChanged(true);
      return 0;
    case WM_TIMER:
      if (wParam != DeactivationTimer) break;
      KillTimer(window_, DeactivationTimer);
      isDeactivationPending_ = false;
      form_.activationChanged(false);
      return 0;
    case WM_ACTIVATE:
      activate(LOWORD(wParam));
      break;
    case WM_SETFOCUS:
      SetFocus(focusToRestore_);
      return 0;
    case WM_CTLCOLORSTATIC:
      return staticColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_ERASEBKGND:
      eraseBackground(reinterpret_cast<HDC>(wParam));
      return TRUE;
    case WM_SETCURSOR:
      if (setPointer(reinterpret_cast<HWND>(wParam), LOWORD(lParam))) return TRUE;
      break;
    case WM_DPICHANGED: {
      const RECT& suggested = *reinterpret_cast<const RECT*>(lParam);
      layOut(HIWORD(wParam), {suggested.left, suggested.top});
      return 0;
    }
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) != SC_MINIMIZE) break;
      application_.minimize();
      return 0;
    case WM_CLOSE:
      form_.handle(&forms::TForm1::FormClose);
      DestroyWindow(window_);
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY: {
      const LRESULT result = DefWindowProcW(window_, message, wParam, lParam);
      window_ = nullptr;
      application_.setMainWindow(nullptr);
      return result;
    }
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

// Only a left double click reaches the picture's notification.
void MainWindow::command(HWND control, WORD code) {
  if (control == CreateButton && code == BN_CLICKED) {
    return form_.handle(&forms::TForm1::CreateButtonClick);
  }
  if (control == RLButton && code == BN_CLICKED) {
    return form_.handle(&forms::TForm1::RLButtonClick);
  }
  if (control == VarnLinkPic && code == STN_DBLCLK) {
    form_.handle(&forms::TForm1::VarnLinkPicDblClick);
  }
}

void MainWindow::activateApp(bool isActive) {
  if (!isActive) {
    isDeactivationPending_ = true;
    SetTimer(window_, DeactivationTimer, DeactivationDelayMs, nullptr);
  } else if (isDeactivationPending_) {
    isDeactivationPending_ = false;
    KillTimer(window_, DeactivationTimer);
  } else {
    PostMessageW(window_, ActivationMessage, 0, 0);
  }
}

// The focus goes back where it was when the window lost the activation: to CREATE, the first
// tab stop, the first time, or when that control has been disabled meanwhile.
void MainWindow::activate(WORD state) {
  if (state != WA_INACTIVE) {
    if (!IsWindowEnabled(focusToRestore_)) focusToRestore_ = CreateButton;
    return;
  }
  HWND focus = GetFocus();
  if (focus != nullptr && IsChild(window_, focus)) focusToRestore_ = focus;
}

// Labels yellow on the window's maroon, greyed when disabled; the panel and the edit boxes, a
// disabled box too, on the system's window colour.
LRESULT MainWindow::staticColours(HDC dc, HWND control) const {
  const bool isEnabled = IsWindowEnabled(control) != FALSE;
  if (isLabel(control) || control == VarnLinkPic) {
    SetTextColor(dc, isEnabled ? colourRef(forms::Yellow) : GetSysColor(COLOR_GRAYTEXT));
    SetBkColor(dc, colourRef(forms::Maroon));
    return brushResult(background_.get());
  }
  if (control == SurfacePanel || isEditBox(control)) {
    SetTextColor(dc, GetSysColor(isEnabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return brushResult(GetSysColorBrush(COLOR_WINDOW));
  }
  return DefWindowProcW(window_, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(control));
}

void MainWindow::eraseBackground(HDC dc) const {
  RECT client;
  GetClientRect(window_, &client);
  FillRect(dc, &client, background_.get());
}

bool MainWindow::setPointer(HWND control, WORD hitTest) const {
  if (control != VarnLinkPic || hitTest != HTCLIENT) return false;
  SetCursor(LoadCursorW(nullptr, IDC_HAND));
  return true;
}

// Places every control and the window for the density, as designed at 96 dots per inch, and
// gives the controls the window font at that density.
void MainWindow::layOut(UINT dpi, POINT outerPosition) {
  GdiObject<HFONT> font = makeWindowFont(dpi);
  for (const auto& [control, design] : placements()) {
    const RECT place = scaledRect(design, dpi);
    SetWindowPos(control, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
  }
  font_ = std::move(font);
  placeWindow(window_, outerPosition, dpi);
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

std::array<std::pair<HWND, forms::Rect>, 10> MainWindow::placements() const {
  return {{
      {VarnLinkPic, forms::VarnLinkPicGeometry},
      {CreateButton, forms::CreateButtonGeometry},
      {SurfaceLabel, forms::SurfaceLabelGeometry},
      {SurfacePanel, forms::SurfacePanelGeometry},
      {RLBox, forms::RLBoxGeometry},
      {BendAngleBox, forms::BendAngleBoxGeometry},
      {BendAngleLabel, forms::BendAngleLabelGeometry},
      {SectorLabel, forms::SectorLabelGeometry},
      {SectorsBox, forms::SectorsBoxGeometry},
      {RLButton, forms::RLButtonGeometry},
  }};
}

// Only the picture and the two buttons have a tooltip.
void MainWindow::addToolTips() {
  toolTips_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                              WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_, nullptr,
                              programInstance(), nullptr);
  const std::pair<HWND, const char*> tools[] = {{VarnLinkPic, forms::MakerAddress},
                                                {CreateButton, forms::CreateHint},
                                                {RLButton, forms::ModeHint}};
  for (const auto& [control, hint] : tools) {
    std::wstring text = platform::toWide(hint);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    SendMessageW(toolTips_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

HWND MainWindow::button(forms::Button which) const {
  switch (which) {
    case forms::Button::CreateButton: return CreateButton;
    case forms::Button::RLButton: return RLButton;
  }
  return nullptr;
}

HWND MainWindow::control(forms::Control which) const {
  switch (which) {
    case forms::Control::BendAngleLabel: return BendAngleLabel;
    case forms::Control::BendAngleBox: return BendAngleBox;
  }
  return nullptr;
}

HWND MainWindow::editBox(pipes::EditBox box) const {
  switch (box) {
    case pipes::EditBox::RLBox: return RLBox;
    case pipes::EditBox::SectorsBox: return SectorsBox;
    case pipes::EditBox::BendAngleBox: return BendAngleBox;
  }
  return nullptr;
}

bool MainWindow::isLabel(HWND control) const {
  return control == SurfaceLabel || control == BendAngleLabel || control == SectorLabel;
}

bool MainWindow::isEditBox(HWND control) const {
  return control == RLBox || control == BendAngleBox || control == SectorsBox;
}

}  // namespace app
