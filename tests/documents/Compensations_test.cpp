// Compensation proposals: the check of an invoice against the proposals, the
// deletion of a proposal (with the lock question), the list's lines and the
// choice of a proposal in the list window.
#include "documents/Compensations.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QListWidget>
#include <QPixmap>
#include <memory>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "documents/AcctDocPrint.h"
#include "reports/PrintJob.h"
#include "tests/documents/AcctDocWorld.h"
#include "tests/support/TestProgram.h"
#include "tests/support_gui/GuiScript.h"
#include "ui/QtText.h"
#include "ui/Screen.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

using test::tGuiScript;

QIR_FILE_ENVIRONMENT(new test::tTempWorld("/tmp/qir-compensations-XXXXXX"));

// Builds a proposal identifier in the "Komp" series; with the default month 3, number 4 reads as
// "03/2024 Komp/00004" in the texts the tests compare.
str15 ProposalIdent(int number, int month = 3) { return test::DocIdentOf(number, month, "Komp"); }

// Adds the compensation header and line files to the accounting-document world for each test, with
// helpers that write records straight into them so each test can build the exact proposals it
// checks.
class Compensations : public test::tAcctDocWorld {
 protected:
  void SetUp() override {
    tAcctDocWorld::SetUp();
    // The list window is laid out for this screen size, and TearDown resets it so later tests
    // start without one.
    SetScreenSize({1024, 768});
    // If the files cannot be opened, the test stops here instead of running against empty handles.
    ASSERT_TRUE(OpenCompensationFiles(headers, lines, false));
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: the files close first, then the screen is reset, then the
    // base world is torn down.
    CloseCompensationFiles(headers, lines);
    SetScreenSize({});
    tAcctDocWorld::TearDown();
  }

  // The order field is always "FIRMA1", which is the match code the print test gives its partner
  // address, so every header written here belongs to that partner.
  void AddHeader(const str15& ident, const char* name, double md = 0, double dal = 0,
                 const char* currency = "") {
    TAcctDocHeaderRec h{};
    h.IDENTIFIKACE = ident;
    h.DATUM = " 5. 3.2024";
    h.POZNAMKA = FromUtf8(name);
    h.ZAKAZKA = "FIRMA1";
    h.CELKEM_MD = md;
    h.CELKEM_DAL = dal;
    h.MENA = currency;
    h.VYSTAVIL = "Novák"_w;
    ASSERT_TRUE(headers->AddRecord(&h));
  }
  // The invoice goes into KLICVSTUPU, which is the field the invoice check and the deletion find
  // lines by; VS1 is fixed for every line.
  void AddLine(const str15& ident, int row, std::string_view invoice, double md, double dal,
               const char* currency = "") {
    TAcctDocLineRec l{};
    l.IDENTIFIKACE = ident;
    l.RADEK = row;
    l.KLICVSTUPU = invoice;
    l.MA_DATI = md;
    l.DAL = dal;
    l.MENA = currency;
    l.VS1 = "2024001";
    ASSERT_TRUE(lines->AddRecord(&l));
  }
  std::vector<std::string> Decisions() const {
    std::vector<std::string> out;
    for (const std::string& entry : ui.log)
      if (entry.rfind("ROZHODNUTÍ", 0) == 0 || entry.rfind("INFORMACE", 0) == 0) out.push_back(entry);
    return out;
  }
  std::int32_t Count(tSoubor& file) { return file.UsedRecs(); }

  tCompensationHeaders headers;
  tCompensationLines lines;
};

// Invoice 7 of month 2 in series "0101", shown as "02/2024 0101/00007" in the messages.
const str15 kInvoice = test::DocIdentOf(7, 2, "0101");

TEST_F(Compensations, UseTextNamesInvoiceProposalLineAndSide) {
  struct tRow {
    const char* name;
    double md, dal;
    const char* currency;
    const char* tail;
  } rows[] = {
      {"claim", 100, 350.5, "", "pohledávka 250,50 CZK"},
      {"liability", 1200, 200, "EUR", "závazek 1.000,00 EUR"},
      {"equal sides are a zero liability", 80, 80, "", "závazek 0,00 CZK"},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    TAcctDocLineRec l{};
    l.IDENTIFIKACE = ProposalIdent(4);
    l.RADEK = 2;
    l.MA_DATI = row.md;
    l.DAL = row.dal;
    l.MENA = row.currency;
    // The partner name and the variable symbol are passed in separately and appear on their own
    // message lines; the proposal line number follows "řádek" without a space.
    const std::string text = ToUtf8(CompensationUseText(l, kInvoice.view(), "Odběratel s.r.o."_w, "2024007"));
    // A single break starts a new message line and a double break leaves a blank one.
    const char br = kMessageLineBreak;
    EXPECT_EQ(text, std::string("Vámi vybraná faktura 02/2024 0101/00007 VS 2024007") + br +
                        "Odběratel s.r.o." + br + br + "již byla použita v návrhu kompenzace a to " + br +
                        "03/2024 Komp/00004, řádek2" + br + br + row.tail);
  }
}

TEST_F(Compensations, InvoiceInTwoProposalsSearchOnShowsTheSecond) {
  AddLine(ProposalIdent(1), 1, kInvoice.view(), 0, 500);
  AddLine(ProposalIdent(2), 3, kInvoice.view(), 500, 0);
  // This line names a different invoice, so it must never show up in the questions below.
  AddLine(ProposalIdent(3), 1, test::DocIdentOf(8, 2, "0101").view(), 0, 10);  // another invoice

  struct tRow {
    const char* name;
    std::vector<int> answers;
    bool leftOut;
    std::size_t shown;
  } rows[] = {
      {"search on, then leave the invoice out", {1, 2}, true, 2},
      {"search on past the last proposal pays", {1, 1}, false, 2},
      {"Esc pays at once", {0}, false, 1},
      {"write the payment", {3}, false, 1},
      {"the default leaves it out", {}, true, 1},
  };
  for (const tRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The log and the answer queue are reset for each row so one row's windows do not count toward
    // the next.
    ui.log.clear();
    ui.decisions.assign(row.answers.begin(), row.answers.end());
    EXPECT_EQ(CheckInvoiceInCompensations(*lines, kInvoice.view(), "CZK", "Firma"_w, "2024007", false),
              row.leftOut);
    const auto shown = Decisions();
    ASSERT_EQ(shown.size(), row.shown);
    // The first window is always about proposal 1 row 1, and a second window is always about
    // proposal 2 row 3.
    EXPECT_NE(shown[0].find("03/2024 Komp/00001, řádek1"), std::string::npos) << shown[0];
    if (row.shown > 1) EXPECT_NE(shown[1].find("03/2024 Komp/00002, řádek3"), std::string::npos) << shown[1];
  }
}

TEST_F(Compensations, OnlyProposalLinesInTheInvoiceCurrencyCount) {
  AddLine(ProposalIdent(1), 1, kInvoice.view(), 0, 500, "EUR");
  // A blank currency counts as the invoice's empty currency: with "" asked for, only this line
  // matches, and its amount is shown as CZK.
  AddLine(ProposalIdent(2), 1, kInvoice.view(), 0, 700, "   ");
  ui.decisions = {2};
  EXPECT_TRUE(CheckInvoiceInCompensations(*lines, kInvoice.view(), "", "Firma", "1", false));
  auto shown = Decisions();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("Komp/00002"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("pohledávka 700,00 CZK"), std::string::npos);

  ui.log.clear();
  // No line is in USD, so no window opens and the invoice is not left out.
  EXPECT_FALSE(CheckInvoiceInCompensations(*lines, kInvoice.view(), "USD", "Firma", "1", false));
  EXPECT_TRUE(Decisions().empty());
}

TEST_F(Compensations, InformOnlyShowsEveryProposalAndPays) {
  AddLine(ProposalIdent(1), 1, kInvoice.view(), 0, 500);
  AddLine(ProposalIdent(2), 1, kInvoice.view(), 0, 600);
  // With the inform flag set, each matching proposal is shown as information without a question,
  // and the result is that the invoice is paid.
  EXPECT_FALSE(CheckInvoiceInCompensations(*lines, kInvoice.view(), "CZK", "Firma", "1", true));
  const auto shown = Decisions();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].rfind("INFORMACE", 0), 0u);
  EXPECT_NE(shown[1].find("pohledávka 600,00"), std::string::npos);
}

TEST_F(Compensations, DeleteRemovesHeaderAndLinesOfOneProposalOnly) {
  AddHeader(ProposalIdent(1), "A");
  AddHeader(ProposalIdent(2), "B");
  for (int r = 1; r <= 3; ++r) AddLine(ProposalIdent(1), r, kInvoice.view(), 0, r);
  AddLine(ProposalIdent(2), 1, kInvoice.view(), 0, 9);
  // Only proposal 1 is deleted, so proposal 2 keeps its header and its single line.
  EXPECT_TRUE(DeleteCompensationProposal(ProposalIdent(1).view(), false, headers, lines));
  EXPECT_EQ(Count(*headers), 1);
  EXPECT_EQ(Count(*lines), 1);
  TAcctDocLineRec left{};
  std::int32_t recNo = 0;
  Str key;
  // ClearKey resets the key-1 cursor so NextKey returns the first remaining line.
  lines->ClearKey(1);
  ASSERT_TRUE(lines->NextKey(1, recNo, key));
  ASSERT_TRUE(lines->GetRec(recNo, &left));
  EXPECT_EQ(left.IDENTIFIKACE, ProposalIdent(2));
}

TEST_F(Compensations, DeleteWithoutHeaderStillDeletesLinesAndOpensItsOwnFiles) {
  AddLine(ProposalIdent(5), 1, kInvoice.view(), 0, 1);
  AddLine(ProposalIdent(5), 2, kInvoice.view(), 0, 2);
  tCompensationHeaders noHeaders;
  tCompensationLines noLines;
  // With empty handles and true, the deletion opens its own files and closes them again, leaving
  // the handles empty. The lines are deleted even though no header exists.
  EXPECT_TRUE(DeleteCompensationProposal(ProposalIdent(5).view(), true, noHeaders, noLines));
  EXPECT_FALSE(noHeaders);
  EXPECT_FALSE(noLines);
  EXPECT_EQ(Count(*lines), 0);
}

TEST_F(Compensations, RefusedLockAsksAndKonecKeepsTheProposal) {
  AddHeader(ProposalIdent(1), "A");
  AddLine(ProposalIdent(1), 1, kInvoice.view(), 0, 1);
  TCompensationLineFile other;
  ASSERT_TRUE(other.Init(2, 1));
  // A second line-file object holds the lock, so the deletion's own lock attempt is refused and it
  // asks what to do.
  ASSERT_TRUE(other.Lock(1));
  {
    tGuiScript script;
    script.Expect("ROZHODNĚTE O DALŠÍM POSTUPU")
        .Expect("Před zrušením návrhu kompenzace je nutné uzamčít všechny potřebné soubory.")
        .Expect("Soubor řádků kompenzací")
        .Inspect([](QDialog& d) {
          EXPECT_TRUE(QPixmap(d.grab()).save(QStringLiteral("/tmp/d07print-lockquestion.png")));
        })
        .Click("Konec");
    EXPECT_FALSE(DeleteCompensationProposal(ProposalIdent(1).view(), true, headers, lines));
    // Zero pending steps means every scripted window was shown and answered.
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(Count(*headers), 1);
  EXPECT_EQ(Count(*lines), 1);
  // No lock of the refused attempt stays behind.
  TCompensationHeaderFile third;
  ASSERT_TRUE(third.Init(2, 1));
  // A new header object can lock at once, so the refused attempt did not keep the header lock it
  // may have taken.
  EXPECT_TRUE(third.Lock(1));
  third.UnLock();
  third.Done();
  other.UnLock();
  other.Done();
  // Once the other object releases its lock, the same deletion succeeds and empties both files.
  EXPECT_TRUE(DeleteCompensationProposal(ProposalIdent(1).view(), true, headers, lines));
  EXPECT_EQ(Count(*headers), 0);
  EXPECT_EQ(Count(*lines), 0);
}

TEST_F(Compensations, ListLinesShowDomesticAndForeignProposals) {
  // Domestic amounts are labelled with this code.
  NationalCurrencyCode = "CZK";
  const Str heading = CompensationListHeading();
  EXPECT_EQ(heading.view().substr(0, 20), " Identifikace       ");
  TAcctDocHeaderRec h{};
  h.IDENTIFIKACE = ProposalIdent(12);
  h.DATUM = " 5. 3.2024";
  h.POZNAMKA = "Firma";
  h.ZAKAZKA = "F1";
  h.CELKEM_MD = 1234.5;
  h.VYSTAVIL = "Jan";
  const Str domestic = CompensationListLine(h);
  // Column layout: identifier, date, name padded to 30, order, debit total with the domestic code,
  // an 18-space empty foreign column, then the issuer.
  const std::string expectStart = " 03/2024 Komp/00012  5. 3.2024 " +
                                  std::string(ToUtf8(PadRight("Firma", 30))) +
                                  " F1               1.234,50 CZK " + std::string(18, ' ') + " Jan";
  EXPECT_EQ(ToUtf8(domestic).substr(0, expectStart.size()), expectStart);
  h.MENA = "eur";
  h.CELKEM_DAL = 50;
  const std::string foreign = ToUtf8(CompensationListLine(h));
  // The credit total is shown with the currency exactly as stored, lowercase included.
  EXPECT_NE(foreign.find("1.234,50 CZK          50,00 eur Jan"), std::string::npos) << foreign;
  // A foreign currency without an amount shows the empty column.
  h.CELKEM_DAL = 0;
  // With a zero credit total the currency is ignored and the line equals the domestic one.
  EXPECT_EQ(CompensationListLine(h), domestic);
}

TEST_F(Compensations, ListChoosesTheRowUnderTheCursor) {
  AddHeader(ProposalIdent(1), "Alfa", 100);
  AddHeader(ProposalIdent(2), "Beta", 200, 8, "EUR");
  str15 chosen;
  {
    tGuiScript script;
    script.Expect(" Návrhy kompenzací")
        .Inspect([](QDialog& d) {
          auto* list = d.findChild<QListWidget*>();
          ASSERT_NE(list, nullptr);
          EXPECT_GE(list->count(), 2);
          EXPECT_TRUE(QPixmap(d.grab()).save(QStringLiteral("/tmp/d07print-proposals.png")));
        })
        .Key(Qt::Key_Down)
        .Key(Qt::Key_Return);
    EXPECT_TRUE(ChooseCompensationProposal(headers.get(), lines.get(), chosen));
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(chosen, ProposalIdent(2));

  tGuiScript script;
  script.Expect(" Návrhy kompenzací").Key(Qt::Key_Escape);
  // With null files the window still opens. Escape returns false and clears the chosen identifier.
  EXPECT_FALSE(ChooseCompensationProposal(nullptr, nullptr, chosen));
  EXPECT_TRUE(chosen.empty());
}

TEST_F(Compensations, PrintTableTakesThePartnerOfTheClassification) {
  {
    tExtAdresy addresses;
    ASSERT_TRUE(addresses.Init(2, 0));
    tVetaExtAdresa a{};
    a.MATCH_CODE = "FIRMA1";
    a.ICO = "12345678";
    // The partner is found through MATCH_CODE "FIRMA1", the order stored by AddHeader.
    a.NAZ_FIRM[0] = "Partner s.r.o.";
    a.MESTO_FIRM = "Plzeň"_w;
    ASSERT_TRUE(addresses.AddRecord(&a));
    addresses.Done();
  }
  AddHeader(ProposalIdent(1), "Partner", 300);
  AddLine(ProposalIdent(1), 1, kInvoice.view(), 0, 300);
  AddLine(ProposalIdent(1), 2, test::DocIdentOf(8, 2, "0101").view(), 300, 0);
  AddLine(ProposalIdent(2), 1, kInvoice.view(), 0, 1);  // another proposal
  std::vector<std::string> runs;
  std::vector<tVetaOpisUD_Dunel> rows;
  const tAcctDocJobRunner previous =
      SetAcctDocJobRunner([&](TPrintJob& job, std::string_view path, std::string_view caption) {
        runs.push_back(ToUtf8(caption) + " | " + ToUtf8(path));
        job.LinesFile->ClearKey(1);
        std::int32_t recNo = 0;
        Str key;
        while (job.LinesFile->NextKey(1, recNo, key)) {
          auto r = std::make_unique<tVetaOpisUD_Dunel>();
          EXPECT_TRUE(job.LinesFile->GetRec(recNo, r.get()));
          rows.push_back(*r);
        }
        return true;
      });
  // The template path is this install path followed by the template name.
  ProgramInstallRecord.CA_T_Cesta = "/tpl/";
  Str table;
  // Mode 3 prints through the template and leaves the table name empty. Only proposal 1's two
  // lines reach the job, each carrying the partner's name, city and ICO.
  EXPECT_TRUE(PrintCompensationWithTemplate(ProposalIdent(1).view(), 3, "KOMP.PTS", headers.get(),
                                            lines.get(), nullptr, table));
  SetAcctDocJobRunner(previous);
  EXPECT_TRUE(table.empty());
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0], "Opis kompenzace | /tpl/KOMP.PTS");
  ASSERT_EQ(rows.size(), 2u);
  for (const tVetaOpisUD_Dunel& r : rows) {
    EXPECT_EQ(r.UH.IDENTIFIKACE, ProposalIdent(1));
    EXPECT_EQ(ToUtf8(r.UH.SUBJEKT_DD_NAZ_FIRM[0]), "Partner s.r.o.");
    EXPECT_EQ(ToUtf8(r.UH.SUBJEKT_DD_MESTO_FIRM), "Plzeň");
    EXPECT_EQ(ToUtf8(r.EAICO), "12345678");
  }
  EXPECT_EQ(rows[1].UR.RADEK, 2);

  // Another mode leaves the table in a file of its own and prints nothing.
  runs.clear();
  // Mode 2 returns false, runs no print job and leaves the table in its own file, so the table
  // name is filled in.
  EXPECT_FALSE(PrintCompensationWithTemplate(ProposalIdent(1).view(), 2, "KOMP.PTS", nullptr, nullptr,
                                             nullptr, table));
  EXPECT_TRUE(runs.empty());
  EXPECT_FALSE(table.empty());
}

}  // namespace
}  // namespace qir
