// Opens the window, its start-up refused, at the density wine gave the program as it started,
// and writes to the file named by its argument, for each edit box, the window's density and the
// space between the box's outer edges and its text's line, above and below: "RLBox 192 6 6".
#include "tests/app/win32/WindowSession.h"

#include <fstream>

namespace {

void writeTextPlace(std::ofstream& out, const char* name, HWND box, UINT dpi) {
  const LRESULT position = SendMessageW(box, EM_POSFROMCHAR, 0, 0);
  POINT text{0, static_cast<SHORT>(HIWORD(position))};
  ClientToScreen(box, &text);
  HDC dc = GetDC(box);
  HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(box, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(box, dc);
  RECT outer;
  GetWindowRect(box, &outer);
  out << name << ' ' << dpi << ' ' << text.y - outer.top << ' '
      << outer.bottom - (text.y + metrics.tmHeight) << '\n';
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
  if (argc != 2) return 1;
  std::ofstream out(argv[1]);
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  win32test::WindowSession session;
  session.recorder.refuseCreation();
  app::MainWindow& form = session.open();
  session.form->show();
  session.pumpFor(std::chrono::milliseconds(200));
  const UINT dpi = GetDpiForWindow(form.handle());
  writeTextPlace(out, "RLBox", form.RLBox, dpi);
  writeTextPlace(out, "SectorsBox", form.SectorsBox, dpi);
  writeTextPlace(out, "BendAngleBox", form.BendAngleBox, dpi);
  return out ? 0 : 1;
}
