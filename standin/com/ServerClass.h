#pragma once

#include <guiddef.h>

namespace standin {

// The stand-in editor's own class, {24259020-97FA-4671-89B7-12AC781D3ACF}, registered under
// the ProgID JED.App.
constexpr CLSID StandinClassId = {
    0x24259020, 0x97fa, 0x4671, {0x89, 0xb7, 0x12, 0xac, 0x78, 0x1d, 0x3a, 0xcf}};

}  // namespace standin
