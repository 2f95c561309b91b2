// Shared by the reader tests: a temporary work directory for the test
// program, the recording window fake, the file dialog answered with a
// fixture file, the two statement work files and their records read back
// in key order as one line of text each.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bank/formats/BankInput.h"
#include "bank/formats/BankParams.h"
#include "bank/formats/StatementFiles.h"
#include "base/Cp1250.h"
#include "records/Engine.h"
#include "records/Paths.h"
#include "tests/support/FakeUi.h"
#include "tests/support/TempWorld.h"
#include "tests/support/TestProgram.h"

namespace qir::test {

// The work directory of the readings, in memory where the system offers it:
// they commit often, and a disk makes every commit wait for its sync. Each
// test file that includes this header registers one for its tests:
//   QIR_FILE_ENVIRONMENT(qir::test::NewReaderWorld());
inline tTempWorld* NewReaderWorld() {
  return new tTempWorld(std::filesystem::is_directory("/dev/shm") ? "/dev/shm/qir-bank-XXXXXX"
                                                                 : "/tmp/qir-bank-XXXXXX");
}

// Writes bytes to a file of the work directory; returns its path.
inline std::string WriteFixture(const std::string& name, const std::string& bytes) {
  const std::string path = tTempWorld::root + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A record (UTF-8 in, windows-1250 out) of `width` blanks with the given
// texts at their 1-based positions.
inline std::string Rec(std::size_t width, const std::vector<std::pair<int, std::string>>& fields) {
  std::string r(width, ' ');
  for (const auto& [pos, text] : fields) {
    const std::string t = FromUtf8(text);
    r.replace(static_cast<std::size_t>(pos) - 1, t.size(), t);
  }
  return r;
}

// A text right-aligned or left-aligned in `width`.
inline std::string Right(const std::string& text, std::size_t width) {
  return std::string(width - text.size(), ' ') + text;
}
inline std::string Pad(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), ' ');
}

// Lines joined with CR LF, the last one ended too.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

inline std::string Amount(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Whole records as one UTF-8 line, fields in record order.
inline std::string Dump(const TStatementHeaderRec& h) {
  return ToUtf8(h.CISLO_UCTU) + "|" + std::to_string(h.CISLO_VYPISU) + "|" + std::to_string(h.POCET_POLOZEK) +
         "|" + std::to_string(h.SMER_KOD_UCTU) + "|" + ToUtf8(h.ZKR_NAZ) + "|" + Amount(h.POC_ZUSTATEK) +
         "|" + Amount(h.OBR_DEBET) + "|" + Amount(h.OBR_KREDIT) + "|" + Amount(h.KON_ZUSTATEK) + "|" +
         ToUtf8(h.DATUM_POSL_ZUST) + "|" + ToUtf8(h.DATUM_VYPISU);
}
inline std::string Dump(const TStatementLineRec& r) {
  return ToUtf8(r.CISLO_UCTU_1) + "|" + std::to_string(r.CISLO_VYPISU) + "|" + std::to_string(r.RADEK) + "|" +
         ToUtf8(r.CISLO_UCTU_2) + "|" + std::to_string(r.SMER_KOD_UCTU) + "|" + ToUtf8(r.ZKR_NAZ) + "|" +
         ToUtf8(r.CISLO_DOKLADU) + "|" + Amount(r.CASTKA) + "|" + std::to_string(r.KOD_UCTOVANI) + "|" +
         ToUtf8(r.VAR_SYM) + "|" + ToUtf8(r.KONST_SYM) + "|" + ToUtf8(r.SPECIF_SYM) + "|" +
         ToUtf8(r.DATUM_SPLATN) + "|" + ToUtf8(r.DATUM_POLOZKY) + "|" + ToUtf8(r.DoplnKlic);
}

template <class tRec>
std::vector<std::string> ReadBack(tSoubor& file) {
  std::vector<std::string> out;
  std::int32_t recNo = 0;
  Str key;
  file.ClearKey(1);
  while (file.NextKey(1, recNo, key)) {
    tRec rec{};
    file.GetRec(recNo, &rec);
    out.push_back(Dump(rec));
  }
  return out;
}

// One reading: fresh work files, the dialog answering with `path`.
class tReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headers.Init(3, 0);
    lines.Init(3, 0);
    ASSERT_TRUE(headers.Ok && lines.Ok);
    SetBankFileChooser([this](const tBankFileRequest& request, std::string& chosen) {
      lastRequest = request;
      if (chosenPath.empty()) return false;
      chosen = chosenPath;
      return true;
    });
  }
  void TearDown() override {
    SetBankFileChooser({});
    headers.DeleteFile();
    lines.DeleteFile();
  }

  // New work files and an empty log for the next case of a table.
  void Fresh() {
    TearDown();
    SetUp();
    ui.log.clear();
  }

  // The input file for the next reading.
  void Input(const std::string& bytes, const std::string& name = "vypis.txt") {
    chosenPath = WriteFixture(name, bytes);
  }

  std::vector<std::string> Headers() { return ReadBack<TStatementHeaderRec>(headers); }
  std::vector<std::string> Items() { return ReadBack<TStatementLineRec>(lines); }

  tFakeUi ui;
  TStatementHeaderFile headers;
  TStatementLineFile lines;
  TBankParamBlock block;
  std::string chosenPath;
  tBankFileRequest lastRequest;
};

// The folder of the shared sample files, or empty when it is not there.
inline std::string SamplesDir(const std::string& sub) {
  const char* dir = std::getenv("QIR_SAMPLES_DIR");
  if (!dir || !std::filesystem::is_directory(std::string(dir) + "/" + sub)) return {};
  return std::string(dir) + "/" + sub + "/";
}

}  // namespace qir::test
