/*
 * Runs the probe program inside wine anew for each call and turns what it prints into values. A
 * reading goes through run, which gives an empty map on a non-zero exit code, and valuesOf, which
 * splits the lines into names and values; a missing name then means no reading. Commands that only
 * act are judged by the exit code alone.
 */
#include "WineProbe.h"

#include "WineDesktop.h"

#include <cstdio>
#include <sstream>

namespace e2e {
namespace {

// The "name=value" lines a program printed, with the line ends of Windows.
std::map<std::string, std::string> valuesOf(const std::string& output) {
  std::map<std::string, std::string> values;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto separator = line.find('=');
    // Splits at the first '=', so "text=a=b" gives text the value "a=b"; a line without one is
    // skipped.
    if (separator != std::string::npos) {
      values[line.substr(0, separator)] = line.substr(separator + 1);
    }
  }
  return values;
}

}  // namespace

std::map<std::string, std::string> WineProbe::run(std::vector<std::string> arguments) {
  const CommandResult result = desktop_.run(E2E_PROBE_EXE, std::move(arguments));
  if (result.exitCode != 0) return {};
  return valuesOf(result.output);
}

std::optional<std::string> WineProbe::panel() {
  std::map<std::string, std::string> values = run({"panel"});
  if (!values.contains("panel")) return std::nullopt;
  return values["panel"];
}

OpenBoxes WineProbe::boxes(const std::string& title) {
  std::map<std::string, std::string> values = run({"boxes", title});
  // A failed run gives count 0, the same as no open box.
  if (!values.contains("boxes")) return {};
  OpenBoxes open{std::stoi(values["boxes"]), std::nullopt};
  if (open.count > 0) {
    open.first = SeenBox{values["title"], values["text"], values["buttons"], values["icon"]};
  }
  return open;
}

std::optional<Selection> WineProbe::selection() {
  std::map<std::string, std::string> values = run({"selection"});
  Selection current;
  // After a failed run the lookup gives an empty string, which holds no two numbers, so the result
  // is nothing; "4 5" gives sector 4, surface 5.
  if (std::sscanf(values["selection"].c_str(), "%d %d", &current.sector, &current.surface) != 2) {
    return std::nullopt;
  }
  return current;
}

bool WineProbe::select(Selection selection) {
  return desktop_.run(E2E_PROBE_EXE, {"select", std::to_string(selection.sector),
                                      std::to_string(selection.surface)})
             .exitCode == 0;
}

bool WineProbe::killEditor() { return desktop_.run(E2E_PROBE_EXE, {"kill-editor"}).exitCode == 0; }

}  // namespace e2e
