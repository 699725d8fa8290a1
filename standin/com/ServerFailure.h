#pragma once

#include "standin/LevelError.h"

#include <windows.h>

#include <exception>
#include <new>
#include <string>

namespace standin {

// Sets the thread's error object to the level's `description` from the source JED.App, for the
// system's Invoke to hand the caller in EXCEPINFO, and returns the code that goes with it.
HRESULT raiseFailure(const std::string& description, REFIID iid);

// Runs one method's `body`, which returns its HRESULT: the level's refusal is raised as an error
// object of `Interface`, and nothing else gets past the call.
template <class Interface, class Body>
HRESULT served(Body&& body) noexcept {
  try {
    return body();
  } catch (const LevelError& error) {
    return raiseFailure(error.what(), __uuidof(Interface));
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (const std::exception&) {
    return E_UNEXPECTED;
  }
}

}  // namespace standin
