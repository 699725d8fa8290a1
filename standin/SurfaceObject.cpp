/*
 * Builds the automation object for one surface as a table of operations that find it again in the
 * level by sector and surface number on each call. No copy of the surface is held, so edits made
 * through other objects show here, and the level must outlive this one.
 */
#include "standin/SurfaceObject.h"

#include "standin/Level.h"
#include "standin/OperationTable.h"

#include <memory>

namespace standin {

platform::ObjectRef makeSurfaceObject(Level& level, int sector, int surface) {
  // Called only for its check, so a bad number fails here and not at the first operation.
  level.surface(sector, surface);
  using enum Parameter;
  return std::make_shared<OperationTable>(std::vector<Operation>{
      {"GetNormal", Access::Method, {DoubleRef, DoubleRef, DoubleRef},
       [&level, sector, surface](CallArguments& args) {
         // The normal stored in the surface is answered as it stands; nothing is recomputed here.
         const Vec3 normal = level.surface(sector, surface).normal;
         args.setReal(0, normal.x);
         args.setReal(1, normal.y);
         args.setReal(2, normal.z);
         return platform::Variant();
       }},
      {"NVertices", Access::PropertyGet, {},
       [&level, sector, surface](CallArguments&) {
         return platform::Variant(
             static_cast<std::int32_t>(level.surface(sector, surface).vertices.size()));
       }},
      {"GetVertex", Access::Method, {Integer},
       [&level, sector, surface](CallArguments& args) {
         // The vertex number is the return value, unlike the sector's GetVertex, which writes
         // coordinates into its arguments.
         return platform::Variant(level.surfaceVertex(sector, surface, args.integer(0)));
       }},
      {"InsertVertex", Access::Method, {Integer, Integer},
       [&level, sector, surface](CallArguments& args) {
         level.insertVertex(sector, surface, args.integer(0), args.integer(1));
         return platform::Variant();
       }},
      {"Update", Access::Method, {},
       [&level, sector, surface](CallArguments&) {
         level.updateSurface(sector, surface);
         return platform::Variant();
       }},
  });
}

}  // namespace standin
