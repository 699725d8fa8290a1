#pragma once

#include <string>

namespace standin {

// Writes the keys by which COM finds and starts the server, under HKLM\Software\Classes:
// JED.App naming the stand-in's class, and the class with its ProgID and its LocalServer32
// `commandLine`, marked programmable, with its type library. Throws std::system_error.
void registerServer(const std::wstring& commandLine);

// Removes the class's keys, and those of JED.App while it names the stand-in's class; keys
// already gone are no failure. Throws std::system_error.
void unregisterServer();

}  // namespace standin
