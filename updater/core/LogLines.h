// The lines of the update log, in UTF-8, as the window shows them, the log
// file keeps them and the summary repeats its last ones. Every line of a run
// is built here, so that the copy workers and the window write each alike.
#pragma once

#include <string>
#include <string_view>

#include "Platform.h"
#include "ReleaseCheck.h"

namespace core {

// The two copy phases of a run, by the name the log gives them.
enum class Phase { kExecutables, kNFe };

// "************", around the header and after each phase.
std::string SeparatorLine();
// "SISTEMA GERENCIAL TARVO": the system's name after "Sistema ", ASCII
// letters upper-cased as the Windows ANSI upper-casing does, others kept.
std::string SystemLine(std::string_view systemName);
// Iniciando atualização "EXECUTÁVEIS"
std::string PhaseStartedLine(Phase phase);
// Atualização "EXECUTÁVEIS" finalizada
std::string PhaseFinishedLine(Phase phase);

// Copiando "a.exe", before a file's copy.
std::string CopyingLine(const platform::Path& name);
// "a.exe" copiado, after it and its pause.
std::string CopiedLine(const platform::Path& name);
// *** Erro: Não foi possível copiar "a.exe": <the system's reason>
std::string CopyFailedLine(const platform::Path& name, std::string_view reason);
// *** Erro: Não foi possível ler a pasta "<folder>": <the system's reason>
std::string FolderNotListedLine(const platform::Path& folder, std::string_view reason);
// *** Erro: <what>, for an error that none of the lines above describes.
std::string ErrorLine(std::string_view what);

// The line of one fault of a release refused by its SHA256SUMS:
//   *** Arquivo ausente: "dlls/x.dll"
//   *** Arquivo danificado ou incompleto: "a.exe"
//   *** Arquivo fora da lista SHA256SUMS: "b.exe"
//   *** SHA256SUMS ilegível na linha 3
//   *** Erro: Não foi possível ler "a.exe": <the system's reason>
// and, for a folder that could not be listed, FolderNotListedLine.
std::string ReleaseFaultLine(const ReleaseFault& fault);
// ATUALIZAÇÃO NÃO REALIZADA, the first closing line of a refused release and
// the summary's first line; the advice that follows it in the log.
std::string NotRealizedLine();
std::string RefusedReleaseAdviceLine();
// *** Erro: Arquivo instalado danificado ou incompleto: "dlls/x.dll", for a
// file of the folder copy whose installed copy differs from its listed digest.
std::string InstalledDamagedLine(const platform::Path& relative);

// "ATUALIZAÇÃO CONCLUÍDA", or "ATUALIZAÇÃO CONCLUÍDA COM ERROS" when a file
// was not copied; the summary's first line too.
std::string OutcomeLine(int failedCopies);
// "ATUALIZAÇÃO INTERROMPIDA": the log of a run that has not ended, as the
// disk holds it during the run.
std::string InterruptedLine();
// "ATUALIZAÇÃO INTERROMPIDA PELO ENCERRAMENTO DA SESSÃO": the log of a run
// that the end of the user's session cut.
std::string SessionEndInterruptedLine();
// Arquivos não copiados: 3
std::string FailedCopiesLine(int failedCopies);
// "Início: 10:02:03" and "Fim   : 10:02:09", with the user's time separator.
std::string StartTimeLine(const platform::TimeOfDay& time);
std::string EndTimeLine(const platform::TimeOfDay& time);

}  // namespace core
