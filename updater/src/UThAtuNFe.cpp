#include "UThAtuNFe.h"

const platform::Path& ThAtuNFe::FromFolder() const { return host_.SourceNFeFolder(); }

const platform::Path& ThAtuNFe::ToFolder() const { return host_.TargetNFeFolder(); }
