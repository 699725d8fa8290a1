#include "standin/socket/StandinProgram.h"
#include "standin/view/WindowLoop.h"

#include <string_view>
#include <vector>

int main(int argc, char* argv[]) {
  const std::vector<std::string_view> arguments(argv + 1, argv + argc);
  standin::WindowLoop windowLoop;
  return standin::runStandin(arguments, windowLoop);
}
