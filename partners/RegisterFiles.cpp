/*
 * Small helpers shared by the register look-ups: reading the first line of an answer file, erasing
 * that file after an optional question, and a two-answer question through the window port.
 */
#include "partners/RegisterFiles.h"

#include <fstream>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/UiPort.h"
#include "records/Paths.h"

namespace qir::registers {

std::string ReadFirstLine(std::string_view fileName) {
  // Binary mode leaves the CR of a CRLF line in what getline returns, so it is removed by hand
  // below.
  std::ifstream in(NativePath(fileName), std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) return {};
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void EraseAnswerFile(std::string_view fileName) {
  if (UserAccessLevel == 3 &&
      !AskYes(MessageLines({"Zrušit soubor ?"_w, "", fileName}), "ANO", "<Esc> NE", 1))
    return;
  EraseFile(fileName);
}

bool AskYes(std::string_view text, std::string_view answer1, std::string_view answer2, int defaultAnswer) {
  // Only the first answer counts as yes; the second answer and any other result of AskDecision
  // give false.
  return Ui().AskDecision(text, {std::string(answer1), std::string(answer2)}, defaultAnswer) == 1;
}

}  // namespace qir::registers
