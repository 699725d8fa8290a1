#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace standin {

// Replaces `file` with `contents` so that a crash leaves either the old file or the whole new
// one: writes a temporary file beside it, flushes it to disk and renames it over `file`.
// Throws std::system_error; the temporary file is gone afterwards either way.
void writeFileAtomically(const std::filesystem::path& file, std::string_view contents);

// Hands the contents to `write` piece by piece, in order.
using ContentsSource = std::function<void(const std::function<void(std::string_view)>& write)>;
// As above, writing the pieces as they come, so that the whole contents are never held at once.
void writeFileAtomically(const std::filesystem::path& file, const ContentsSource& contents);

// Removes the temporary files that saves of `file` cut short by a crash or a kill left beside
// it; a file it cannot remove is left. On Windows a save under way holds its file open and
// shared with no one, so that no call takes it; elsewhere only a program that knows that no
// save of `file` is under way may call it.
void removeInterruptedSaves(const std::filesystem::path& file);

}  // namespace standin
