#pragma once

#include "Selection.h"
#include "host/HostHandle.h"
#include "platform/socket/SocketObjectFactory.h"

namespace e2e {

// The test's own automation client of the editor, beside the tool's, as an outside script
// would be. Calls throw host::HostError.
class EditorClient {
 public:
  // Throws platform::ObjectCreationError when no editor serves JED.App.
  EditorClient();

  Selection selection() const;
  void select(Selection selection) const;
  // The level has no count of sectors, so the first number GetSector refuses is the count.
  int sectorCount() const;

 private:
  platform::SocketObjectFactory factory_;
  host::HostHandle editor_;
};

}  // namespace e2e
