// A test document that hosts the accounting header and lines: the header
// object as it stands (no panel), the lines object with its row panels and
// totals, in a window of the accounting document's size, over the files of
// the accounting-document world.
#pragma once

#include <memory>

#include "codelists/CodeListFrame.h"
#include "codelists/a_Fi_DPH.h"
#include "documents/A_DokOkn.h"
#include "documents/AcctDocFiles.h"
#include "documents/AcctRow.h"
#include "documents/DocWindow.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"
#include "records/CodeListRecords.h"
#include "tests/documents/AcctDocWorld.h"
#include "ui/Screen.h"

namespace qir::test {

class tHostHeader : public TAcctDocHeader {
 public:
  // Builds no panel, so the header object exists without widgets of its own.
  void BuildPanel(TOknoDokladu&) override {}
};

class tAcctHostDocument : public TDocument {
 public:
  // Settings and flags are stored before Create because Create calls CreateLines, which reads
  // settings_. New returns null when Create fails, and sets the flags again with SetFlags after it
  // succeeds.
  static std::unique_ptr<tAcctHostDocument> New(tSoubor* headers, tSoubor* lines, const tAcctLineSettings& s,
                                                std::uint16_t flags = 0) {
    auto doc = std::make_unique<tAcctHostDocument>();
    doc->settings_ = s;
    doc->Flags = flags;
    if (!doc->Create(headers, lines, "", " Účetní doklad "_w)) return nullptr;
    doc->SetFlags(flags);
    return doc;
  }
  bool CreateHeader(TOknoDokladu& window) override {
    // The window size is fixed at 79 columns of 8 pixels plus 10, by 27 rows of 21 pixels: 642 by
    // 567.
    window.setFixedSize(79 * 8 + 10, 27 * 21);
    return MakeHeader<tHostHeader>(window);
  }
  bool CreateLines(TOknoDokladu& window) override {
    // The lines get their owner before ownership moves into Lines. A failed creation leaves Lines
    // unset and makes Create fail.
    auto lines = TAcctDocLines::Create(window, settings_);
    if (!lines) return false;
    lines->Owner = this;
    Lines = std::move(lines);
    return true;
  }
  // L, H and Row cast the base pointers and are valid only after Create has succeeded.
  TAcctDocLines& L() { return *static_cast<TAcctDocLines*>(Lines.get()); }
  TAcctDocHeader& H() { return *static_cast<TAcctDocHeader*>(Header.get()); }
  tRadekUD& Row(int j) { return *L().AcctRow(j); }

  // Puts lines 1..n into the work file and shows them.
  void Fill(const std::vector<tEditUR>& lines) {
    std::int32_t n = 0;
    for (const tEditUR& l : lines) {
      L().Line = l;
      L().NoteText.clear();
      L().LoadLineAccount();
      L().StoreLine(++n);
      L().GotoLine(n);
    }
    L().RecalcTotals();
    L().LoadLine(1);
    L().SetCurrent(1, 1);
  }

 private:
  tAcctLineSettings settings_;
};

class tAcctHostWorld : public tAcctDocWorld {
 protected:
  void SetUp() override {
    tAcctDocWorld::SetUp();
    // The screen size is set before any document is made, and TearDown clears it.
    SetScreenSize({1024, 768});
    ASSERT_TRUE(OpenAccountingDocumentFiles(headers, lines, false));
  }
  void TearDown() override {
    // Documents are finished before the files they use are closed. The VAT-kind file is closed as
    // often as it is reported open.
    for (auto& doc : docs) doc->Done();
    docs.clear();
    while (VatKindFile()) CloseVatKindFile();
    CloseAccountingDocumentFiles(headers, lines);
    SetScreenSize({});
    tAcctDocWorld::TearDown();
  }
  tAcctHostDocument& NewDoc(const tAcctLineSettings& s = {}, std::uint16_t flags = 0) {
    auto doc = tAcctHostDocument::New(headers.get(), lines.get(), s, flags);
    EXPECT_TRUE(doc);
    docs.push_back(std::move(doc));
    return *docs.back();
  }
  // An account kept in a currency (empty: home), off-balance ("X") or saldo.
  void AddAccountOf(std::uint16_t su, std::uint16_t ae, std::string_view name, std::string_view mena = {},
                    bool saldo = false, char nature = 'A') {
    // Each call opens the chart list, adds one account record and closes the list again. The
    // nature character is stored as its byte value.
    auto chart = OpenCodeListFile(kChartList, 2, 0);
    ASSERT_TRUE(chart);
    tVetaRozvrh r{};
    r.SE = su;
    r.AE = ae;
    r.NAZ_UCT = name;
    r.MENA = mena;
    r.SALDO = saldo;
    r.AKT_PAS = static_cast<std::uint8_t>(nature);
    ASSERT_TRUE(chart->AddRecord(&r));
    chart->Done();
  }
  void AddVatKind(const TVatKindRecord& k) {
    auto file = OpenCodeListFile(kVatKindList, 2, 0);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->AddRecord(&k));
    file->Done();
  }
  // The rate and quantity are set to 1, and the amounts are the given debit and credit.
  static tEditUR LineWith(std::uint16_t su, std::uint16_t ae, double md, double dal) {
    tEditUR l{};
    l.UR_.SU = su;
    l.UR_.AE = ae;
    l.UR_.MA_DATI = md;
    l.UR_.DAL = dal;
    l.UR_.KURZ = 1;
    l.UR_.MNOZSTVI = 1;
    return l;
  }

  tAcctDocHeaders headers;
  tAcctDocLines lines;
  std::vector<std::unique_ptr<tAcctHostDocument>> docs;
};

}  // namespace qir::test
