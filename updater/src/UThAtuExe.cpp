#include "UThAtuExe.h"

const platform::Path& ThAtuExe::FromFolder() const { return host_.SourceFolder(); }

const platform::Path& ThAtuExe::ToFolder() const { return host_.TargetFolder(); }
