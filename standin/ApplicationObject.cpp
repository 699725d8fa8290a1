/*
 * Builds the root automation object as a table of operations, each with a name, an access, its
 * parameter kinds and a lambda that forwards to the level. The lambdas hold the level by
 * reference, so a call acts on its current state. Operations without a result return an empty
 * Variant.
 */
#include "standin/ApplicationObject.h"

#include "standin/Level.h"
#include "standin/LevelObject.h"
#include "standin/OperationTable.h"

#include <memory>

namespace standin {

platform::ObjectRef makeApplicationObject(Level& level) {
  using enum Parameter;
  return std::make_shared<OperationTable>(std::vector<Operation>{
      {"Version", Access::PropertyGet, {}, [&level](CallArguments&) { return level.version(); }},
      {"MapMode", Access::PropertyGet, {},
       [&level](CallArguments&) { return platform::Variant(level.mapMode()); }},
      {"MapMode", Access::PropertyPut, {Integer},
       [&level](CallArguments& args) {
         level.setMapMode(args.integer(0));
         return platform::Variant();
       }},
      {"GetCurSF", Access::Method, {IntegerRef, IntegerRef},
       [&level](CallArguments& args) {
         // The two numbers travel back through the caller's by-reference arguments, not through
         // the call's result.
         args.setInteger(0, level.selection().sector);
         args.setInteger(1, level.selection().surface);
         return platform::Variant();
       }},
      {"Level", Access::PropertyGet, {},
       [&level](CallArguments&) { return platform::Variant(makeLevelObject(level)); }},
      {"SendKey", Access::Method, {Integer, Integer},
       [&level](CallArguments& args) {
         level.sendKey({args.integer(0), args.integer(1)});
         return platform::Variant();
       }},
      {"SetCurSF", Access::Method, {IntegerRef, IntegerRef},
       [&level](CallArguments& args) {
         // The arguments are only read, although they are declared by reference; a pair that names
         // no surface throws LevelError and keeps the old selection.
         level.select({args.integer(0), args.integer(1)});
         return platform::Variant();
       }},
      {"UpdateMap", Access::Method, {},
       [&level](CallArguments&) {
         level.requestRedraw();
         return platform::Variant();
       }},
  });
}

}  // namespace standin
