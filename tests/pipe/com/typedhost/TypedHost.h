#pragma once

#include "platform/Variant.h"
#include "standin/Level.h"
#include "tests/pipe/com/typedhost/AnswerType.h"

#include <oaidl.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace typedhost {

// One running test host: the levels it serves, one per application object made, the names its
// objects have been asked for, the values its results by reference point at, and the count of
// its live objects and locks. When that count falls to zero the message loop ends.
class TypedHost {
 public:
  explicit TypedHost(const AnswerType& answer) : answer_(answer) {}
  TypedHost(const TypedHost&) = delete;
  TypedHost& operator=(const TypedHost&) = delete;
  ~TypedHost();

  const AnswerType& answer() const { return answer_; }

  // A new application object over a new sample level, with one reference.
  IDispatch* newApplication();
  // A face for one of the levels' objects, with one reference.
  IDispatch* newFace(platform::ObjectRef object);

  DISPID memberIdOf(const std::string& name);
  // Empty for an id no name was given.
  std::string nameOf(DISPID member) const;

  // A value of the answer type that stays where it is until the host ends.
  VARIANT& keptValue();

  void hold() { ++holds_; }
  void release();

  const std::vector<std::unique_ptr<standin::Level>>& levels() const { return levels_; }

 private:
  const AnswerType& answer_;
  std::vector<std::unique_ptr<standin::Level>> levels_;
  std::vector<std::string> names_;
  std::deque<VARIANT> keptValues_;
  int holds_ = 0;
};

}  // namespace typedhost
