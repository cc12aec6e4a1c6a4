// The worker of the executables phase: release folder -> installation folder.
#pragma once

#include "CopyWorker.h"

class ThAtuExe : public CopyWorker {
  Q_OBJECT

 public:
  using CopyWorker::CopyWorker;

 protected:
  const platform::Path& FromFolder() const override;
  const platform::Path& ToFolder() const override;
};
