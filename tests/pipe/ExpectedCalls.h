#pragma once

#include "tests/support/RecordingHost.h"

#include <string>
#include <vector>

namespace pipetest {

// The tool-state handle that a call's object result goes to.
enum class Receiver { None, NewSector, NewSurface, CurSector, CurSurface };

struct ExpectedCall {
  std::string line;
  Receiver receiver = Receiver::None;
};

// One recorded call as one line: object number, name, kind and the arguments as passed, e.g.
// "5 InsertVertex method (i 0, i 3)" or "2 GetVertex method (&i 4, &d, &d, &d)". Doubles show
// no value: coordinates are checked in the level.
std::string describe(const testsupport::RecordedCall& call);
std::vector<std::string> describe(const std::vector<testsupport::RecordedCall>& calls);

// The calls a run must make, written from the generator's tables of vertices and faces, with the
// object numbers a recording host hands out (the application is 0).
class ExpectedRun {
 public:
  // `nextObject` is the number of the next object the host hands out; the current sector and
  // surface are the objects the selection refresh left in the tool state.
  ExpectedRun(int nextObject, int curSector, int curSurface);

  // `surfaceVertices` holds the sector vertex number at each position of the current surface.
  void setUp(const std::vector<int>& surfaceVertices);
  void sector(int sectorNumber);

  const std::vector<ExpectedCall>& calls() const { return calls_; }
  std::vector<std::string> lines() const;

 private:
  void add(int object, std::string call);
  int fetch(int object, std::string call, Receiver receiver);
  // Returns the object number of the new surface.
  int face(int newSector, int surfaceNumber, const std::vector<int>& vertices);

  std::vector<ExpectedCall> calls_;
  int nextObject_;
  int curSector_;
  int curSurface_;
  std::vector<int> nearVertices_;
};

}  // namespace pipetest
