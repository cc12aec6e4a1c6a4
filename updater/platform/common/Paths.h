// The part of the Paths section that both platforms share (Paths.cpp): the
// folder form, and the drive mapping: the folder that stands for the drives,
// Windows paths mapped below it, and the drive folder that a file lies in. Linux starts with /mnt,
// as WSL mounts drives; Windows with none, its drives being the machine's own; tests set a
// temporary folder (SetDriveMountRootForTesting), so that they never touch the real drives.
#pragma once

#include <optional>
#include <string_view>

#include "Platform.h"

namespace platform::drives {

using String = Path::string_type;
using StringView = std::basic_string_view<Path::value_type>;

// The folder that stands for the drives; empty for the machine's own.
const Path& MountRoot();

// "X:" followed by the rest of `text`, as "<mount root>/x" and the rest,
// with a separator after the letter when the rest has none; nothing when
// there is no mount root or `text` names no drive. The letter is lower case,
// as WSL names the folders of the drives.
std::optional<Path> BelowMountRoot(const String& text);

// "<mountFolder>x/" for a `text` that starts with it and goes on past it
// (x a lower-case letter, as BelowMountRoot names the folders), with the
// platform's separator at the end; nothing otherwise. `mountFolder` is the
// mount root in folder form.
std::optional<Path> DriveFolderOf(StringView text, StringView mountFolder);

// Defined by each platform's Paths.cpp.

// The mount root until a test sets one.
Path DefaultMountRoot();

// Windows-1252 text as the text of a native path, with native separators.
String NativeText(std::string_view windows1252);

}  // namespace platform::drives
