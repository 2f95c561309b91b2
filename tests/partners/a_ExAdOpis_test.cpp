/*
 * Tests the printout of external addresses by swapping the print job runner for a recorder. The
 * recorder captures the template path, caption, work-table description, whether the EAMATCH_CODE
 * field is present, and the classifications in record order. Selections are built from
 * classifications in a chosen order. Addresses not in the book are reported as information lines
 * and left out, and an empty or null selection starts no job. TearDown restores the previous
 * runner and the installation record.
 */
#include "partners/a_ExAdOpis.h"

#include <gtest/gtest.h>

#include "base/Text.h"
#include "shell/InstallFiles.h"
#include "tests/partners/ExAdWorld.h"
#include "ui/SelectionFile.h"

namespace qir {
namespace {

using test::Address;

// What a run of the job received: the template, the caption and the work
// table's classifications in record order.
struct tRecordedRun {
  std::string templateName;
  std::string caption;
  std::vector<std::string> codes;
  std::string description;
  bool prefixed = false;
};

class ExAdPrintout : public test::tExAdWorld {
 protected:
  void SetUp() override {
    tExAdWorld::SetUp();
    // Template directory that the printout puts before the trimmed template name, giving
    // "/sablony/adresy.fr3" from "  adresy.fr3  ".
    ProgramInstallRecord.CA_T_Cesta = "/sablony/";
    previous_ = SetExternalAddressJobRunner(
        [this](TExternalAddressPrintJob& job, std::string_view templateName, std::string_view caption) {
          tRecordedRun run;
          run.templateName = ToUtf8(templateName);
          run.caption = ToUtf8(caption);
          run.description = ToUtf8(job.LinesFile->Description);
          for (const auto& f : job.LinesFile->Fields)
            if (f.Name == "EAMATCH_CODE") run.prefixed = true;
          // Work-table records are read from 1 to UsedRecs; a record GetRec cannot read is left
          // out of the codes.
          const std::int32_t count = job.LinesFile->UsedRecs();
          for (std::int32_t n = 1; n <= count; ++n) {
            tVetaExtAdresa r{};
            if (job.LinesFile->GetRec(n, &r)) run.codes.push_back(ToUtf8(r.MATCH_CODE));
          }
          runs.push_back(run);
          return true;
        });
  }
  void TearDown() override {
    SetExternalAddressJobRunner(previous_);
    ProgramInstallRecord = TProgramInstallRecord{};
    tExAdWorld::TearDown();
  }
  // A selection of the classifications in the order given.
  std::unique_ptr<TSelectionFile> Selection(const std::vector<const char*>& codes) {
    auto s = TSelectionFile::Create();
    std::int32_t order = 0;
    for (const char* code : codes) {
      TSelectionRec rec;
      rec.Poradi = ++order;
      rec.Hash = 1000 + order;
      // Each classification is stored as its collation key of width 10, which the printout uses to
      // find the address.
      rec.KlicSel = CollationKey(code, 10);
      EXPECT_TRUE(s->AddRecord(&rec));
    }
    return s;
  }
  std::vector<tRecordedRun> runs;
  tExternalAddressJobRunner previous_;
};

TEST_F(ExAdPrintout, SelectionReachesTheWorkTableInItsOrder) {
  Add(Address("A1", "Alfa"));
  Add(Address("B1", "Beta"));
  Add(Address("C1", "Gama"));
  // X9 is not in the book: it produces one information line and is skipped, while C1 and A1 keep
  // the selection's order.
  auto selection = Selection({"C1", "X9", "A1"});
  tExtAdresy file;
  file.Init(2, 0);
  PrintExternalAddressesReport(selection.get(), &file, nullptr, "  adresy.fr3  ");
  file.Done();
  selection->DeleteFile();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].codes, (std::vector<std::string>{"C1", "A1"}));
  EXPECT_EQ(runs[0].templateName, "/sablony/adresy.fr3");
  EXPECT_EQ(runs[0].caption, "Opis externích adres");
  EXPECT_EQ(runs[0].description, "Pomocný soubor");
  EXPECT_TRUE(runs[0].prefixed);
  EXPECT_EQ(ui.log, std::vector<std::string>{"INFORMACE: Externí adresa X9 neexistuje."});
}

TEST_F(ExAdPrintout, AllDeletedGivesOneInformationEachAndAnEmptyRun) {
  auto selection = Selection({"A1", "B1"});
  // With no address file given, both missing addresses are still reported and one run with an
  // empty work table takes place.
  PrintExternalAddressesReport(selection.get(), nullptr, nullptr, "adresy.fr3");
  selection->DeleteFile();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].codes.empty());
  EXPECT_EQ(ui.log, (std::vector<std::string>{"INFORMACE: Externí adresa A1 neexistuje.",
                                              "INFORMACE: Externí adresa B1 neexistuje."}));
}

TEST_F(ExAdPrintout, OneAddressAndNothingForAnEmptySelection) {
  Add(Address("A1", "Alfa"));
  // The lowercase classification finds A1 for the single-address printout.
  PrintExternalAddressReport("a1", "jedna.fr3", nullptr);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].codes, std::vector<std::string>{"A1"});
  EXPECT_EQ(runs[0].templateName, "/sablony/jedna.fr3");
  auto empty = Selection({});
  // An empty and a null selection each start no run, so the count stays at one.
  PrintExternalAddressesReport(empty.get(), nullptr, nullptr, "x");
  PrintExternalAddressesReport(nullptr, nullptr, nullptr, "x");
  empty->DeleteFile();
  EXPECT_EQ(runs.size(), 1u);
}

TEST_F(ExAdPrintout, TheListsFilteredAddressesInItsOrder) {
  tExtAddress a = Address("A1", "Zeta");
  tExtAddress b = Address("B1", "Alfa");
  tExtAddress c = Address("C1", "Beta");
  c.Veta.PLATNOST = 1;
  Add(a);
  Add(b);
  Add(c);
  tVyberExtAdresy list;
  ASSERT_TRUE(SetupExternalAddressList(list, "x", kExtAddressHeader, 17, "A"));
  // Validity filter 1 leaves out C1, whose PLATNOST is 1; the list sorts by name, so Alfa (B1)
  // precedes Zeta (A1).
  list.ValidityFilter = 1;
  auto selection = list.SelectFiltered();
  ASSERT_TRUE(selection);
  PrintExternalAddressesReport(selection.get(), list.AddressFile.get(), nullptr, "x");
  selection->DeleteFile();
  list.Done();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].codes, (std::vector<std::string>{"B1", "A1"})) << "by name, the invalid one left out";
}

}  // namespace
}  // namespace qir
