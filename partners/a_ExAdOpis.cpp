/*
 * Prints external addresses through a report template. Each address is looked up in the book by
 * its classification and copied into the job's work table, which the runner then hands to the
 * report library together with the template. The runner is a replaceable function kept in a
 * function-local static; when it is empty, the job's own Run is used. Each job needs Prepare
 * before AddAddress, and Close then Done at the end, which both print functions do on every path.
 */
#include "partners/a_ExAdOpis.h"

#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/AddressRecs.h"
#include "shell/InstallFiles.h"
#include "ui/Progress.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

constexpr std::uint16_t kCodeIndex = 3;
constexpr std::string_view kCaption = "Opis externích adres"_w;

tExternalAddressJobRunner& Runner() {
  static tExternalAddressJobRunner runner;
  return runner;
}

bool RunJob(TExternalAddressPrintJob& job, std::string_view templateName) {
  const Str path = ExternalAddressTemplatePath(templateName);
  // An empty std::function tests false, so without an installed runner the job runs itself.
  if (Runner()) return Runner()(job, path, kCaption);
  return job.Run(path, kCaption, "");
}

}  // namespace

void ExternalAddressPrintKey(const void* record, Str& key) {
  key = CollationKey(static_cast<const tVetaExtAdresa*>(record)->MATCH_CODE, 10);
}

void DescribeExternalAddressPrintFields(std::string_view, tSoubor& file) {
  DescribeExternalAddressFields("EA", file);
}

tExternalAddressJobRunner SetExternalAddressJobRunner(tExternalAddressJobRunner runner) {
  // The previous runner is moved out before the new one goes in, so a caller can restore it with
  // the return value.
  tExternalAddressJobRunner previous = std::move(Runner());
  Runner() = std::move(runner);
  return previous;
}

Str ExternalAddressTemplatePath(std::string_view templateName) {
  return Str(ProgramInstallRecord.CA_T_Cesta) + TrimStr(templateName);
}

TExternalAddressPrintJob::TExternalAddressPrintJob(tExtAdresy* file) : File(file), OwnFile(file == nullptr) {
  Init();
}

TExternalAddressPrintJob::~TExternalAddressPrintJob() { Close(); }

bool TExternalAddressPrintJob::Prepare() {
  if (!CreateJobWorkFile(*this, "", static_cast<std::int32_t>(sizeof(tVetaExtAdresa)),
                         DescribeExternalAddressPrintFields, ExternalAddressPrintKey, 10))
    return false;
  LinesFile->Description = "Pomocný soubor"_w;
  if (!File) {
    own_ = std::make_unique<tExtAdresy>();
    // A refused path or a failed open closes and drops the object, so the job never keeps a
    // half-open book.
    if (!own_->PathRefused) own_->Init(2, 0);
    if (own_->PathRefused || !own_->Ok) {
      own_->Done();
      own_.reset();
      return false;
    }
    File = own_.get();
    OwnFile = true;
  }
  return File != nullptr;
}

void TExternalAddressPrintJob::AddAddress(std::string_view key) {
  if (!File || !LinesFile) return;
  std::int32_t recNo = 0;
  File->ClearKey(kCodeIndex);
  tExtAddress address;
  // A missing address only gets the message; the walk of a selection goes on with the next key.
  if (File->FindKey(kCodeIndex, recNo, key) && File->ReadAddress(recNo, address)) {
    LinesFile->AddRecord(&address.Veta);
    return;
  }
  ShowInfoMessage("Externí adresa "_w + TrimRightStr(key) + " neexistuje.");
}

void TExternalAddressPrintJob::Close() {
  if (!OwnFile || !own_) return;
  own_->Done();
  own_.reset();
  File = nullptr;
}

void PrintExternalAddressReport(std::string_view code, std::string_view templateName, tExtAdresy* file) {
  TExternalAddressPrintJob job(file);
  if (job.Prepare()) {
    tVetaExtAdresa probe{};
    // The probe carries only the first ten characters of the code, so BuildKey gives the same key
    // form as the book's key 3.
    probe.MATCH_CODE = code.substr(0, 10);
    job.AddAddress(job.File->BuildKey(kCodeIndex, &probe));
    if (job.LinesFile) RunJob(job, templateName);
  }
  job.Close();
  job.Done();
}

void PrintExternalAddressesReport(tSoubor* selection, tExtAdresy* file, TProgressBarPanel* progress,
                                  std::string_view templateName) {
  if (!selection) return;
  const std::int32_t count = selection->UsedRecs();
  if (count <= 0) return;
  TExternalAddressPrintJob job(file);
  if (job.Prepare()) {
    if (progress) progress->SetMax(count);
    selection->ClearKey(1);
    std::int32_t recNo = 0;
    Str key;
    while (selection->NextKey(1, recNo, key)) {
      TSelectionRec s;
      // An unreadable selection record is skipped without a progress step.
      if (!selection->GetRec(recNo, &s)) continue;
      if (progress) progress->Step();
      job.AddAddress(s.KlicSel);
    }
    if (job.LinesFile) RunJob(job, templateName);
  }
  job.Close();
  job.Done();
}

}  // namespace qir
