#pragma once

#include "platform/Variant.h"

namespace standin {

class Level;

// JED.App: Version, MapMode, GetCurSF, Level, SendKey, SetCurSF, UpdateMap. The level must
// outlive the object and every object reached from it.
platform::ObjectRef makeApplicationObject(Level& level);

}  // namespace standin
