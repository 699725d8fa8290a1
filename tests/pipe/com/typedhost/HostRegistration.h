#pragma once

#include "tests/pipe/com/typedhost/AnswerType.h"

#include <string>

namespace typedhost {

// The answer type's ProgID and class in HKLM, served by this program, which is to save its
// levels in `folder`; whether every key was written.
bool registerClass(const AnswerType& answer, const std::wstring& folder);
void unregisterClass(const AnswerType& answer);

}  // namespace typedhost
