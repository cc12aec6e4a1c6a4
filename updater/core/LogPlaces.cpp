#include "LogPlaces.h"

namespace core {

std::vector<platform::Path> LogPlaces(const platform::Path& sourceFolder,
                                      const platform::Path& ownFileName) {
  return {
      platform::ResolveCaseBlind(platform::FromWindowsPath("c:\\"), "atu.txt"),
      platform::ResolveCaseBlind(platform::DriveRootOf(sourceFolder / ownFileName), "atu.txt"),
      platform::ResolveCaseBlind(sourceFolder, "atu.txt"),
  };
}

std::vector<platform::Path> LogPlacesDuringRun(const platform::Path& sourceFolder,
                                               const platform::Path& ownFileName) {
  std::vector<platform::Path> places = LogPlaces(sourceFolder, ownFileName);
  std::erase_if(places, [&](const platform::Path& place) {
    return platform::AsFolder(place.parent_path()) == sourceFolder;
  });
  return places;
}

}  // namespace core
