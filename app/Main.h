#pragma once

#include "pipe/PipeWindow.h"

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
class MessageSink;

// The program's one window. Constructing it runs FormCreate: it connects to the host, checks
// the host's version and shows the host's selection. Every handler runs inside the event
// boundary, so an error it lets through ends in the default error box.
class TForm1 : public QWidget, public pipes::PipeWindow {
  Q_OBJECT

 public:
  TForm1(host::ToolState& state, platform::ObjectFactory& automation, MessageSink& messages,
         QWidget* parent = nullptr);

  // Set once start-up has refused the host: the window is not to be shown, and the event loop
  // ends at its next turn.
  bool hasRequestedTermination() const { return hasRequestedTermination_; }

  void FormCreate();
  void OnActivated();
  void UpdateSurfaceSelections();
  void CreateButtonClick();
  void VarnLinkPicDblClick();
  // Closing keeps the default action: the window closes and the program ends.
  void FormClose();
  void RLButtonClick();

  // pipes::PipeWindow
  std::string createCaption() const override;
  void setCreateCaption(const std::string& caption) override;
  std::string modeCaption() const override;
  std::string boxText(pipes::EditBox box) const override;
  void showMessage(const std::string& text) override;
  void focusBox(pipes::EditBox box) override;
  void updateSurfaceSelections() override;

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
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  template <void (TForm1::*Handler)()>
  void guarded();
  void startUp();
  bool connectHost();
  void requestTermination();
  void applicationStateChanged(Qt::ApplicationState state);
  void arrangeTabOrder();
  void fitOuterSize();
  AutoSelectEdit* editBox(pipes::EditBox box) const;

  host::ToolState& state_;
  platform::ObjectFactory& automation_;
  MessageSink& messages_;
  bool hasRequestedTermination_ = false;
  bool hasFittedFrame_ = false;
};

}  // namespace app
