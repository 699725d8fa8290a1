#pragma once

#include "platform/Variant.h"

#include <mutex>

namespace standin {

// `inner` with every call made holding `mutex`, and so every object it hands out: the served
// level can then be read by another thread that holds the mutex too. The mutex must outlive
// the objects.
platform::ObjectRef guardedObject(platform::ObjectRef inner, std::mutex& mutex);

}  // namespace standin
