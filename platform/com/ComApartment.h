#pragma once

namespace platform {

// COM initialised for the calling thread as a single-threaded apartment, for as long as this
// lives. The client's factory and every object it made share one, so COM is shut down only
// after the last interface has been released, whatever order they go in; the server holds one
// while it serves.
class ComApartment {
 public:
  // Throws std::system_error when COM cannot be initialised on this thread.
  ComApartment();
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment();
};

}  // namespace platform
