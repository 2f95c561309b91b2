// VAT kinds (file "DPH_", druhy zdanitelného plnění): for every kind of
// taxable supply its VAT band, the ledger account of the tax, the row of the
// VAT return, the kind generated for the deduction side and the chapter of
// the control statement.
//
// Row codes of the VAT return: bits 0..11 the row number, bit 12 the minus
// mark, bit 13 the suffix "a" (regime 0 only); 65535 a supply that is only
// recorded. Regimes 1 to 7 write rows of three digits, regime 0 and the
// Slovak regimes (8 and above) rows of two. The rows admissible on the output
// side (list 1) and the input side (list 2) of a period come from the VAT-row
// table (base/Vat.h); month 99 is the working period.
//
// Other subsystems read kinds through the shared instance (OpenVatKindFile,
// GetVatKind) and pick them through SelectVatKind, which shows only the kinds
// of the working regime whose rows the period admits on the side asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "codelists/CodeListFrame.h"
#include "records/CodeListRecords.h"

class QPushButton;

namespace qir {

class TLabelQIR;

// ---- row codes
inline constexpr std::uint16_t kVatRowRecordOnly = 65535;
inline constexpr std::uint16_t kVatRowMinus = 0x1000;
inline constexpr std::uint16_t kVatRowSuffixA = 0x2000;

// The row code as text of 4: four blanks for 65535; otherwise "-" or a blank,
// then the row number (0 when it does not fit) right-aligned in 3, or in 2
// followed by "a" (regime 0 with the suffix) or a blank.
Str FormatVatKindNumber(std::uint16_t code);
// The row code of a typed text (its first 4 characters).
std::uint16_t ParseVatRowText(std::string_view text);
// The row number of a code; 65535 stays.
std::uint16_t MaskVatKind(std::uint16_t code);
// The row is admissible on the output side (0 false, 65535 true) and on the
// input side (0 and 65535 false) of the period; no message.
bool IsOutputVatRowAllowed(std::uint16_t code, std::uint16_t month, std::uint16_t year);
bool IsInputVatRowAllowed(std::uint16_t code, std::uint16_t month, std::uint16_t year);
// The window "Seznam přípustných řádků ve formuláři přiznání k DPH".
void VatRowListWindow();

// ---- the file
extern const tCodeListDef kVatKindList;

// The kind numbers the picker admits in a VAT regime (Czech data areas).
bool VatKindFitsRegime(std::uint16_t kind, std::uint8_t regime);

// The shared instance: every Open counts, the last Close frees it.
bool OpenVatKindFile();
void CloseVatKindFile();
tCodeListFile* VatKindFile();

// The kind of a number (above 999 counts as 0); kind 0 gives true with an
// empty record. False when the file cannot be opened or there is no such kind.
bool GetVatKind(std::uint16_t& kind, TVatKindRecord& record);
// Side 0 output, 1 input; kind 0 is always admissible.
bool IsVatKindRowAllowed(std::uint8_t side, const TVatKindRecord& record, std::uint16_t month,
                         std::uint16_t year);

// ---- the list
// The list line of a kind and the header above it, in the working regime.
Str VatKindRowText(const TVatKindRecord& record);
Str VatKindHeaderLine();

inline constexpr std::uint8_t kVatSideOutput = 0;
inline constexpr std::uint8_t kVatSideInput = 1;
inline constexpr std::uint8_t kVatSideBoth = 2;

// The picker: the kinds of the working regime whose rows the period admits on
// the side, of one band when the band filter is on.
class tVyberDruhDPH : public tCodeListOf<TVatKindRecord> {
 public:
  explicit tVyberDruhDPH(QWidget* parent = nullptr);
  ~tVyberDruhDPH() override;

  // Init in the default size with the header line; the period (month 99: the
  // working period) and the regime of the working period.
  bool InitForPeriod(std::string_view caption, std::string_view mode, std::uint16_t year, std::uint16_t month,
                     std::uint16_t placement);

  bool OpenFile() override;
  bool AcceptRecord() override;
  void FormatRecord(const void* record, Str& line) override;
  // Enter chooses the row.
  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void PrintList() override;
  void GetTitle(Str& title) override;
  void GetHeaderLine(Str& header) override;

  std::uint16_t Month = 99, Year = 0;
  std::uint8_t Regime = 0;
  std::uint8_t Side = kVatSideBoth;
  bool BandFilter = false;
  std::uint8_t Band = 0;
};

// The maintenance list: edits, inserts, copies and deletes kinds, and at the
// higher levels loads them from the text files of the regimes.
class tAktualizaceDPH : public tVyberDruhDPH {
 public:
  explicit tAktualizaceDPH(QWidget* parent = nullptr);

  void ZpracujRadek(int row, Str& key, std::int32_t& recNo) override;
  void StartNewRecord(void* record) override;
  bool EditDialog(bool insert) override;

  // The edit dialog on a copy of the current record; true when confirmed,
  // and the copy is then the current record.
  bool EditujVetu(bool insert);
  // The two tool buttons (codelists/a_GenDPH.cpp).
  void GenerujDph();
  void GenerujRozvrh343();
  // The tool buttons of the user's level; the first one's hint.
  void AddGenerationButtons();
  QPushButton* GenerateButton = nullptr;
  QPushButton* Generate343Button = nullptr;
};

// The picker (caption " Vyberte si z číselníku druhů zdanitelného plnění ",
// O.K. only) at the kind; band 0..5 filters unless SelectVatKindForPeriod
// asked for all bands.
bool SelectVatKind(std::uint16_t& kind, std::uint8_t side, std::uint8_t band, TVatKindRecord* chosen,
                   std::uint16_t year, std::uint16_t month);
bool SelectVatKindForPeriod(std::uint16_t& kind, std::uint8_t side, std::uint16_t month,
                            TVatKindRecord* chosen, std::uint16_t year);
// The F7 of VAT-kind fields: both sides in the working period, all bands.
bool PickVatKindHelp(std::uint16_t& kind, TVatKindRecord* chosen = nullptr);

// The menu command "ČÍSELNÍKY - Číselník druhů zdanitelného plnění".
void EditVatKinds(int kind);

// The hint of the generation button in a regime; empty for none.
Str VatSourceHint(std::uint8_t regime);

}  // namespace qir
