#pragma once

#include <string>

namespace platformtest {

// A fresh XDG_RUNTIME_DIR for one test, so that no test touches the user's own runtime folder.
// Restores the old value and removes the directory with everything in it when it goes.
class TestRuntimeDir {
 public:
  TestRuntimeDir();
  TestRuntimeDir(const TestRuntimeDir&) = delete;
  TestRuntimeDir& operator=(const TestRuntimeDir&) = delete;
  ~TestRuntimeDir();

  const std::string& base() const { return base_; }
  // The automation folder inside it, which may not exist yet.
  std::string folder() const;
  // Makes the automation folder with this mode.
  std::string makeFolder(unsigned mode = 0700) const;

 private:
  std::string base_;
  std::string saved_;
  bool hadSaved_ = false;
};

}  // namespace platformtest
