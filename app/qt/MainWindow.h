/*
 * Declares the Qt window that stands between the user and forms::TForm1. Clicks, closing and
 * activation go in to form_, which holds the window as its view and reads or changes the controls
 * through the FormView overrides. Messages leave through messages_.
 */
#pragma once

#include "form/FormView.h"
#include "form/TForm1.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace host {
struct ToolState;
}
namespace platform {
class ObjectFactory;
}

namespace app {

class AutoSelectEdit;
class LinkPicture;

// The Qt skin of the window TForm1: it makes the ten controls, paints them and passes their
// events to the behaviour. Constructing it runs FormCreate.
class MainWindow : public QWidget, public forms::FormView {
  Q_OBJECT

 public:
  MainWindow(host::ToolState& state, platform::ObjectFactory& automation,
             forms::MessageSink& messages, QWidget* parent = nullptr);

  forms::TForm1& form() { return form_; }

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

  // The controls are children of the window, so Qt deletes them with it.
  LinkPicture* VarnLinkPic;
  QPushButton* CreateButton;
  QLabel* SurfaceLabel;
  QLabel* SurfacePanel;
  AutoSelectEdit* RLBox;
  AutoSelectEdit* BendAngleBox;
  QLabel* BendAngleLabel;
  QLabel* SectorLabel;
  AutoSelectEdit* SectorsBox;
  QPushButton* RLButton;

 protected:
  // Passes the window's activation and deactivation on to form_ after QWidget has handled them.
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void connectControls();
  void arrangeTabOrder();
  void fitOuterSize();
  // These three turn the enum values used by the behaviour into controls; a new value needs a case
  // there.
  QPushButton* button(forms::Button button) const;
  QWidget* control(forms::Control control) const;
  AutoSelectEdit* editBox(pipes::EditBox box) const;

  forms::MessageSink& messages_;
  // Declared after the controls, so they are already built when form_ receives the window.
  forms::TForm1 form_;
  bool hasFittedFrame_ = false;
};

}  // namespace app
