#include "NFeFolders.h"

namespace core {

NFeFolders MakeNFeFolders(const platform::Path& sourceFolder, const platform::Path& targetFolder) {
  const platform::Path releaseNFe = platform::ResolveCaseBlind(sourceFolder, "NFe");
  if (!platform::IsFolder(releaseNFe)) return {};
  const platform::Path installedNFe = platform::ResolveCaseBlind(targetFolder, "NFe");
  if (!platform::IsFolder(installedNFe)) {
    try {
      platform::CreateSingleFolder(installedNFe);
      for (const char* subfolder : kNFeSubfolders) {
        platform::CreateSingleFolder(platform::ResolveCaseBlind(installedNFe, subfolder));
      }
    } catch (...) {
      // A failure ends the tree's creation and is not reported.
    }
  }
  return {platform::AsFolder(releaseNFe), platform::AsFolder(installedNFe)};
}

}  // namespace core
