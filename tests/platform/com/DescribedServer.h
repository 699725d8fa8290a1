#pragma once

#include "DescribedTypes.h"

#include <oaidl.h>

#include <string>
#include <vector>

namespace comtest {

// What a server whose objects are described in a type library was asked, across its objects.
struct DescribedServerLog {
  // Whether GetTypeInfo hands out the dispatch side of the interface rather than the interface
  // side; the two declare their results differently.
  bool describesDispatchSide = false;
  std::vector<std::wstring> askedNames;
  int typeInfoRequests = 0;
  int liveObjects = 0;
};

// A new sector of such a server, numbered `number`, with one reference for the caller. Its
// Number is `number`, its Sibling the sector numbered one more, and its Surface a new surface
// whose Number is 100 more and Area 1000 more. Names are resolved and calls made by the system
// (DispGetIDsOfNames, DispInvoke) from the type library. Each object deletes itself with its
// last reference.
IDispatch* newDescribedSector(DescribedServerLog& log, long number);

}  // namespace comtest
