// The reference for how long a program takes to end after its window's close: one plain
// top-level window and a message loop, nothing else.

#include <windows.h>

namespace {

constexpr wchar_t WindowClass[] = L"KestrowTrivialWindow";
constexpr wchar_t WindowTitle[] = L"Trivial window";
constexpr int WindowWidth = 300;
constexpr int WindowHeight = 200;

// Closing takes two steps: DefWindowProcW answers WM_CLOSE by destroying the window, and the
// WM_DESTROY that follows posts the quit message that ends the loop.
LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A class brush may be a system colour index plus one, which keeps index 0 distinct from a null
  // brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  windowClass.lpszClassName = WindowClass;
  RegisterClassW(&windowClass);
  HWND window = CreateWindowExW(0, WindowClass, WindowTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                CW_USEDEFAULT, WindowWidth, WindowHeight, nullptr, nullptr,
                                instance, nullptr);
  ShowWindow(window, SW_SHOWNORMAL);
  UpdateWindow(window);
  MSG message{};
  // GetMessageW returns 0 for WM_QUIT and -1 for an error, so the test must be "> 0", not "!= 0".
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}
