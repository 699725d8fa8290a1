/*
 * Hands automation clients a table of three operations that forward to one Level. The handlers
 * capture that level by reference and run at each later call, so the level must outlive the
 * returned object, which is shared through a reference-counted pointer.
 */
#include "standin/LevelObject.h"

#include "standin/Level.h"
#include "standin/OperationTable.h"
#include "standin/SectorObject.h"
#include "standin/SurfaceObject.h"

#include <memory>

namespace standin {

platform::ObjectRef makeLevelObject(Level& level) {
  using enum Parameter;
  return std::make_shared<OperationTable>(std::vector<Operation>{
      {"GetSector", Access::Method, {IntegerRef},
       [&level](CallArguments& args) {
         return platform::Variant(makeSectorObject(level, args.integer(0)));
       }},
      {"GetSurface", Access::Method, {IntegerRef, IntegerRef},
       [&level](CallArguments& args) {
         return platform::Variant(makeSurfaceObject(level, args.integer(0), args.integer(1)));
       }},
      {"AddSector", Access::Method, {},
       [&level](CallArguments&) { return platform::Variant(level.addSector()); }},
  });
}

}  // namespace standin
