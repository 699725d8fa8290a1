#pragma once

#include "JedAutomation.h"

namespace standin {

// The stand-in editor's own class, the coclass of its type library, registered under the
// ProgID JED.App.
inline const CLSID& StandinClassId = CLSID_App;

}  // namespace standin
