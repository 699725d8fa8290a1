#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace standin {

enum class ServerAction { Serve, Register, Unregister };

// What the Windows program is asked to do, and the level's options for the server.
struct ServerCommand {
  ServerAction action = ServerAction::Serve;
  // COM gave -Embedding: the server was started for a client, not by a user.
  bool isStartedByCom = false;
  std::vector<std::string_view> levelOptions;
};

// Takes /regserver, /unregserver and -Embedding (with "/" or "-", in any case) out of
// `arguments`, which leave out the program's name; COM adds -Embedding when it starts the
// server. Throws OptionError when both switches are given.
ServerCommand parseServerCommand(std::span<const std::string_view> arguments);

// The command line by which COM starts `program` with `arguments`, each quoted so that the
// C runtime reads it back as it was.
std::wstring serverCommandLine(std::wstring_view program,
                               std::span<const std::string_view> arguments);

}  // namespace standin
