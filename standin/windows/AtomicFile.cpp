#include "standin/AtomicFile.h"

#include "standin/Utf8Path.h"

#include <windows.h>

#include <string>
#include <system_error>

namespace standin {
namespace {

[[noreturn]] void throwLastError(const std::filesystem::path& what) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), utf8Of(what));
}

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }

  HANDLE get() const { return handle_; }
  // Closing reports the write errors that some file systems hold back until then.
  void close(const std::filesystem::path& what) {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) throwLastError(what);
  }

 private:
  HANDLE handle_;
};

// Removes the temporary file unless it was moved into place.
class TemporaryName {
 public:
  explicit TemporaryName(std::filesystem::path name) : name_(std::move(name)) {}
  TemporaryName(const TemporaryName&) = delete;
  TemporaryName& operator=(const TemporaryName&) = delete;
  ~TemporaryName() {
    if (!isKept_) ::DeleteFileW(name_.c_str());
  }

  const std::filesystem::path& name() const { return name_; }
  void keep() { isKept_ = true; }

 private:
  std::filesystem::path name_;
  bool isKept_ = false;
};

// A name beside `file` that no other writer uses at the same time.
std::filesystem::path temporaryNameFor(const std::filesystem::path& file) {
  std::filesystem::path name = file;
  name += L".";
  name += std::to_wstring(::GetCurrentProcessId());
  name += L"-";
  name += std::to_wstring(::GetTickCount64());
  return name;
}

void writeAll(HANDLE handle, std::string_view contents, const std::filesystem::path& what) {
  while (!contents.empty()) {
    const DWORD chunk = contents.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(contents.size());
    DWORD written = 0;
    if (!::WriteFile(handle, contents.data(), chunk, &written, nullptr)) throwLastError(what);
    contents.remove_prefix(written);
  }
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view contents) {
  TemporaryName temporary(temporaryNameFor(file));
  FileHandle handle(::CreateFileW(temporary.name().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
  if (handle.get() == INVALID_HANDLE_VALUE) throwLastError(temporary.name());
  writeAll(handle.get(), contents, temporary.name());
  if (!::FlushFileBuffers(handle.get())) throwLastError(temporary.name());
  handle.close(temporary.name());
  if (!::MoveFileExW(temporary.name().c_str(), file.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    throwLastError(file);
  }
  temporary.keep();
}

}  // namespace standin
