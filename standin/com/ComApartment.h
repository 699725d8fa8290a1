#pragma once

namespace standin {

// COM for the calling thread, as a single-threaded apartment, for the object's lifetime.
// Throws std::system_error.
class ComApartment {
 public:
  ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment();
};

}  // namespace standin
