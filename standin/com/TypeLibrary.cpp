/*
 * Loads the type library embedded in the program's file and keeps one ITypeInfo for each interface
 * served, for dispatching calls by name or number. The constructor fills the table, typeInfoOf
 * searches it, and releaseAll gives everything back. The two free functions work apart from the
 * class: they enter the library in the system's registry and take it out.
 */
#include "standin/com/TypeLibrary.h"

#include "platform/com/ComCheck.h"

#include "JedAutomation.h"

#include <oleauto.h>

#include <algorithm>
#include <cassert>

namespace standin {
namespace {

// The vtable half of a dual interface: what the system's Invoke calls through.
ITypeInfo* vtableDescription(ITypeInfo* info) {
  HREFTYPE vtable = 0;
  ITypeInfo* found = nullptr;
  // For a dual interface, index -1 asks for its other half. When there is none the call fails,
  // found stays null and the description passed in is returned.
  const HRESULT result = info->GetRefTypeOfImplType(-1, &vtable);
  if (SUCCEEDED(result)) platform::checkResult(info->GetRefTypeInfo(vtable, &found), "GetRefTypeInfo");
  if (found == nullptr) return info;
  // The function takes over the caller's reference: it is either returned or, as here, released in
  // exchange for the new one.
  info->Release();
  return found;
}

bool isRegistered() {
  wchar_t library[39];
  ::StringFromGUID2(LIBID_JED, library, 39);
  HKEY key = nullptr;
  const std::wstring path = std::wstring(L"Software\\Classes\\TypeLib\\") + library;
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return false;
  }
  ::RegCloseKey(key);
  return true;
}

ITypeLib* loadLibrary(const std::wstring& programFile) {
  ITypeLib* library = nullptr;
  // REGKIND_NONE keeps loading free of side effects; only registerTypeLibrary writes to the
  // registry.
  platform::checkResult(::LoadTypeLibEx(programFile.c_str(), REGKIND_NONE, &library), "LoadTypeLibEx");
  return library;
}

}  // namespace

TypeLibrary::TypeLibrary(const std::wstring& programFile) : library_(loadLibrary(programFile)) {
  const IID iids[InterfaceCount] = {IID_IJedApplication, IID_IJedLevel, IID_IJedSector,
                                    IID_IJedSurface};
  try {
    for (std::size_t i = 0; i < InterfaceCount; ++i) {
      ITypeInfo* info = nullptr;
      platform::checkResult(library_->GetTypeInfoOfGuid(iids[i], &info), "GetTypeInfoOfGuid");
      interfaces_[i] = {iids[i], vtableDescription(info)};
    }
  } catch (...) {
    // The destructor does not run for an object whose constructor throws, so what was gathered so
    // far is released here; entries not yet reached are null and are skipped.
    releaseAll();
    throw;
  }
}

TypeLibrary::~TypeLibrary() { releaseAll(); }

void TypeLibrary::releaseAll() {
  for (Interface& described : interfaces_) {
    if (described.info != nullptr) described.info->Release();
    described.info = nullptr;
  }
  library_->Release();
}

ITypeInfo& TypeLibrary::typeInfoOf(REFIID iid) const {
  const auto found = std::ranges::find_if(
      interfaces_, [&iid](const Interface& described) { return described.iid == iid; });
  assert(found != interfaces_.end() && "every interface the server serves is in its library");
  // No reference is added, so the result is good only while this TypeLibrary lives.
  return *found->info;
}

void registerTypeLibrary(const std::wstring& programFile) {
  ITypeLib* library = loadLibrary(programFile);
  std::wstring path = programFile;
  const HRESULT result = ::RegisterTypeLib(library, path.data(), nullptr);
  // Released before the result is checked, since the check may throw.
  library->Release();
  platform::checkResult(result, "RegisterTypeLib");
}

void unregisterTypeLibrary() {
  if (!isRegistered()) return;
  platform::checkResult(::UnRegisterTypeLib(LIBID_JED, 1, 0, LOCALE_NEUTRAL, SYS_WIN64),
                        "UnRegisterTypeLib");
}

}  // namespace standin
