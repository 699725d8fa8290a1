#include "standin/AtomicFile.h"

#include "standin/SaveTemporaryName.h"
#include "standin/Utf8Path.h"

#include <windows.h>

#include <random>
#include <string>
#include <system_error>
#include <vector>

namespace standin {
namespace {

constexpr std::wstring_view UniqueCharacters =
    L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Names already taken are passed over; this many in a row means something else is wrong.
constexpr int NameAttempts = 100;

[[noreturn]] void throwLastError(const std::filesystem::path& what) {
  throw std::system_error(static_cast<int>(::GetLastError()), std::system_category(), utf8Of(what));
}

// The temporary file, open for writing and for its move, shared with no one: while it is open
// nobody can remove it, so another program clearing the leftovers of cut-short saves never
// takes one under way. Removed when closed unless it was moved into place.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& file) {
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, UniqueCharacters.size() - 1);
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
      name_ = file;
      name_ += SaveTemporaryInfix;
      std::wstring unique(SaveUniqueLength, L'\0');
      for (wchar_t& character : unique) character = UniqueCharacters[pick(random)];
      name_ += unique;
      handle_ = ::CreateFileW(name_.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (handle_ == INVALID_HANDLE_VALUE) throwLastError(name_);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    ::CloseHandle(handle_);
    if (!isMoved_) ::DeleteFileW(name_.c_str());
  }

  HANDLE get() const { return handle_; }
  const std::filesystem::path& name() const { return name_; }

  // Moves the open file over `file`, replacing it.
  void moveOver(const std::filesystem::path& file) {
    const std::wstring& target = file.native();
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + target.size() * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    target.copy(rename->FileName, target.size());
    if (!::SetFileInformationByHandle(handle_, FileRenameInfo, rename,
                                      static_cast<DWORD>(buffer.size()))) {
      throwLastError(file);
    }
    isMoved_ = true;
  }

  // Closing reports the write errors that some file systems hold back until then.
  void close(const std::filesystem::path& what) {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) throwLastError(what);
  }

 private:
  std::filesystem::path name_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  bool isMoved_ = false;
};

void writeAll(HANDLE handle, std::string_view contents, const std::filesystem::path& what) {
  while (!contents.empty()) {
    const DWORD chunk = contents.size() > MAXDWORD ? MAXDWORD : static_cast<DWORD>(contents.size());
    DWORD written = 0;
    if (!::WriteFile(handle, contents.data(), chunk, &written, nullptr)) throwLastError(what);
    contents.remove_prefix(written);
  }
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, const ContentsSource& contents) {
  TemporaryFile temporary(file);
  contents([&](std::string_view piece) { writeAll(temporary.get(), piece, temporary.name()); });
  if (!::FlushFileBuffers(temporary.get())) throwLastError(temporary.name());
  const std::filesystem::path target = std::filesystem::absolute(file);
  temporary.moveOver(target);
  // Flushed again so that the file system writes the move through too.
  if (!::FlushFileBuffers(temporary.get())) throwLastError(file);
  temporary.close(file);
}

}  // namespace standin
