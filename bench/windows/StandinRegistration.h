#pragma once

#include <string>

namespace benchsupport {

// The stand-in's COM server as built beside the benchmarks.
std::wstring standinProgram();

// JED.App names jed-standin.exe while this lives. Throws std::runtime_error when the
// registration fails.
class StandinRegistration {
 public:
  StandinRegistration();
  StandinRegistration(const StandinRegistration&) = delete;
  StandinRegistration& operator=(const StandinRegistration&) = delete;
  ~StandinRegistration();
};

// `path` in double quotes, for a command line.
std::wstring quoted(const std::wstring& path);

}  // namespace benchsupport
