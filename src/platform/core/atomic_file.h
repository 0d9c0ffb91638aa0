#pragma once
// Replacing a small file so that a crash or power cut at any moment leaves either the old
// or the new content, never a truncated file: the text goes to a temporary file in the
// same folder, is flushed to disk, then renamed over the target (and the folder flushed).
#include <string>

namespace platform {

// False with the reason in *error when any step fails; the old file is then untouched.
bool WriteFileAtomic(const std::string& path, const std::string& text, std::string* error);

}  // namespace platform
