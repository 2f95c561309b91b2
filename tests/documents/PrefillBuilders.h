// Small builders shared by the tests of the prefills and the SIPO import:
// a line of the SIPO file, a partner with a SIPO number, an issued-invoice
// line and an item of payment order 20240001.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Text.h"
#include "invoices/InvoiceFiles.h"
#include "records/AddressRecs.h"
#include "records/InvoiceRecords.h"
#include "records/PaymentOrderRecords.h"
#include "ui/a_Anc_EA.h"

namespace qir::test {

// One line of the file: first field, SIPO number, period, unused, amount, date.
inline std::string SipoLine(std::string_view f6, std::string_view sipo, std::string_view amount,
                            std::string_view date, std::string_view period = "032024") {
  return std::string(PadRight(f6, 6).view()) + std::string(PadRight(sipo, 10).view()) +
         std::string(PadRight(period, 6).view()) + "001" + std::string(PadLeft(amount, 9).view()) +
         std::string(PadRight(date, 10).view()) + "   rest";
}

inline void AddSipoPartner(std::string_view code, std::string_view name, std::string_view sipo) {
  tExtAdresy addresses;
  ASSERT_TRUE(addresses.Init(2, 0));
  tVetaExtAdresa a{};
  a.MATCH_CODE = code;
  a.NAZ_FIRM[0] = name;
  a.SIPO = sipo;
  ASSERT_TRUE(addresses.AddRecord(&a));
  addresses.Done();
}

inline void AddIssuedInvoiceLine(std::string_view ident, int radek, std::uint16_t vatKind, double withVat,
                                 double vat) {
  tFileFAPO fapo;
  ASSERT_TRUE(fapo.Init(2, 0));
  TIssuedInvoiceLineRec line{};
  line.Identifikace = ident;
  line.Radek = radek;
  line.TypDPH = vatKind;
  line.Sazba = 21;
  line.PasmoDPH = 2;
  line.CenaSDani = withVat;
  line.Dan = vat;
  line.CenaBezDane = withVat - vat;
  ASSERT_TRUE(fapo.AddRecord(&line));
  fapo.Done();
}

// Item `line` of payment order 20240001: kind 3 pays an issued invoice
// (amount negative), 4 a received one.
inline void AddPaymentOrderItem(int line, std::uint8_t kind, std::string_view invoice, double amount,
                                std::string_view mena = {}) {
  tFileLBPU orders;
  ASSERT_TRUE(orders.Init(2, 0));
  TPaymentOrderRec r{};
  r.CISLO_BPU = "20240001";
  r.RADEK_BPU = line;
  r.IDENTIFIKACE_FA = invoice;
  r.DRUH_VSTUPU = kind;
  r.UHRADA = amount;
  r.MENA = mena;
  r.NAZ_FIRM1_DOD = "Dodavatel";
  ASSERT_TRUE(orders.AddRecord(&r));
  orders.Done();
}

}  // namespace qir::test
