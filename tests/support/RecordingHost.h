#pragma once

#include "platform/Dispatch.h"
#include "platform/ObjectFactory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct RecordedCall {
  int object = 0;  // 0 is the root; later objects are numbered as the host hands them out
  std::string name;
  platform::CallKind kind = platform::CallKind::Get;
  std::vector<platform::Argument> before;
  std::vector<platform::Argument> after;
  bool failed = false;
};

struct InjectedFailure {
  std::uint32_t code = 0x80020009;
  std::string description;
};

// Stands between the tool and a host object tree (usually the stand-in editor's objects, called
// in-process): records every call and every release, and fails calls on request.
class RecordingHost : public platform::ObjectFactory {
 public:
  explicit RecordingHost(platform::ObjectRef root);
  ~RecordingHost() override;

  // The first object created is the root; `refuseCreation` makes creation fail instead.
  platform::ObjectRef createObject(std::string_view progId) override;
  void refuseCreation() { refusesCreation_ = true; }
  int creations() const { return creations_; }

  // Fails the call with this index (0 for the first call recorded from now on counts as 0).
  void failCall(std::size_t index, InjectedFailure failure);
  void failEvery(std::string name, InjectedFailure failure);
  void forgetName(std::string name);

  const std::vector<RecordedCall>& calls() const;
  std::vector<std::string> callNames() const;
  // Object numbers in the order their last reference went.
  const std::vector<int>& releases() const;
  void clear();

  struct Journal;

 private:
  std::shared_ptr<Journal> journal_;
  platform::ObjectRef root_;
  bool refusesCreation_ = false;
  int creations_ = 0;
};

}  // namespace testsupport
