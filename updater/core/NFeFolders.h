// The NF-e phase's folders: the release's "NFe" folder and the
// installation's, the latter made with its tree of subfolders when it is
// missing. Both names are found without regard to letter case.
#pragma once

#include "Platform.h"

namespace core {

struct NFeFolders {
  platform::Path release;    // folder form; empty when the release has none
  platform::Path installed;  // folder form; empty when the release has none
};

// The subfolders made in a new installed NFe folder, in their order.
inline constexpr const char* kNFeSubfolders[] = {"01-envio",    "02-envio_lote", "03-retorno",
                                                 "04-enviados", "05-erro",       "06-backup",
                                                 "07-validos",  "schemas"};

// Without an NFe folder in the release, nothing is made and both are empty.
// Otherwise a missing installed NFe folder is made with every subfolder; a
// failure ends that creation silently, and the folders are given anyway. An
// installed NFe folder that exists is left as it is.
NFeFolders MakeNFeFolders(const platform::Path& sourceFolder, const platform::Path& targetFolder);

}  // namespace core
