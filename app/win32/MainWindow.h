#pragma once

#include "app/win32/GdiObject.h"
#include "app/win32/WindowClass.h"
#include "form/FormDesign.h"
#include "form/FormView.h"
#include "form/TForm1.h"

#include <windows.h>

#include <array>
#include <utility>

namespace host {
struct ToolState;
}
namespace platform {
class ObjectFactory;
}

namespace app {

class ApplicationWindow;
class WebPageOpener;

// The Win32 skin of the window TForm1: it makes the ten native controls, lays them out for the
// screen's density, paints them and passes their events to the behaviour. Constructing it runs
// FormCreate; show() shows it. The program's entry owns it, and its minimise box minimises the
// program.
class MainWindow : public forms::FormView {
 public:
  MainWindow(ApplicationWindow& application, host::ToolState& state,
             platform::ObjectFactory& automation, forms::MessageSink& messages,
             WebPageOpener& shell);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  forms::TForm1& form() { return form_; }
  // The top-level window; null once the user has closed it.
  HWND handle() const { return window_; }
  void show();
  // Delivers one message of the thread's queue; the window takes Tab and Shift+Tab for itself.
  void deliver(MSG& message);

  // forms::FormView
  std::string caption(forms::Button button) const override;
  void setCaption(forms::Button button, const std::string& caption) override;
  std::string boxText(pipes::EditBox box) const override;
  void focusBox(pipes::EditBox box) override;
  void setPanelText(const std::string& text) override;
  void enableControl(forms::Control control, bool isEnabled) override;
  void requestTermination() override;
  void openWebPage(const std::string& address) override;
  void showMessage(const std::string& text) override;
  void showError(const std::string& text) override;

  // The controls in declaration order, which is also the order of the tab stops among them.
  HWND VarnLinkPic = nullptr;
  HWND CreateButton = nullptr;
  HWND SurfaceLabel = nullptr;
  HWND SurfacePanel = nullptr;
  HWND RLBox = nullptr;
  HWND BendAngleBox = nullptr;
  HWND BendAngleLabel = nullptr;
  HWND SectorLabel = nullptr;
  HWND SectorsBox = nullptr;
  HWND RLButton = nullptr;

 private:
  friend LRESULT CALLBACK objectWindowProcedure<MainWindow>(HWND, UINT, WPARAM, LPARAM);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void command(HWND control, WORD code);
  void activate(WORD state);
  // WM_ACTIVATEAPP: the program became, or stopped being, the active application.
  void activateApp(bool isActive);
  LRESULT staticColours(HDC dc, HWND control) const;
  void eraseBackground(HDC dc) const;
  bool setPointer(HWND control, WORD hitTest) const;
  void layOut(UINT dpi, POINT outerPosition);
  std::array<std::pair<HWND, forms::Rect>, 10> placements() const;
  void addToolTips();
  HWND button(forms::Button button) const;
  HWND control(forms::Control control) const;
  HWND editBox(pipes::EditBox box) const;
  bool isLabel(HWND control) const;
  bool isEditBox(HWND control) const;

  GdiObject<HBRUSH> background_;
  GdiObject<HBITMAP> logo_;
  GdiObject<HFONT> font_;
  HWND window_ = nullptr;
  HWND toolTips_ = nullptr;
  ApplicationWindow& application_;
  // The control that had the focus when the window last lost the activation.
  HWND focusToRestore_ = nullptr;
  // A deactivation waits on its timer before the behaviour is told of it.
  bool isDeactivationPending_ = false;
  forms::MessageSink& messages_;
  WebPageOpener& shell_;
  forms::TForm1 form_;
};

}  // namespace app
