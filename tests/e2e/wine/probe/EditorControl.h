#pragma once

namespace wineprobe {

struct Selection {
  int sector = 0;
  int surface = 0;
};

// The editor's selection, read and set through a COM client of JED.App of its own, as an
// outside script would. Throws host::HostError or platform::ObjectCreationError.
Selection editorSelection();
void selectInEditor(Selection selection);

// Ends the running stand-in editor as a crash would; false when none runs.
bool killEditor();

}  // namespace wineprobe
