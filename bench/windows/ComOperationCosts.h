#pragma once

namespace benchsupport {

// What the pieces of a host call cost against JED.App, each the mean of `count` in a row, in
// microseconds: a name's DISPID, the object's type information (with one answer held, as the
// client holds it), an Invoke that hands out no object, one that hands out a new object (kept),
// and the release of such an object.
struct ComOperationCosts {
  double memberId = 0;
  double typeInfo = 0;
  double plainInvoke = 0;
  double objectInvoke = 0;
  double objectRelease = 0;
};

// Needs COM initialised on the thread and JED.App registered. Throws std::system_error.
ComOperationCosts measureComOperations(int count);

}  // namespace benchsupport
