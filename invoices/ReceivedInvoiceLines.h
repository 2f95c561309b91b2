// The lines of one received invoice (LFPO) for viewing: the lines whose
// posting line kind is 1, in line order. Writes nothing.
//
// List line (1-based columns): 1-5 RADEK, 7-56 TEXT_RADKU, 58-71 CENA_S_DPH,
// 73-75 currency (the national code when empty), 77-90 CENA_BEZ_DPH, 92-105
// DPH, 107-115 short band name, 117-119 TYP_DPH in 3 digits, 20 blanks.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "base/Str.h"
#include "invoices/InvoiceFiles.h"
#include "invoices/InvoiceLineList.h"
#include "records/InvoiceRecords.h"
#include "ui/a_Browse.h"

namespace qir {

class tRolovaniLR : public tInvoiceLinesOf<tReceivedInvoiceRole> {
 public:
  explicit tRolovaniLR(QWidget* parent = nullptr);
  ~tRolovaniLR() override;

  // TBrowser.Init at the default size without action buttons; keeps the
  // identification on success.
  bool Init(std::string_view ident, std::string_view caption, std::uint16_t placement);
  // LFPO shared; false after the message.
  bool OpenLinesFile() { return OpenLines(); }

 private:
  using TBrowser::Init;
};

// The lines of a received invoice, for viewing (window placement 201).
void ShowReceivedInvoiceLines(std::string_view ident);

Str ReceivedInvoiceLineListLine(const TReceivedInvoiceLineRec& line);
Str ReceivedInvoiceLineListHeading();

}  // namespace qir
