/*
 * Writes the calls of a generator run as lines of text, and turns recorded calls into lines of the
 * same form for comparison. An ExpectedRun is told the surface's vertices once through setUp, then
 * sector is called for each new sector in order. Each sector builds on the last: its end face
 * becomes the current surface and its vertices the near ring. Object numbers are counted along as
 * the host would hand them out, so the order of the lines decides the numbers in them.
 */
#include "tests/pipe/ExpectedCalls.h"

#include "platform/Variant.h"

#include <numeric>

namespace pipetest {
namespace {

std::string describe(const platform::Argument& argument) {
  const std::string prefix = argument.isByRef ? "&" : "";
  if (argument.value.is<std::int32_t>()) {
    return prefix + "i " + std::to_string(argument.value.as<std::int32_t>());
  }
  if (argument.value.is<double>()) return prefix + "d";
  return prefix + std::string(platform::typeName(argument.value.type()));
}

std::string text(int number) { return std::to_string(number); }

}  // namespace

std::string describe(const testsupport::RecordedCall& call) {
  std::string line = text(call.object) + " " + call.name + " " +
                     std::string(platform::callKindName(call.kind)) + " (";
  // Uses the arguments from before the call, so a by-reference argument shows what went in and not
  // what came back.
  for (std::size_t i = 0; i < call.before.size(); ++i) {
    line += (i == 0 ? "" : ", ") + describe(call.before[i]);
  }
  return line + ")";
}

std::vector<std::string> describe(const std::vector<testsupport::RecordedCall>& calls) {
  std::vector<std::string> lines;
  for (const testsupport::RecordedCall& call : calls) lines.push_back(describe(call));
  return lines;
}

ExpectedRun::ExpectedRun(int nextObject, int curSector, int curSurface)
    : nextObject_(nextObject), curSector_(curSector), curSurface_(curSurface) {}

void ExpectedRun::setUp(const std::vector<int>& surfaceVertices) {
  add(curSurface_, "NVertices get ()");
  for (std::size_t j = 0; j < surfaceVertices.size(); ++j) {
    add(curSurface_, "GetVertex method (i " + text(static_cast<int>(j)) + ")");
    add(curSector_, "GetVertex method (&i " + text(surfaceVertices[j]) + ", &d, &d, &d)");
  }
  // The first new sector starts from the vertices of the surface that was selected.
  nearVertices_ = surfaceVertices;
}

void ExpectedRun::sector(int sectorNumber) {
  const int n = static_cast<int>(nearVertices_.size());
  const std::string sc = text(sectorNumber);
  add(fetch(0, "Level get ()", Receiver::None), "AddSector get ()");
  // The level is fetched anew for each use, and each fetch takes a number. If the next object is
  // 3, AddSector goes to level 3, GetSector to level 4, and the new sector is 5.
  const int newSector =
      fetch(fetch(0, "Level get ()", Receiver::None), "GetSector method (&i " + sc + ")",
            Receiver::NewSector);
  for (int k = 0; k < n; ++k) {
    add(curSurface_, "GetVertex method (i " + text(k) + ")");
    add(curSector_, "GetVertex method (&i " + text(nearVertices_[k]) + ", &d, &d, &d)");
    add(newSector, "AddVertex method (&d, &d, &d)");
  }
  for (int k = 0; k < n; ++k) add(newSector, "AddVertex method (&d, &d, &d)");
  add(newSector, "Update method ()");

  std::vector<int> startFace(n);
  // The start face runs backwards: 3, 2, 1, 0 for n = 4.
  std::iota(startFace.rbegin(), startFace.rend(), 0);
  face(newSector, 0, startFace);
  for (int k = 0; k < n; ++k) {
    const bool isLast = k == n - 1;
    // Joins an edge of the near ring to the same edge of the far ring, whose numbers are n higher.
    // For n = 4 the first side is 0, 1, 5, 4, and the last wraps round to 3, 0, 4, 7.
    face(newSector, 1 + k,
         {k, isLast ? 0 : k + 1, isLast ? n : n + k + 1, n + k});
  }
  std::vector<int> endFace(n);
  std::iota(endFace.begin(), endFace.end(), n);
  // The end face is updated a second time, after the update that face() ends with.
  add(face(newSector, n + 1, endFace), "Update method ()");
  add(newSector, "Update method ()");

  const std::string endFaceNumber = text(n + 1);
  add(0, "SendKey method (i 0, i 65)");
  add(0, "SetCurSF method (&i " + sc + ", &i " + endFaceNumber + ")");
  curSector_ = fetch(fetch(0, "Level get ()", Receiver::None), "GetSector method (&i " + sc + ")",
                     Receiver::CurSector);
  curSurface_ = fetch(fetch(0, "Level get ()", Receiver::None),
                      "GetSurface method (&i " + sc + ", &i " + endFaceNumber + ")",
                      Receiver::CurSurface);
  add(0, "UpdateMap method ()");
  // In the new sector the far ring has the numbers n to 2n - 1, so the next sector reads 4, 5, 6,
  // 7 for n = 4.
  nearVertices_ = endFace;
}

std::vector<std::string> ExpectedRun::lines() const {
  std::vector<std::string> lines;
  for (const ExpectedCall& call : calls_) lines.push_back(call.line);
  return lines;
}

void ExpectedRun::add(int object, std::string call) {
  calls_.push_back({text(object) + " " + call, Receiver::None});
}

int ExpectedRun::fetch(int object, std::string call, Receiver receiver) {
  calls_.push_back({text(object) + " " + call, receiver});
  // Only calls that yield an object use up a number; those written by add() do not.
  return nextObject_++;
}

int ExpectedRun::face(int newSector, int surfaceNumber, const std::vector<int>& vertices) {
  add(newSector, "AddSurface get ()");
  const int surface =
      fetch(newSector, "GetSurface method (&i " + text(surfaceNumber) + ")", Receiver::NewSurface);
  for (std::size_t p = 0; p < vertices.size(); ++p) {
    add(surface, "InsertVertex method (i " + text(static_cast<int>(p)) + ", i " +
                     text(vertices[p]) + ")");
  }
  add(surface, "Update method ()");
  return surface;
}

}  // namespace pipetest
