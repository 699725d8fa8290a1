#pragma once

#include <oaidl.h>

#include <array>
#include <string>

namespace standin {

// JED.App's type library, loaded from the program's own file, and the description of each of
// its interfaces by which the system's Invoke calls an object's methods.
class TypeLibrary {
 public:
  // Throws std::system_error when the file holds no such library.
  explicit TypeLibrary(const std::wstring& programFile);
  TypeLibrary(const TypeLibrary&) = delete;
  TypeLibrary& operator=(const TypeLibrary&) = delete;
  ~TypeLibrary();

  // The description of one of the library's interfaces, which the library holds.
  ITypeInfo& typeInfoOf(REFIID iid) const;

 private:
  struct Interface {
    IID iid;
    ITypeInfo* info = nullptr;
  };

  static constexpr std::size_t InterfaceCount = 4;

  void releaseAll();

  ITypeLib* library_ = nullptr;
  std::array<Interface, InterfaceCount> interfaces_{};
};

// Registers the library held in `programFile` for the system's type library and marshalling
// keys, and removes that registration again. Unregistering what is not registered does
// nothing. Throw std::system_error.
void registerTypeLibrary(const std::wstring& programFile);
void unregisterTypeLibrary();

}  // namespace standin
