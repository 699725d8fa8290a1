/*
 * Drives the editor's automation object by method name: reads and sets the current sector and
 * surface through by-reference arguments, and counts the level's sectors by probing.
 */
#include "EditorClient.h"

#include "host/HostError.h"

namespace e2e {

using host::byRef;
using host::CallKind;

EditorClient::EditorClient() : editor_(factory_.createObject("JED.App")) {}

Selection EditorClient::selection() const {
  Selection current;
  editor_.call("GetCurSF", CallKind::Method, {byRef(current.sector), byRef(current.surface)});
  return current;
}

void EditorClient::select(Selection selection) const {
  editor_.call("SetCurSF", CallKind::Method, {byRef(selection.sector), byRef(selection.surface)});
}

int EditorClient::sectorCount() const {
  host::HostHandle level;
  level.receive(editor_, "Level", CallKind::Get);
  int count = 0;
  while (true) {
    // The call gets a copy by reference, so it cannot disturb the count. With 3 sectors, 0, 1 and
    // 2 succeed and 3 throws, which returns 3.
    int probed = count;
    try {
      level.call("GetSector", CallKind::Method, {byRef(probed)});
    } catch (const host::HostError&) {
      return count;
    }
    ++count;
  }
}

}  // namespace e2e
