#pragma once

#include <unknwn.h>

namespace standin {

// The class object that COM hands to the clients of `classId`, offered to any number of them
// for the object's lifetime. Throws std::system_error.
class ClassObjectOffer {
 public:
  ClassObjectOffer(const CLSID& classId, IClassFactory& factory);
  ClassObjectOffer(const ClassObjectOffer&) = delete;
  ClassObjectOffer& operator=(const ClassObjectOffer&) = delete;
  ~ClassObjectOffer();

 private:
  DWORD cookie_ = 0;
};

}  // namespace standin
