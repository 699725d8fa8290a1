/*
 * Builds the automation object for one sector as a table of named operations. The handlers capture
 * the level by reference and the sector by number, so each call works on the level as it is at
 * that moment, and the level must outlive the object.
 */
#include "standin/SectorObject.h"

#include "standin/Level.h"
#include "standin/OperationTable.h"
#include "standin/SurfaceObject.h"

#include <memory>

namespace standin {

platform::ObjectRef makeSectorObject(Level& level, int sector) {
  // The result is dropped: this call is here to throw for a missing sector before an object is
  // made for it.
  level.sector(sector);
  using enum Parameter;
  return std::make_shared<OperationTable>(std::vector<Operation>{
      {"GetVertex", Access::Method, {IntegerRef, DoubleRef, DoubleRef, DoubleRef},
       [&level, sector](CallArguments& args) {
         // Argument 0 picks the vertex; arguments 1 to 3 only carry the coordinates back.
         const Vec3 position = level.vertex(sector, args.integer(0));
         args.setReal(1, position.x);
         args.setReal(2, position.y);
         args.setReal(3, position.z);
         return platform::Variant();
       }},
      {"AddVertex", Access::Method, {DoubleRef, DoubleRef, DoubleRef},
       [&level, sector](CallArguments& args) {
         level.addVertex(sector, {args.real(0), args.real(1), args.real(2)});
         return platform::Variant();
       }},
      {"AddSurface", Access::Method, {},
       [&level, sector](CallArguments&) { return platform::Variant(level.addSurface(sector)); }},
      {"GetSurface", Access::Method, {IntegerRef},
       [&level, sector](CallArguments& args) {
         return platform::Variant(makeSurfaceObject(level, sector, args.integer(0)));
       }},
      {"Update", Access::Method, {},
       [&level, sector](CallArguments&) {
         level.updateSector(sector);
         return platform::Variant();
       }},
  });
}

}  // namespace standin
