/*
 * Adapts saves of a whole text to the piecewise writer, and clears away leftover temporary files.
 */
#include "standin/AtomicFile.h"

#include "standin/SaveTemporaryName.h"
#include "standin/Utf8Path.h"

#include <string>
#include <system_error>

namespace standin {

void writeFileAtomically(const std::filesystem::path& file, std::string_view contents) {
  writeFileAtomically(file, [contents](const std::function<void(std::string_view)>& write) {
    write(contents);
  });
}

void removeInterruptedSaves(const std::filesystem::path& file) {
  const std::string prefix = utf8Of(file.filename()) + std::string(SaveTemporaryInfix);
  // A bare file name has an empty parent path, which cannot be opened as a folder.
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::error_code ignored;
    const std::string name = utf8Of(entry->path().filename());
    // The exact length keeps files that merely share the prefix, and symlink_status does not
    // follow links, so a link with a matching name stays.
    const bool isTemporary = name.size() == prefix.size() + SaveUniqueLength &&
                             name.starts_with(prefix) &&
                             std::filesystem::is_regular_file(entry->symlink_status(ignored));
    if (isTemporary) std::filesystem::remove(entry->path(), ignored);
  }
}

}  // namespace standin
