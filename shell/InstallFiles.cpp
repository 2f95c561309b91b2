/*
 * Opens, locks and reads the PROGRAM and DATA installation files, turns their fixed-width text
 * fields into parsed run-time copies, and pushes selected values into the shared run state. Each
 * open routine first empties its global file pointer and builds a new file object. It moves that
 * object into the global only after the lock and the read succeed, so an empty pointer means the
 * file is closed. The close routines test the same pointer before writing, unlocking and closing.
 * The PROGRAM record's number is remembered from the open so that a write-back lands on the same
 * record.
 */
#include "shell/InstallFiles.h"

#include <filesystem>
#include <string>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"

namespace qir {

namespace {

constexpr std::string_view kNoStart = "Program nelze spustit.";
constexpr std::int32_t kDataRecNo = 1;
constexpr std::size_t kDataDirMax = 79;

std::int32_t gProgramRecNo = 0;  // the number of the PROGRAM record read

// One-based substring as the record texts use it: Part("abcdef", 5, 4) gives "ef", and a start
// past the end gives an empty view.
std::string_view Part(std::string_view s, std::size_t from1, std::size_t count) {
  if (from1 > s.size()) return {};
  return s.substr(from1 - 1, count);
}

// Leading spaces skipped; the digits up to the first other character.
std::uint16_t DigitsAfterSpaces(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::uint32_t n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
    n = (n * 10 + static_cast<std::uint32_t>(s[i] - '0')) % 65536;
  return static_cast<std::uint16_t>(n);
}

bool IsDirectory(std::string_view dir) {
  std::error_code ec;
  return std::filesystem::is_directory(NativePath(dir), ec);
}

std::string_view DataTail(std::uint8_t extendedLogin) {
  return extendedLogin == 0 ? kNoStart : "Přihlášení cesty a následnou funkci nelze provést."_w;
}

constexpr std::string_view kAdminModule = "\"SPRÁVCE SYSTÉMU\"."_w;

// Reads the first record in record-number order, or with a station number,
// the first whose CisloStanice is that number.
bool ReadStationRecord(tSoubor& file, TProgramInstallRecord& record, std::uint16_t station, bool byStation,
                       std::int32_t& recNo) {
  // The record is blanked before the search and after each mismatch, so a failed search leaves it
  // empty; recNo keeps the number of the last record visited.
  record = TProgramInstallRecord{};
  file.ClearKey(0);
  Str key;
  // Key 0 is walked from its start after ClearKey, so records come in key order; a failed GetRec
  // ends the search with false.
  while (file.NextKey(0, recNo, key)) {
    if (!file.GetRec(recNo, &record)) return false;
    if (!byStation || record.CisloStanice == station) return true;
    record = TProgramInstallRecord{};
  }
  return false;
}

}  // namespace

bool OpenProgramInstallFile(TProgramInstallRecord& record, std::uint16_t station) {
  // Emptying the global first keeps a failed open from leaving an earlier file in place.
  ProgramInstallFile.reset();
  const Str dir = GetProgramDir();
  const Str name = ProgramInstallFileName();

  // The file's attributes stay as the administrator set them: the file is
  // shared by every program of the installation.
  auto file = std::make_unique<tProgramInstallFile>();
  if (!file->InitInDir(dir, 1, 2)) {
    // ErrorNumber 0 after a failed InitInDir is reported as a missing file, any other number as a
    // file that cannot be opened.
    if (file->ErrorNumber == 0) {
      ShowErrorMessage(
          MessageLines({"Neexistuje PROGRAMOVY instalacni soubor", "(" + dir + name + ").", "", kNoStart}));
    } else {
      ShowErrorMessage(
          MessageLines({"Nelze otevrit PROGRAMOVY instalacni soubor", "(" + name + ").", "", kNoStart}));
    }
    return false;
  }
  if (!file->ReadLock(2)) {
    ShowErrorMessage("Nelze zamknout PROGRAMOVÝ instalační soubor ("_w + name + "). Program nelze spustit.");
    return false;
  }

  std::int32_t recNo = 0;
  // The first record in key order is read without a station filter; its Prodejce decides whether a
  // station record is needed.
  if (!ReadStationRecord(*file, record, 0, false, recNo)) {
    ShowErrorMessage(MessageLines(
        {"Nebyl nalezen jediný platný záznam PROGRAMOVÉHO instalačního souboru."_w, "Program končí."_w}));
    return false;
  }
  // Prodejce 90 or more needs the station number from the command line and replaces the first
  // record by the first one carrying that CisloStanice.
  if (record.Prodejce >= 90) {
    if (station == 0) {
      ShowErrorMessage(
          MessageLines({"U multiverze musí být zadán druhý parametr - číslo stanice zákaznika multiverze."_w,
                        "Program končí - nutno spustit znovu."_w}));
      return false;
    }
    if (!ReadStationRecord(*file, record, station, true, recNo)) {
      ShowErrorMessage(
          MessageLines({"Dříve vybraný zákaznik neexistuje."_w, "Program končí - nutno spustit znovu."_w}));
      return false;
    }
  }
  InstallPageLengthPortrait = record.MaxFPMRadekPortrait;
  InstallPageLengthLandscape = record.MaxFPMRadekLandScape;
  // Set only on success; CloseProgramInstallFile rewrites the record at this number.
  gProgramRecNo = recNo;
  ProgramInstallFile = std::move(file);
  return true;
}

void CloseProgramInstallFile(const TProgramInstallRecord& record, bool writeBack) {
  if (!ProgramInstallFile) return;
  // Without a record number from a successful open there is nothing to rewrite, so only the unlock
  // and close run.
  if (writeBack && gProgramRecNo != 0) WriteProgramInstallRecord(*ProgramInstallFile, record, gProgramRecNo);
  ProgramInstallFile->UnLock();
  ProgramInstallFile->Done();
  ProgramInstallFile.reset();
}

bool OpenDataInstallFile(TDataInstallRecord& record, std::string_view directory, std::uint8_t extendedLogin) {
  DataInstallFile.reset();
  const std::string_view tail = DataTail(extendedLogin);
  if (directory.size() > kDataDirMax) {
    // A longer path cannot be stored or cut without naming another directory.
    ShowErrorMessage(MessageLines({"Cesta k DATOVÉMU instalačnímu souboru je delší než 79 znaků"_w,
                                   "[" + std::string(directory) + "].", tail}));
    return false;
  }
  const Str full = Str(directory) + DataInstallFileName();
  // The directory is checked before the file so that a missing path gets its own message, expanded
  // by ExpandOrProgramPath.
  if (!IsDirectory(directory)) {
    ShowErrorMessage(MessageLines({"Neexistuje adresář ["_w + ExpandOrProgramPath(directory) + "].", tail}));
    return false;
  }
  auto file = std::make_unique<tDataInstallFile>();
  if (!file->InitInDir(directory, 1, 2)) {
    if (file->ErrorNumber == 0) {
      ShowErrorMessage(MessageLines({"Neexistuje DATOVÝ instalační soubor"_w, "(" + full + ").", "", tail,
                                     "Pro vytvoření nutno použít modul "_w, kAdminModule}));
    } else {
      ShowErrorMessage(MessageLines({"Nelze otevřít DATOVÝ instalační soubor"_w, "(" + full + ").", "", tail,
                                     "Pro opravu nutno použít modul "_w, kAdminModule}));
    }
    return false;
  }
  if (!file->Lock(2)) {
    ShowErrorMessage(MessageLines(
        {"Nelze zamknout DATOVÝ instalační soubor ("_w + full + "). ", "", tail, "Program končí."_w}));
    return false;
  }
  record = TDataInstallRecord{};
  // The DATA file holds one record, always read at number kDataRecNo.
  if (!file->GetRec(kDataRecNo, &record)) return false;
  DataInstallFile = std::move(file);
  return true;
}

void CloseDataInstallFile(const TDataInstallRecord& record, bool writeBack) {
  if (!DataInstallFile) return;
  // The record is written while the lock is still held, so the write and the release stay inside
  // the same locked section.
  if (writeBack) WriteDataInstallRecord(*DataInstallFile, record);
  DataInstallFile->UnLock();
  DataInstallFile->Done();
  DataInstallFile.reset();
}

bool ReopenDataInstallFile(TDataInstallRecord& record, std::string_view directory) {
  DataInstallFile.reset();
  const std::string_view second = "Při dalším spuštění programu se mohou objevit problémy."_w;
  const Str full = Str(directory) + DataInstallFileName();
  // At log-out an over-long path is reported the same way as a missing directory, and each failure
  // here only shows an error while the caller gets false.
  if (directory.size() > kDataDirMax || !IsDirectory(directory)) {
    Ui().ShowMessage(MessageKind::Error, "Z neznámých důvodů neexistuje adresář ["_w + Str(directory) + "]. ",
                     second);
    return false;
  }
  auto file = std::make_unique<tDataInstallFile>();
  if (!file->InitInDir(directory, 1, 0)) {
    if (file->ErrorNumber == 0) {
      Ui().ShowMessage(MessageKind::Error,
                       "DATOVÝ instalační soubor z neznámých důvodů neexistuje ("_w + full + ").", second);
    } else {
      Ui().ShowMessage(MessageKind::Error,
                       "DATOVÝ instalační soubor je z neznámých důvodů nečitelný ("_w + full + ").", second);
    }
    return false;
  }
  if (!file->Lock(0)) return false;
  record = TDataInstallRecord{};
  if (!file->GetRec(kDataRecNo, &record)) return false;
  DataInstallFile = std::move(file);
  return true;
}

std::int32_t DateTextToLong(std::string_view date) {
  if (TrimStr(date).empty()) return 0;
  // Year (positions 7 to 10), month (4 to 5) and day (1 to 2) are joined and spaces become zeros:
  // "15.11.2023" gives "2023" + "11" + "15", that is 20231115.
  std::string digits;
  digits += Part(date, 7, 4);
  digits += Part(date, 4, 2);
  digits += Part(date, 1, 2);
  for (char& c : digits)
    if (c == ' ') c = '0';
  std::int32_t value = 0;
  return StrToIntExact(digits, value) ? value : 0;
}

void CopyProgramRecordToRuntime(const TProgramInstallRecord& record, tProgramRuntimeRecord& runtime) {
  // The runtime copy is reset first, so rows with an empty text stay zero.
  runtime = tProgramRuntimeRecord{};
  runtime.Record = record;
  for (int k = 0; k < kVatRateRowCount; ++k) {
    const std::string_view text = record.DPH_Sazby[k];
    if (text.empty()) continue;
    VatRateTableRow& row = runtime.VatRates[k];
    // Each row text is fixed width: the from-date in 1 to 10, the to-date in 11 to 20, and three
    // 5-character rates starting at 21, 26 and 31.
    row.From = DateTextToLong(Part(text, 1, 10));
    row.To = DateTextToLong(Part(text, 11, 10));
    for (int r = 0; r < 3; ++r) row.Rates[r] = StrToRealVal(Part(text, 21 + 5 * r, 5));
  }
}

void CopyDataRecordToRuntime(const TDataInstallRecord& record, tDataRuntimeRecord& runtime) {
  // Resetting the runtime record also leaves PapPartnerFlags at zero; they are not filled here.
  runtime = tDataRuntimeRecord{};
  runtime.Record = record;
  const std::string_view codes = record.KodyOperaci_for_file;
  if (!codes.empty()) {
    for (std::size_t g = 0; g < 4; ++g)
      for (std::size_t c = 0; c < 6; ++c) runtime.OperationCodes[g][c] = Part(codes, 30 * g + 5 * c + 1, 3);
  }
  const std::string_view offBalance = record.PO_povinne_podrozvahy_F10;
  if (!offBalance.empty()) {
    runtime.OffBalanceCode = Part(offBalance, 1, 3);
    // The code sits in 1 to 3, then two 3-character numbers at 4 and 7, read with leading spaces
    // skipped.
    runtime.OffBalanceNumbers[0] = DigitsAfterSpaces(Part(offBalance, 4, 3));
    runtime.OffBalanceNumbers[1] = DigitsAfterSpaces(Part(offBalance, 7, 3));
  }
}

void FillRunStateFromProgram(const tProgramRuntimeRecord& runtime) {
  // The whole parsed VAT table and every fiscal-year definition are replaced, not merged.
  VatRateTable = runtime.VatRates;
  for (int i = 0; i < kFiscalYearDefCount; ++i) {
    const tFiscalYearInstallBlock& b = runtime.Record.OBD[i];
    FiscalYearDef[i] = tFiscalYearDef{b.Cesta, b.PocMes, b.PocRok, b.KoncMes, b.KoncRok};
  }
  // The currency sign is stored as a collation key of 3 characters.
  NationalCurrencyCode = CollationKey(runtime.Record.ZnakMeny, 3);
  CodeListDataPath = runtime.Record.CA_C_Cesta;
  WarehouseDataPath = runtime.Record.CA_M_Cesta;
}

void FillRunStateFromData(const tDataRuntimeRecord& runtime) {
  const TDataInstallRecord& r = runtime.Record;
  // Only these fields reach the shared DataInstallRecord, and the rest of the DATA record stays in
  // the runtime copy. ZaokrouhleniDPH goes to VatDecimals and Strediska_v_UcDok to
  // CostCentresUsed.
  DataInstallRecord.SKLAD_CenaMJ_PocetDM = r.SKLAD_CenaMJ_PocetDM;
  DataInstallRecord.PlatceDPH = r.PlatceDPH;
  DataInstallRecord.CharakterFirmy = r.CharakterFirmy;
  DataInstallRecord.PAP = r.PAP;
  DataInstallRecord.VatDecimals = r.ZaokrouhleniDPH;
  DataInstallRecord.CostCentresUsed = r.Strediska_v_UcDok;
  DataInstallRecord.UCTO_CiziRec_UcRozvrhu = r.UCTO_CiziRec_UcRozvrhu;
  DataInstallRecord.PosledniUzavrenyRok = r.PosledniUzavrenyRok;
  DataInstallRecord.PosledniUzavrenyMesic = r.PosledniUzavrenyMesic;
  DataInstallRecord.SKLAD_CarovyKod = r.SKLAD_CarovyKod;
  // Both arrays are copied element by element up to the size of the shared record's array.
  for (std::size_t i = 0; i < DataInstallRecord.ZL_Ucet_DalsiUcEvidence.size(); ++i)
    DataInstallRecord.ZL_Ucet_DalsiUcEvidence[i] = r.ZL_Ucet_DalsiUcEvidence[i];
  for (std::size_t i = 0; i < DataInstallRecord.ZL_PopisDoplnkovychUdaju.size(); ++i)
    DataInstallRecord.ZL_PopisDoplnkovychUdaju[i] = r.ZL_PopisDoplnkovychUdaju[i];
}

bool WriteProgramInstallRecord(tSoubor& file, const TProgramInstallRecord& record, std::int32_t& recNo) {
  return file.PutRec(recNo, &record);
}

bool WriteUserInstallRecord(tSoubor& file, const TUserInstallRecord& record, std::int32_t& recNo) {
  return file.PutRec(recNo, &record);
}

bool WriteDataInstallRecord(tSoubor& file, const TDataInstallRecord& record) {
  // The DATA record is always rewritten at kDataRecNo, the number it is read from.
  std::int32_t recNo = kDataRecNo;
  return file.PutRec(recNo, &record);
}

}  // namespace qir
