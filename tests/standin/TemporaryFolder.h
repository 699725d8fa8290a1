/*
 * Gives a test a folder of its own for as long as the object lives.
 */
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace standintest {

// A fresh folder under the system's temporary folder, removed with all it holds.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
      path_ = std::filesystem::temp_directory_path() / ("kestrow-" + std::to_string(random()));
      // False means that the name is already taken, so the loop draws another; other failures
      // throw.
      if (std::filesystem::create_directory(path_)) return;
    }
    throw std::runtime_error("no fresh temporary folder");
  }
  // A copy would remove the folder while the original still uses it.
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  ~TemporaryFolder() {
    std::error_code ignored;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  static constexpr int MaxAttempts = 100;
  std::filesystem::path path_;
};

}  // namespace standintest
