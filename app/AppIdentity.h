#pragma once

class QApplication;

namespace app {

// The task-bar text and the caption of every message box.
inline constexpr char ApplicationTitle[] = "Kestrow";

// Title, version, description and icon of the program.
void applyIdentity(QApplication& application);

}  // namespace app
