/*
 * Wraps a host object tree so that calls, releases and planned failures go through one shared
 * journal. createObject wraps the root, and each wrapper's invoke asks the journal for a planned
 * failure, forwards the call if there is none, records the outcome and wraps a returned object in
 * turn. The wrappers share ownership of the journal, so one that outlives the RecordingHost can
 * still record its calls and its release.
 */
#include "tests/support/RecordingHost.h"

#include "platform/AutomationError.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace testsupport {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative char values.
std::string lowerCase(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

}  // namespace

struct RecordingHost::Journal {
  std::vector<RecordedCall> calls;
  std::vector<int> releases;
  std::map<std::size_t, InjectedFailure> failedIndices;
  std::map<std::string, InjectedFailure> failedNames;
  std::vector<std::string> forgottenNames;
  int nextObject = 0;

  // Forgotten names win over a planned index, and an index over a planned name. Names are compared
  // in lower case, as they were stored.
  std::optional<platform::AutomationError> injectedFailure(std::string_view name) const {
    const std::string lower = lowerCase(name);
    if (std::find(forgottenNames.begin(), forgottenNames.end(), lower) != forgottenNames.end()) {
      return platform::AutomationError(platform::status::UnknownName, "");
    }
    // A call is recorded only once it has ended, so calls.size() is the index this one will get.
    if (auto found = failedIndices.find(calls.size()); found != failedIndices.end()) {
      return platform::AutomationError(found->second.code, found->second.description);
    }
    if (auto found = failedNames.find(lower); found != failedNames.end()) {
      return platform::AutomationError(found->second.code, found->second.description);
    }
    return std::nullopt;
  }
};

namespace {

class RecordingObject : public platform::Dispatch {
 public:
  RecordingObject(std::shared_ptr<RecordingHost::Journal> journal, platform::ObjectRef inner)
      : journal_(std::move(journal)), inner_(std::move(inner)), id_(journal_->nextObject++) {}
  // Runs before inner_ is let go, so a wrapper's number is noted ahead of any releases that this
  // sets off.
  ~RecordingObject() override { journal_->releases.push_back(id_); }

  platform::Variant invoke(std::string_view name, platform::CallKind kind,
                           std::span<platform::Argument> args) override {
    // The arguments are copied before the call, since the host may write to them; `after` is
    // filled from the same span once it returns or throws.
    RecordedCall call{id_, std::string(name), kind, {args.begin(), args.end()}, {}, false};
    std::optional<platform::AutomationError> failure = journal_->injectedFailure(name);
    try {
      // Thrown inside the try so that a planned failure is recorded just like one from the host,
      // without the host being called.
      if (failure) throw *failure;
      platform::Variant result = wrap(inner_->invoke(name, kind, args));
      call.after.assign(args.begin(), args.end());
      journal_->calls.push_back(std::move(call));
      return result;
    } catch (...) {
      call.failed = true;
      call.after.assign(args.begin(), args.end());
      journal_->calls.push_back(std::move(call));
      throw;
    }
  }

 private:
  platform::Variant wrap(platform::Variant result) const {
    if (!result.is<platform::ObjectRef>()) return result;
    return platform::ObjectRef(
        std::make_shared<RecordingObject>(journal_, result.as<platform::ObjectRef>()));
  }

  std::shared_ptr<RecordingHost::Journal> journal_;
  platform::ObjectRef inner_;
  int id_;
};

}  // namespace

RecordingHost::RecordingHost(platform::ObjectRef root)
    : journal_(std::make_shared<Journal>()), root_(std::move(root)) {}

RecordingHost::~RecordingHost() = default;

// Refused attempts count as creations too. Each success makes a new wrapper with its own number
// around the same root.
platform::ObjectRef RecordingHost::createObject(std::string_view progId) {
  ++creations_;
  if (refusesCreation_) throw platform::ObjectCreationError("no server for " + std::string(progId));
  return std::make_shared<RecordingObject>(journal_, root_);
}

void RecordingHost::failCall(std::size_t index, InjectedFailure failure) {
  // The index is turned into a position in the whole record: with 3 calls recorded, index 0 is
  // stored as 3 and hits the next call.
  journal_->failedIndices[journal_->calls.size() + index] = std::move(failure);
}

void RecordingHost::failEvery(std::string name, InjectedFailure failure) {
  journal_->failedNames[lowerCase(name)] = std::move(failure);
}

void RecordingHost::forgetName(std::string name) {
  journal_->forgottenNames.push_back(lowerCase(name));
}

const std::vector<RecordedCall>& RecordingHost::calls() const { return journal_->calls; }

std::vector<std::string> RecordingHost::callNames() const {
  std::vector<std::string> names;
  for (const RecordedCall& call : journal_->calls) names.push_back(call.name);
  return names;
}

const std::vector<int>& RecordingHost::releases() const { return journal_->releases; }

// Only the records go; planned failures and the object numbering carry on.
void RecordingHost::clear() {
  journal_->calls.clear();
  journal_->releases.clear();
}

}  // namespace testsupport
