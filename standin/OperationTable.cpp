/*
 * Carries out automation calls by looking a name up in a list of operations. invoke() first finds
 * the operation for the name and the kind of call, then checks the arguments against its
 * parameters, and only then runs it, so a handler can rely on their number and types.
 */
#include "standin/OperationTable.h"

#include "platform/AutomationError.h"
#include "standin/AsciiCase.h"
#include "standin/LevelError.h"

#include <algorithm>

namespace standin {
namespace {

bool answers(Access access, platform::CallKind kind) {
  switch (access) {
    case Access::Method: return kind != platform::CallKind::Put;
    case Access::PropertyGet: return kind == platform::CallKind::Get;
    case Access::PropertyPut: return kind == platform::CallKind::Put;
  }
  return false;
}

void checkArguments(const Operation& operation, std::span<const platform::Argument> args) {
  // Must come before the loop, which uses one index for both lists.
  if (args.size() != operation.parameters.size()) {
    throw platform::AutomationError(platform::status::BadParamCount, {});
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!fits(operation.parameters[i], args[i])) {
      throw platform::ArgumentTypeError(i);
    }
  }
}

}  // namespace

OperationTable::OperationTable(std::vector<Operation> operations)
    : operations_(std::move(operations)) {}

platform::Variant OperationTable::invoke(std::string_view name, platform::CallKind kind,
                                         std::span<platform::Argument> args) {
  const Operation& operation = resolve(name, kind);
  checkArguments(operation, args);
  CallArguments arguments(args);
  try {
    return operation.run(arguments);
  } catch (const LevelError& error) {
    // Only a LevelError is translated; other exceptions reach the caller as they are.
    throw platform::AutomationError(platform::status::Exception, error.what());
  }
}

bool OperationTable::hasName(std::string_view name) const {
  return std::ranges::any_of(operations_, [name](const Operation& operation) {
    return equalsIgnoringAsciiCase(operation.name, name);
  });
}

// A name may occur more than once, for example as PropertyGet and PropertyPut, so the search goes
// on when only the kind differs. The first full match wins. The reference points into operations_,
// which is not changed after construction.
const Operation& OperationTable::resolve(std::string_view name, platform::CallKind kind) const {
  bool isKnownName = false;
  for (const Operation& operation : operations_) {
    if (!equalsIgnoringAsciiCase(operation.name, name)) continue;
    if (answers(operation.access, kind)) return operation;
    isKnownName = true;
  }
  throw platform::AutomationError(
      isKnownName ? platform::status::MemberNotFound : platform::status::UnknownName, {});
}

}  // namespace standin
