// GeraSHA256SUMS [PASTA]: writes PASTA/SHA256SUMS (the current folder when
// none is given), listing with its SHA-256 every file that Pravex would copy
// from that release folder, as core::PlanRelease finds them: the files
// directly in the folder, the dlls folder's tree and the NFe folder's files.
// PROGRAMA.INI, which each shop edits, is left out, and so is SHA256SUMS
// itself; the updater's own file, when it lies there, is listed, which does
// no harm (Pravex never checks its own file). An existing SHA256SUMS is
// replaced. Exit status 0 when the file is written; 1 when a file could not
// be read, a folder could not be listed or SHA256SUMS could not be written
// (nothing is then written); 2 when PASTA is not a folder.
#include <string>
#include <vector>

#include "Console.h"
#include "Manifest.h"
#include "Platform.h"
#include "ReleaseCheck.h"

namespace {

using platform::Path;

std::string Quoted(const Path& path) { return '"' + platform::DisplayText(path) + '"'; }

int Fail(const std::string& text) {
  sums::PrintError(text + "\n");
  sums::HoldOwnConsoleOpen();
  return 1;
}

int Write(const Path& given) {
  if (!platform::IsFolder(given)) {
    sums::PrintError("Não é uma pasta: " + Quoted(given) + "\n");
    sums::PrintError("Uso: GeraSHA256SUMS [PASTA DA ATUALIZAÇÃO]\n");
    sums::HoldOwnConsoleOpen();
    return 2;
  }
  const Path folder = platform::AsFolder(given);
  const core::ReleasePlan plan = core::PlanRelease(folder, Path());
  if (!plan.faults.empty()) {
    const core::ReleaseFault& fault = plan.faults.front();
    return Fail("Não foi possível ler a pasta " + Quoted(fault.path) + ": " + fault.reason);
  }
  std::string manifest;
  std::size_t listed = 0;
  for (const core::ReleaseFile& file : plan.files) {
    if (file.listedOnly) continue;
    const platform::FileDigest digest = platform::DigestOfFile(folder / file.relative);
    if (!digest.outcome.ok)
      return Fail("Não foi possível ler " + Quoted(file.relative) + ": " + digest.outcome.reason);
    const std::string line = core::ManifestLine(digest.digest, file.relative);
    if (line.empty()) return Fail("Nome sem forma em UTF-8: " + Quoted(file.relative));
    manifest += line;
    ++listed;
  }
  const Path target = platform::ResolveCaseBlind(folder, Path(core::kManifestName));
  const platform::Outcome written = platform::WriteFileReplacing(target, manifest);
  if (!written.ok) return Fail("Não foi possível gravar " + Quoted(target) + ": " + written.reason);
  sums::Print(Quoted(target) + " gravado: " + std::to_string(listed) + " arquivos.\n");
  sums::HoldOwnConsoleOpen();
  return 0;
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  sums::PrepareConsole();
  return Write(argc > 1 ? Path(argv[1]) : Path(L"."));
}
#else
int main(int argc, char** argv) {
  sums::PrepareConsole();
  return Write(argc > 1 ? Path(argv[1]) : Path("."));
}
#endif
