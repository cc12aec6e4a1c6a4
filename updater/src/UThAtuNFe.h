// The worker of the NF-e phase: the release's NFe folder -> the installation's.
#pragma once

#include "CopyWorker.h"

class ThAtuNFe : public CopyWorker {
  Q_OBJECT

 public:
  using CopyWorker::CopyWorker;

 protected:
  const platform::Path& FromFolder() const override;
  const platform::Path& ToFolder() const override;
};
