#include "Housekeeping.h"

#include <array>
#include <string_view>

namespace core {
namespace {

using platform::Path;

void DeleteIfPresent(const Path& folder, std::string_view name) {
  const Path file = platform::ResolveCaseBlind(folder, Path(name));
  if (platform::IsFile(file)) platform::RemoveFile(file);
}

void RenameIfPresent(const Path& folder, std::string_view oldName, std::string_view newName) {
  const Path file = platform::ResolveCaseBlind(folder, Path(oldName));
  if (platform::IsFile(file)) platform::RenameNoReplace(file, folder / Path(newName));
}

}  // namespace

void MigrateOrderPadFiles(const Path& targetFolder) {
  try {
    DeleteIfPresent(targetFolder, "orderpad.exe");
    RenameIfPresent(targetFolder, "ORDERPAD.INI", "PRESALE.INI");
    RenameIfPresent(targetFolder, "MsgOrderpad.txt", "MsgPresale.txt");
  } catch (...) {
    // The migration is best effort: whatever stopped it, the run goes on.
  }
}

std::vector<platform::CopyFailure> CopyDllsFolder(const Path& sourceFolder,
                                                  const Path& targetFolder, void* ownerWindow) {
  const Path from = platform::ResolveCaseBlind(sourceFolder, Path("dlls"));
  const Path to = platform::ResolveCaseBlind(targetFolder, Path("dlls"));
  std::vector<platform::CopyFailure> failures = platform::ShellCopyFolder(from, to, ownerWindow);
  for (platform::CopyFailure& failure : failures) {
    // An empty relative path stands for the folder itself.
    failure.relativePath =
        failure.relativePath.empty() ? from.filename() : from.filename() / failure.relativePath;
  }
  return failures;
}

void RemoveBackOfficePrograms(const Path& targetFolder) {
  static constexpr std::array<std::string_view, 5> kPrograms = {
      "ledgerexport.exe", "stockreport.exe", "managerdesk.exe", "taxfilegen.exe", "pricetable.exe"};
  for (const std::string_view program : kPrograms) DeleteIfPresent(targetFolder, program);
}

void DeleteAuthenticationList(const Path& targetFolder) {
  DeleteIfPresent(targetFolder, "listaArqAutenticar.txt");
}

}  // namespace core
