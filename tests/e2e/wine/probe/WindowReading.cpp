#include "tests/e2e/wine/probe/WindowReading.h"

#include "platform/windows/WideText.h"

#include <windows.h>

namespace wineprobe {
namespace {

constexpr wchar_t ToolWindowClass[] = L"TForm1";
constexpr wchar_t ToolWindowCaption[] = L"Kestrow (ver. 1)";
constexpr wchar_t MessageBoxClass[] = L"#32770";
// The middle of the surface panel in the window's client area, at 96 dots per inch.
constexpr POINT PanelMiddle{103 + 65 / 2, 8 + 22 / 2};
constexpr int DesignDpi = 96;

std::wstring textOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring classOf(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return name;
}

POINT scaledForWindow(POINT point, HWND window) {
  const int dpi = static_cast<int>(GetDpiForWindow(window));
  return {MulDiv(point.x, dpi, DesignDpi), MulDiv(point.y, dpi, DesignDpi)};
}

class Canvas {
 public:
  explicit Canvas(int side) : side_(side), screen_(GetDC(nullptr)), dc_(CreateCompatibleDC(screen_)),
      bitmap_(CreateCompatibleBitmap(screen_, side, side)), previous_(SelectObject(dc_, bitmap_)) {}
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  ~Canvas() {
    SelectObject(dc_, previous_);
    DeleteObject(bitmap_);
    DeleteDC(dc_);
    ReleaseDC(nullptr, screen_);
  }

  void copyScreen(POINT from) { BitBlt(dc_, 0, 0, side_, side_, screen_, from.x, from.y, SRCCOPY); }
  COLORREF pixel(int x, int y) const { return GetPixel(dc_, x, y); }
  // The icon over an even background, as a static control draws it.
  void drawIcon(HICON icon, COLORREF background) {
    HBRUSH brush = CreateSolidBrush(background);
    const RECT area{0, 0, side_, side_};
    FillRect(dc_, &area, brush);
    DeleteObject(brush);
    DrawIconEx(dc_, 0, 0, icon, side_, side_, 0, nullptr, DI_NORMAL);
  }
  std::vector<COLORREF> pixels() const {
    std::vector<COLORREF> all;
    for (int y = 0; y < side_; ++y) {
      for (int x = 0; x < side_; ++x) all.push_back(pixel(x, y));
    }
    return all;
  }

 private:
  int side_;
  HDC screen_;
  HDC dc_;
  HBITMAP bitmap_;
  HGDIOBJ previous_;
};

// Another process's icon cannot be drawn here, so the icon the box shows is compared, on the
// screen, with the system's stop icon drawn over the box's background (the corner pixel,
// which no icon of the system's covers).
BoxIcon iconKind(HWND control) {
  if (SendMessageW(control, STM_GETICON, 0, 0) == 0) return BoxIcon::None;
  const int side = GetSystemMetrics(SM_CXICON);
  RECT place;
  GetWindowRect(control, &place);
  Canvas shown(side);
  shown.copyScreen({place.left, place.top});
  Canvas stop(side);
  stop.drawIcon(LoadIconW(nullptr, IDI_HAND), shown.pixel(0, 0));
  return shown.pixels() == stop.pixels() ? BoxIcon::Stop : BoxIcon::Other;
}

// The visible children: buttons give the choices, an icon static the icon, a text static the text.
SeenMessageBox read(HWND box) {
  SeenMessageBox seen;
  seen.title = platform::toUtf8(textOf(box));
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    const std::wstring kind = classOf(child);
    if (kind == L"Button") {
      seen.buttons.push_back(platform::toUtf8(textOf(child)));
      continue;
    }
    if (kind != L"Static") continue;
    if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      seen.icon = iconKind(child);
    } else if (const std::wstring text = textOf(child); !text.empty()) {
      seen.text = platform::toUtf8(text);
    }
  }
  return seen;
}

}  // namespace

std::optional<std::string> panelText() {
  HWND form = FindWindowW(ToolWindowClass, ToolWindowCaption);
  if (form == nullptr) return std::nullopt;
  HWND panel = ChildWindowFromPointEx(form, scaledForWindow(PanelMiddle, form), CWP_SKIPINVISIBLE);
  if (panel == nullptr || panel == form) return std::nullopt;
  return platform::toUtf8(textOf(panel));
}

std::vector<SeenMessageBox> messageBoxesTitled(const std::string& title) {
  struct Search {
    std::wstring title;
    std::vector<SeenMessageBox> found;
  } search{platform::toWide(title), {}};
  EnumWindows(
      [](HWND candidate, LPARAM context) {
        auto* wanted = reinterpret_cast<Search*>(context);
        if (IsWindowVisible(candidate) && classOf(candidate) == MessageBoxClass &&
            textOf(candidate) == wanted->title) {
          wanted->found.push_back(read(candidate));
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace wineprobe
