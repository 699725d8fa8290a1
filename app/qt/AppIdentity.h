#pragma once

class QApplication;

namespace app {

// Title, version, description and icon of the program.
void applyIdentity(QApplication& application);

}  // namespace app
