#include "LogLines.h"

#include "TimeText.h"

namespace core {

namespace {

std::string Quoted(const platform::Path& path) { return '"' + platform::DisplayText(path) + '"'; }

std::string PhaseName(Phase phase) {
  return phase == Phase::kExecutables ? "\"EXECUTÁVEIS\"" : "\"NFe\"";
}

}  // namespace

std::string SeparatorLine() { return "************"; }

std::string SystemLine(std::string_view systemName) {
  std::string line = "Sistema " + std::string(systemName);
  // In UTF-8 the bytes of the letters a to z stand only for themselves.
  for (char& c : line) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return line;
}

std::string PhaseStartedLine(Phase phase) { return "Iniciando atualização " + PhaseName(phase); }

std::string PhaseFinishedLine(Phase phase) {
  return "Atualização " + PhaseName(phase) + " finalizada";
}

std::string CopyingLine(const platform::Path& name) { return "Copiando " + Quoted(name); }

std::string CopiedLine(const platform::Path& name) { return Quoted(name) + " copiado"; }

std::string CopyFailedLine(const platform::Path& name, std::string_view reason) {
  return ErrorLine("Não foi possível copiar " + Quoted(name) + ": " + std::string(reason));
}

std::string FolderNotListedLine(const platform::Path& folder, std::string_view reason) {
  return ErrorLine("Não foi possível ler a pasta " + Quoted(folder) + ": " + std::string(reason));
}

std::string ErrorLine(std::string_view what) { return "*** Erro: " + std::string(what); }

std::string ReleaseFaultLine(const ReleaseFault& fault) {
  using Kind = ReleaseFault::Kind;
  switch (fault.kind) {
    case Kind::kMissing:
      return "*** Arquivo ausente: " + Quoted(fault.path);
    case Kind::kDamaged:
      return "*** Arquivo danificado ou incompleto: " + Quoted(fault.path);
    case Kind::kUnlisted:
      return "*** Arquivo fora da lista SHA256SUMS: " + Quoted(fault.path);
    case Kind::kUnreadableLine:
      return "*** SHA256SUMS ilegível na linha " + std::to_string(fault.line);
    case Kind::kNotRead:
      return ErrorLine("Não foi possível ler " + Quoted(fault.path) + ": " + fault.reason);
    case Kind::kFolderNotListed:
      return FolderNotListedLine(fault.path, fault.reason);
  }
  return ErrorLine(fault.reason);
}

std::string NotRealizedLine() { return "ATUALIZAÇÃO NÃO REALIZADA"; }

std::string RefusedReleaseAdviceLine() {
  return "A pasta da atualização está incompleta ou danificada. Copie a atualização novamente.";
}

std::string InstalledDamagedLine(const platform::Path& relative) {
  return ErrorLine("Arquivo instalado danificado ou incompleto: " + Quoted(relative));
}

std::string OutcomeLine(int failedCopies) {
  return failedCopies == 0 ? "ATUALIZAÇÃO CONCLUÍDA" : "ATUALIZAÇÃO CONCLUÍDA COM ERROS";
}

std::string InterruptedLine() { return "ATUALIZAÇÃO INTERROMPIDA"; }

std::string SessionEndInterruptedLine() {
  return "ATUALIZAÇÃO INTERROMPIDA PELO ENCERRAMENTO DA SESSÃO";
}

std::string FailedCopiesLine(int failedCopies) {
  return "Arquivos não copiados: " + std::to_string(failedCopies);
}

std::string StartTimeLine(const platform::TimeOfDay& time) { return "Início: " + TimeText(time); }

std::string EndTimeLine(const platform::TimeOfDay& time) { return "Fim   : " + TimeText(time); }

}  // namespace core
