#include "CaseBlindFolder.h"

namespace core {

platform::Path ResolveFolderCaseBlind(const platform::Path& folder) {
  platform::Path resolved = folder.root_path();
  for (const platform::Path& component : folder.relative_path()) {
    if (component.empty()) continue;  // the empty name after a trailing separator
    resolved = platform::ResolveCaseBlind(resolved, component);
  }
  return platform::AsFolder(resolved);
}

}  // namespace core
