/*
 * Puts one mutex around the calls made on an object. invoke() forwards under the lock, and a
 * result that is itself an object comes back wrapped with the same mutex, so the guard follows a
 * client down a chain of objects.
 */
#include "standin/socket/GuardedObject.h"

#include "platform/Dispatch.h"

namespace standin {
namespace {

class GuardedObject : public platform::Dispatch {
 public:
  GuardedObject(platform::ObjectRef inner, std::mutex& mutex)
      : inner_(std::move(inner)), mutex_(mutex) {}

  platform::Variant invoke(std::string_view name, platform::CallKind kind,
                           std::span<platform::Argument> args) override {
    platform::Variant result;
    {
      // Released before the result is wrapped. std::mutex is not recursive, so a guarded call made
      // from inside another would deadlock.
      const std::lock_guard lock(mutex_);
      result = inner_->invoke(name, kind, args);
    }
    if (!result.is<platform::ObjectRef>()) return result;
    return guardedObject(result.as<platform::ObjectRef>(), mutex_);
  }

  bool hasName(std::string_view name) const override {
    const std::lock_guard lock(mutex_);
    return inner_->hasName(name);
  }

 private:
  platform::ObjectRef inner_;
  std::mutex& mutex_;
};

}  // namespace

platform::ObjectRef guardedObject(platform::ObjectRef inner, std::mutex& mutex) {
  return std::make_shared<GuardedObject>(std::move(inner), mutex);
}

}  // namespace standin
