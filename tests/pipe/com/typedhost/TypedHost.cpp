/*
 * Keeps the state that the faces of one host share. Each application object gets a level of its
 * own, which stays here after its faces are gone so that the program can save it once the message
 * loop has ended.
 */
#include "tests/pipe/com/typedhost/TypedHost.h"

#include "standin/ApplicationObject.h"
#include "standin/SampleLevel.h"
#include "tests/pipe/com/typedhost/TypedDispatch.h"

#include <oleauto.h>
#include <windows.h>

#include <algorithm>
#include <string>

namespace typedhost {

TypedHost::~TypedHost() {
  for (VARIANT& value : keptValues_) ::VariantClear(&value);
}

IDispatch* TypedHost::newApplication() {
  // The level can be neither copied nor moved: it is made in its place.
  std::unique_ptr<standin::Level> level(new standin::Level(standin::makeSampleLevel()));
  const std::wstring version = VersionText;
  level->setVersion(platform::Variant(std::string(version.begin(), version.end())));
  levels_.push_back(std::move(level));
  // The application object works on the level itself; the vector holds pointers, so the level
  // stays put when later ones are added.
  return newFace(standin::makeApplicationObject(*levels_.back()));
}

IDispatch* TypedHost::newFace(platform::ObjectRef object) {
  return new TypedDispatch(std::move(object), *this);
}

DISPID TypedHost::memberIdOf(const std::string& name) {
  const auto known = std::find(names_.begin(), names_.end(), name);
  // Ids are places counted from 1: the first name asked for gets 1, the second 2. Names are never
  // removed, so an id stays valid for all objects.
  if (known != names_.end()) return static_cast<DISPID>(known - names_.begin()) + 1;
  names_.push_back(name);
  return static_cast<DISPID>(names_.size());
}

std::string TypedHost::nameOf(DISPID member) const {
  if (member < 1 || static_cast<std::size_t>(member) > names_.size()) return {};
  return names_[static_cast<std::size_t>(member) - 1];
}

VARIANT& TypedHost::keptValue() {
  // Adding at the end of a deque moves no element, so pointers already handed out stay good.
  VARIANT& value = keptValues_.emplace_back();
  ::VariantInit(&value);
  return value;
}

void TypedHost::release() {
  if (--holds_ == 0) ::PostQuitMessage(0);
}

}  // namespace typedhost
