// Shared by the invoice tests: fresh invoicing, liquidation and bank data
// paths with their 2024 folders for every test, the recording window fake,
// and small builders of headers, payments and orders.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/Cp1250.h"
#include "base/RunState.h"
#include "invoices/InvoiceFiles.h"
#include "records/InvoicePaymentRecords.h"
#include "records/InvoiceRecords.h"
#include "records/PaymentOrderRecords.h"
#include "shell/FiscalYear.h"
#include "shell/InstallFiles.h"
#include "tests/support/FakeUi.h"
#include "tests/support/TempWorld.h"

namespace qir::test {

class tInvoiceWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    static int counter = 0;
    root = tTempWorld::root + "/w" + std::to_string(++counter);
    for (const char* area : {"F", "L", "B"}) std::filesystem::create_directories(root + "/" + area + "/2024");
    ProgramInstallRecord = TProgramInstallRecord{};
    ProgramInstallRecord.CA_F_Cesta = FromUtf8(root + "/F");
    ProgramInstallRecord.CA_L_Cesta = FromUtf8(root + "/L");
    ProgramInstallRecord.CA_B_Cesta = FromUtf8(root + "/B");
    CurrentFiscalYear.Dir = "2024";
    FiscalYearDirName = "2024";
    FiscalYearBounds = tFiscalYearBounds{};
    FiscalYearBounds.FirstMonth = 1;
    FiscalYearBounds.FirstYear = 2024;
    FiscalYearBounds.LastMonth = 12;
    FiscalYearBounds.LastYear = 2024;
    NationalCurrencyCode = "CZK";
    UserAccessLevel = 1;
  }
  void TearDown() override {
    ProgramInstallRecord = TProgramInstallRecord{};
    CurrentFiscalYear = tCurrentFiscalYear{};
    FiscalYearDirName.clear();
    FiscalYearBounds = tFiscalYearBounds{};
    NationalCurrencyCode.clear();
    UserAccessLevel = 1;
  }

  // The folder a code's files lie in ("F", "L" or "B").
  std::string Dir(const char* area) const { return root + "/" + area + "/2024/"; }

  tFakeUi ui;
  std::string root;
};

// Identifications of the fixtures: 2024/03, series 12, numbers 1.. .
inline str15 Ident(int number) {
  const std::string n = std::to_string(number);
  return str15("202403  12" + std::string(5 - n.size(), '0') + n);
}

inline TIssuedInvoiceHeaderRec IssuedHeader(int number, double total, std::string_view currency = {},
                                            double rate = 1, double units = 1) {
  TIssuedInvoiceHeaderRec h{};
  h.Identifikace = Ident(number);
  h.TYP = 1;
  h.VAR_SYM = str10(std::to_string(240000 + number));
  h.ODB1a = "Odběratel"_w;
  h.CastkaCelkem = total;
  h.NazevMeny = currency;
  h.Kurz = rate;
  h.MnozstviKurzu = units;
  return h;
}

inline TReceivedInvoiceHeaderRec ReceivedHeader(int number, double total, std::string_view currency = {},
                                                double rate = 1, double units = 1) {
  TReceivedInvoiceHeaderRec h{};
  h.IDENTIFIKACE = Ident(number);
  h.TYP = 1;
  h.VAR_SYM = str10(std::to_string(250000 + number));
  h.NAZ_FIRM_DOD[0] = "Dodavatel"_w;
  h.CASTKA_CELKEM = total;
  h.NAZEV_MENY = currency;
  h.KURZ = rate;
  h.MNOZSTVI_KURZU = units;
  return h;
}

// A payment of invoice `number` by line `line` of document 2024/03 BANK 1.
inline TIssuedInvoicePaymentRec IssuedPayment(int number, int line, double paid, double paidInCurrency) {
  TIssuedInvoicePaymentRec p{};
  p.IdentifikaceFa = Ident(number);
  p.IdentifikaceUD = "2024030221" + std::string("00001");
  p.RadekUD = line;
  p.Uhrada = paid;
  p.UHRADA_MENA = paidInCurrency;
  return p;
}

inline TReceivedInvoicePaymentRec ReceivedPayment(int number, int line, double paid, double paidInCurrency) {
  TReceivedInvoicePaymentRec p{};
  p.IDENTIFIKACE_FA = Ident(number);
  p.IDENTIFIKACE_UD = "2024030221" + std::string("00001");
  p.RADEK_UD = line;
  p.UHRADA = paid;
  p.UHRADA_MENA = paidInCurrency;
  return p;
}

// Line `row` of issued invoice `number` with the posting line kind `kind`.
inline TIssuedInvoiceLineRec IssuedLine(int number, int row, int kind, std::string_view utf8Text) {
  TIssuedInvoiceLineRec l{};
  l.Identifikace = Ident(number);
  l.Radek = row;
  l.UR.TypRadku = static_cast<std::uint16_t>(kind);
  l.TextRadku = FromUtf8(utf8Text);
  return l;
}

// A received-invoice line (LFPO) of invoice `number` in VAT band 1, kind
// 21, priced 121, 100 and 21 per unit of `row`.
inline TReceivedInvoiceLineRec ReceivedLine(int number, int row, int kind, std::string_view utf8Text) {
  TReceivedInvoiceLineRec l{};
  l.IDENTIFIKACE = Ident(number);
  l.RADEK = row;
  l.VETA_UR.TypRadku = static_cast<std::uint16_t>(kind);
  l.TEXT_RADKU = FromUtf8(utf8Text);
  l.CENA_S_DPH = 121 * row;
  l.CENA_BEZ_DPH = 100 * row;
  l.DPH = 21 * row;
  l.PASMO_DPH = 1;
  l.TYP_DPH = 21;
  return l;
}

}  // namespace qir::test
