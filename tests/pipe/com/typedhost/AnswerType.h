#pragma once

#include <oaidl.h>

#include <span>
#include <string>
#include <string_view>

namespace typedhost {

// The automation type a test host answers every number in, Version included, and how it hands
// its results over. Each has a ProgID and a class of its own, so that a test picks one by name.
struct AnswerType {
  std::string_view name;
  VARTYPE type;
  // The result is a reference to a value the host keeps.
  bool isByReference = false;
  // Objects come as IUnknown rather than IDispatch.
  bool isObjectUnknown = false;
};

std::span<const AnswerType> answerTypes();
// Nullptr for a name no answer type has.
const AnswerType* answerTypeNamed(std::string_view name);

std::wstring progIdOf(const AnswerType& answer);
CLSID classIdOf(const AnswerType& answer);

// The level the host served to its `index`-th application object (from 0), saved when it ends.
std::wstring levelFileName(const AnswerType& answer, int index);

// What each host answers for Version, before it is converted to the answer type.
inline constexpr wchar_t VersionText[] = L"0.85";

}  // namespace typedhost
