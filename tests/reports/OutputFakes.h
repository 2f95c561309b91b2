// Recording stand-ins for the programs outside this one (reports/
// OutsidePrograms.h). Each installs itself while it lives and records what
// it was asked, as UTF-8 for readable failures; answers are scripted.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Cp1250.h"
#include "reports/OutsidePrograms.h"

namespace qir::test {

struct tFakeStarter final : tProgramStarter {
  struct tCall {
    std::string program;  // UTF-8
    std::vector<std::string> args;  // as given (windows-1250)
  };
  tFakeStarter() : previous(SetProgramStarter(this)) {}
  ~tFakeStarter() override { SetProgramStarter(previous); }
  bool RunModule(std::string_view program, const std::vector<std::string>& arguments) override {
    calls.push_back({ToUtf8(program), arguments});
    return result;
  }
  bool OpenWith(std::string_view program, std::string_view file) override {
    calls.push_back({ToUtf8(program), {std::string(file)}});
    return result;
  }
  std::vector<tCall> calls;
  bool result = true;
  tProgramStarter* previous;
};

struct tFakeOpener final : tFileOpener {
  tFakeOpener() : previous(SetFileOpener(this)) {}
  ~tFakeOpener() override { SetFileOpener(previous); }
  bool OpenFile(std::string_view file) override {
    opened.push_back(std::string(file));
    return true;
  }
  std::vector<std::string> opened;  // windows-1250
  tFileOpener* previous;
};

struct tFakeSaveDialog final : tSaveDialog {
  tFakeSaveDialog() : previous(SetSaveDialog(this)) {}
  ~tFakeSaveDialog() override { SetSaveDialog(previous); }
  bool Ask(const tSaveRequest& request, Str& chosen) override {
    requests.push_back(request);
    if (answers.empty()) return false;
    const std::string next = answers.front();
    answers.pop_front();
    if (next.empty()) return false;  // cancelled
    chosen = next;
    return true;
  }
  std::deque<std::string> answers;  // windows-1250; empty: Cancel
  std::vector<tSaveRequest> requests;
  tSaveDialog* previous;
};

struct tFakeSheetWriter final : tSheetWriter {
  tFakeSheetWriter() : previous(SetSheetWriter(this)) {}
  ~tFakeSheetWriter() override { SetSheetWriter(previous); }
  bool WriteSheet(std::string_view file, const std::vector<std::string>& rows) override {
    this->file = std::string(file);
    this->rows = rows;
    return result;
  }
  bool WriteCells(std::string_view file, const std::vector<std::vector<tSheetCell>>& cells) override {
    this->file = std::string(file);
    this->cells = cells;
    return result;
  }
  std::string file;
  std::vector<std::string> rows;  // UTF-8
  std::vector<std::vector<tSheetCell>> cells;
  bool result = true;
  tSheetWriter* previous;
};

struct tFakeMailSender final : tMailSender {
  tFakeMailSender() : previous(SetMailSender(this)) {}
  ~tFakeMailSender() override { SetMailSender(previous); }
  bool Send(const tMailMessage& message, std::string& reason) override {
    sent.push_back(message);
    reason = failReason;
    return result;
  }
  std::vector<tMailMessage> sent;
  bool result = true;
  std::string failReason;
  tMailSender* previous;
};

// A print program that only records: "Qir_Tisk.exe" in a program directory
// of its own (QIR_PROGRAM_DIR while it lives) and a recording starter, so
// that a printed listing stays in the work directory for the test to read.
struct tFakePrintProgram {
  tFakePrintProgram() {
    if (const char* env = std::getenv("QIR_PROGRAM_DIR")) previousDir = std::string(env);
    char tmpl[] = "/tmp/qir-printprog-XXXXXX";
    dir = ::mkdtemp(tmpl);
    std::ofstream(dir + "/Qir_Tisk.exe");
    ::setenv("QIR_PROGRAM_DIR", dir.c_str(), 1);
  }
  ~tFakePrintProgram() {
    if (previousDir)
      ::setenv("QIR_PROGRAM_DIR", previousDir->c_str(), 1);
    else
      ::unsetenv("QIR_PROGRAM_DIR");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  tFakePrintProgram(const tFakePrintProgram&) = delete;
  tFakePrintProgram& operator=(const tFakePrintProgram&) = delete;

  std::string dir;
  std::optional<std::string> previousDir;
  tFakeStarter starter;  // calls[i].args[4] is "/N" and the listing
};

}  // namespace qir::test
