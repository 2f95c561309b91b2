/*
 * Supplies the acronyms for two external-address print forms and prints each address's notes line
 * by line. The single-column reader, tAkroOpisExtAdresy, walks the caller's or its own address
 * file and skips records that fail the filters taken in TakeContext. It sets a record's acronyms,
 * then advances the key so that LastFound says whether another record follows. The multi-column
 * reader, tAkroOpisExtAdr, fills one column per call and keeps each column's notes for the row. At
 * the end of a record or row, AfterRecordLines outputs the ".POZNBLOK" block once per notes line.
 * Both readers read records through ReadExtAddressOf.
 */
#include "reports/a_ExAAkr.h"

#include <algorithm>
#include <cstring>

#include "base/Numbers.h"
#include "base/Text.h"
#include "ui/Progress.h"

namespace qir {
namespace {

constexpr std::string_view kNotesSection = ".POZNBLOK";
constexpr std::string_view kNotesEnd = "POZNBLOKEND";
// Caps a line count so that it fits the uint16_t that LinesKeptWithRecord returns.
constexpr std::uint16_t kMaxNotesLines = 65535;

// Both texts have the same width, so the column lines up in either case; PLATNOST 0 is valid, any
// other value is invalid.
std::string_view ValidityText(std::uint8_t platnost) { return platnost == 0 ? "  PLATNÁ"_w : "NEPLATNÁ"_w; }
std::string_view PersonText(std::uint8_t osoba) { return osoba == 0 ? "Právnická"_w : "Fyzická  "_w; }
std::string_view NatureName(std::uint8_t povaha) {
  // A POVAHA outside 0..3 gives an empty name rather than reading past the table.
  return povaha < ExtAddressNatureNames.size() ? ExtAddressNatureNames[povaha] : std::string_view();
}
Str N(int n) { return LongToStr(n, 1); }
// The limit debt is kept as a number text at the start of FILLER.
Str LimitDebtText(const tVetaExtAdresa& r) { return TrimStr(r.FILLER.view().substr(0, 20)); }

std::uint16_t LineCountOf(std::string_view notes) {
  // Counts the same lines that AfterRecordLines prints. For example, "a\r\nb\n" gives 2, because
  // the break at the end opens no third line.
  return static_cast<std::uint16_t>(std::min<std::size_t>(SplitNotesLines(notes).size(), kMaxNotesLines));
}

// One address to a record block.
void ExtAddressAcronyms(const void* record, const tAcronymSetter& set) {
  const auto& a = *static_cast<const tExtAddress*>(record);
  const tVetaExtAdresa& r = a.Veta;
  set("CISLO", r.MATCH_CODE);
  set("PLA", ValidityText(r.PLATNOST));
  set("ICO", r.ICO);
  set("DIC", r.DIC_FIRM);
  set("OSOBA", UpperStrCz(PersonText(r.OSOBA)));
  set("NAZEVA", r.NAZ_FIRM[0]);
  set("NAZEVB", r.NAZ_FIRM[1]);
  set("NAZEVC", r.NAZ_FIRM[2]);
  set("ADRESA", r.ADR_FIRM);
  set("MESTO", r.MESTO_FIRM);
  set("PSC", r.PSC_FIRM);
  set("REG", r.Region);
  set("STAT", r.Stat);
  set("SU", r.STAT_ZKRATKA);
  set("K", r.KRAJ);
  set("UCET", r.BS);
  set("BANKA", r.NAZ_UST);
  set("SPCSYM", r.SPEC_SYM);
  set("KB", WordToStr(r.ZVL_DISP, 4));
  set("IBAN", r.IBAN);
  set("SWIFT", r.SWIFT);
  set("TELEF", r.TELEF);
  set("FAX", r.FAX);
  set("TELEX", r.TELEX);
  set("PRIJEMCEA", r.PRIJEM[0]);
  set("PRIJEMCEB", r.PRIJEM[1]);
  set("PRIJEMCEC", r.PRIJEM[2]);
  set("KONPRIJA", r.KON_PRIJM1);
  set("KONPRIJB", r.KON_PRIJM2);
  set("S", WordToStr(r.Splatnost, 3));
  set("SLV", FormatAmount(8, 2, r.SLEVY[0].PROCENTO));
  set("PC", std::string(1, static_cast<char>(64 + r.TypPC)));
  set("LIKVIDACE_ODPADU", r.LIKVIDACE_ODPADU);
  set("LICENCE", r.LICENCE);
  // Sets POZNA to POZNN from the 14 note fields, one letter per field.
  for (int i = 0; i < 14; ++i) set(Str("POZN") + static_cast<char>('A' + i), r.POZN[i]);
  // Sets KOMU1..KOMU5 and EMAIL1..EMAIL5 from the five e-mail entries.
  for (int i = 0; i < 5; ++i) {
    set("KOMU" + N(i + 1), r.EMail[i].KOMU);
    set("EMAIL" + N(i + 1), r.EMail[i].ADRESA);
  }
  set("WWW", r.WWW);
  set("POZNBLOKLINE", "");
  set(kNotesEnd, "NE");
  set("EXPOZNBLOK", YesNoText(!a.Notes.empty()));
  set("POVAHA", UpperStrCz(NatureName(r.POVAHA)));
  set("LIMITNI_DLUH", LimitDebtText(r));
}

// One column of a row, by base names: the reader appends the column number
// (after the item number of OFIRMAi_, KOMUi and EMAILi).
void ExtAddressColumnAcronyms(const void* record, const tAcronymSetter& set) {
  // Differs from the single-column set in the NAZEVD, PRIJEMCED, KONPRIJC, envelope, SPZ and
  // VOLKLIC names. OSOBA is not upper-cased here, SLV is 12 wide, and PC is a space followed by
  // the letter.
  const auto& a = *static_cast<const tExtAddress*>(record);
  const tVetaExtAdresa& r = a.Veta;
  set("CISLO", r.MATCH_CODE);
  set("PLA", ValidityText(r.PLATNOST));
  set("ICO", r.ICO);
  set("DIC", r.DIC_FIRM);
  set("OSOBA", PersonText(r.OSOBA));
  set("NAZEVA", r.NAZ_FIRM[0]);
  set("NAZEVB", r.NAZ_FIRM[1]);
  set("NAZEVC", r.NAZ_FIRM[2]);
  set("NAZEVD", r.NAZ_FIRM4);
  set("ADRESA", r.ADR_FIRM);
  set("MESTO", r.MESTO_FIRM);
  set("PSC", r.PSC_FIRM);
  set("UCET", r.BS);
  set("BANKA", r.NAZ_UST);
  set("SPCSYM", r.SPEC_SYM);
  set("KB", WordToStr(r.ZVL_DISP, 4));
  set("IBAN", r.IBAN);
  set("SWIFT", r.SWIFT);
  set("SU", r.STAT_ZKRATKA);
  set("K", r.KRAJ);
  set("TELEF", r.TELEF);
  set("FAX", r.FAX);
  set("TELEX", r.TELEX);
  set("PRIJEMCEA", r.PRIJEM[0]);
  set("PRIJEMCEB", r.PRIJEM[1]);
  set("PRIJEMCEC", r.PRIJEM[2]);
  set("PRIJEMCED", r.PRIJEM4);
  set("KONPRIJA", r.KON_PRIJM1);
  set("KONPRIJB", r.KON_PRIJM2);
  set("KONPRIJC", r.KON_PRIJM3);
  for (int i = 0; i < 14; ++i) set(Str("POZN") + static_cast<char>('A' + i), r.POZN[i]);
  // Names end in "_" so that the column number appended later stays apart from the item number. In
  // column 2, OFIRMA1_ becomes OFIRMA1_2.
  for (int i = 0; i < 4; ++i) set("OFIRMA" + N(i + 1) + "_", r.Obalka.OBALKA_Firma[i]);
  set("OULICE", r.Obalka.OBALKA_Ulice);
  set("OMESTO", r.Obalka.OBALKA_Mesto);
  set("OPSC", r.Obalka.OBALKA_PSC);
  set("OSTAT", r.Obalka.OBALKA_Stat);
  set("SPZ", r.SPZvozu);
  set("VOLKLIC", r.SIPO);
  set("S", WordToStr(r.Splatnost, 3));
  set("SLV", FormatAmount(12, 2, r.SLEVY[0].PROCENTO));
  set("PC", std::string{' ', static_cast<char>(64 + r.TypPC)});
  set("REG", r.Region);
  set("STAT", r.Stat);
  for (int i = 0; i < 5; ++i) {
    set("KOMU" + N(i + 1), r.EMail[i].KOMU);
    set("EMAIL" + N(i + 1), r.EMail[i].ADRESA);
  }
  set("WWW", r.WWW);
  set("LIKVIDACE_ODPADU", r.LIKVIDACE_ODPADU);
  set("LICENCE", r.LICENCE);
  set("POZNBLOKLINE", "");
  set(kNotesEnd, "NE");
  set("EXPOZNBLOK", YesNoText(!a.Notes.empty()));
  set("POVAHA", UpperStrCz(NatureName(r.POVAHA)));
  set("LIMITNI_DLUH", LimitDebtText(r));
}

// A file object of its own: open mode 2; wait mode 2 (Esc breaks) or 0.
std::unique_ptr<tExtAdresy> OpenOwnAddresses(std::uint8_t waitMode) {
  // Done runs on every failed open, including when the path was refused and Init never ran.
  auto file = std::make_unique<tExtAdresy>();
  if (!file->PathRefused) file->Init(2, waitMode);
  if (file->PathRefused || !file->Ok) {
    file->Done();
    return nullptr;
  }
  return file;
}

// Wait mode 2 lets Esc break the wait for a busy file; mode 0 does not.
std::unique_ptr<tSoubor> OwnAddressFile(bool escBreaks) { return OpenOwnAddresses(escBreaks ? 2 : 0); }

bool AcceptsAddressFile(tSoubor* file) {
  // Accepts the "!EA" one-record work file by its name and any tExtAdresy by its type, whatever
  // its file code.
  return IsAddressWorkFile(file, kExtAddressWorkPrefix) || dynamic_cast<tExtAdresy*>(file) != nullptr;
}

tCodeListAkroOpis* CreateExtAddressReader(const tCodeListPrintDef& def) {
  return new tAkroOpisExtAdresy(def);
}

void PrintExtAddressColumns(const tCodeListPrintContext& c, const std::vector<Str>& formLines,
                            tAcronymCollection* acronyms, std::vector<Str>* scriptLines,
                            const tFormListEntry& entry) {
  // Run is called on the local reader, and the holder frees it on return.
  tAkroOpisPtr holder(new tAkroOpisExtAdr());
  auto& reader = static_cast<tAkroOpisExtAdr&>(*holder);
  // With a caller's file, the columns are read from that file. Without one, Init leaves the reader
  // to open its own file through tAkroOpisExtAdr::OpenFile.
  if (c.File)
    reader.InitFromFile(c.Extra, c.File, nullptr, c.NotesFile, c.NotesKind, formLines, c.Listing, acronyms,
                        scriptLines, entry, c.HeaderKeyIndex);
  else
    reader.Init(c.Extra, c.NotesFile, c.NotesKind, formLines, c.Listing, acronyms, scriptLines, entry,
                c.HeaderKeyIndex);
  reader.Run();
}

}  // namespace

// Keeps the block of a record's lines together only on an exact "SOUVISLYRADEK" line. Create
// supplies the reader that adds filters and notes to the frame.
const tCodeListPrintDef kExtAddressPrint{.FormType = 36,
                                         .FileCode = "EXAD",
                                         .RecordSize = sizeof(tVetaExtAdresa),
                                         .FileType = &typeid(tExtAdresy),
                                         .OpenOwnFile = OwnAddressFile,
                                         .EscBreaksWait = true,
                                         .EmptyMessage = "Číselník externích adres je prázdný."_w,
                                         .SetAcronyms = ExtAddressAcronyms,
                                         .AcceptsFile = AcceptsAddressFile,
                                         .KeepSwitchExact = true,
                                         .Create = CreateExtAddressReader};
// Has no OpenOwnFile or AcceptsFile because PrintOwn bypasses the frame and drives tAkroOpisExtAdr
// directly.
const tCodeListPrintDef kExtAddressColumnsPrint{.FormType = 9,
                                                .FileCode = "EXAD",
                                                .RecordSize = sizeof(tVetaExtAdresa),
                                                .FileType = &typeid(tExtAdresy),
                                                .SetAcronyms = ExtAddressColumnAcronyms,
                                                .PrintOwn = PrintExtAddressColumns};

void ExtAddressWorkKey(const void* record, Str& key) {
  // For example, MATCH_CODE "AB" becomes "AB" followed by 8 spaces.
  key = PadRight(static_cast<const tVetaExtAdresa*>(record)->MATCH_CODE, 10);
}

bool ReadExtAddressOf(tSoubor* file, std::int32_t recNo, tExtAddress& out) {
  // Notes are cleared before any read, so a failed read never leaves the notes of the previous
  // address.
  out.Notes.clear();
  if (auto* addresses = dynamic_cast<tExtAdresy*>(file)) return addresses->ReadAddress(recNo, out);
  // A work file holds only the record layout, so the record is zeroed, read with GetRec, and its
  // notes are taken from a memo field named NOTES.
  std::memset(static_cast<void*>(&out.Veta), 0, sizeof out.Veta);
  if (!file || !file->GetRec(recNo, &out.Veta)) return false;
  for (std::size_t i = 0; i < file->Fields.size(); ++i) {
    if (file->Fields[i].Name != "NOTES") continue;
    std::string utf8;
    // Only the first NOTES field is read. If that memo cannot be read, or the file has no such
    // field, the record is still returned as read, with no notes.
    if (file->ReadMemo(recNo, static_cast<int>(i), utf8)) out.Notes = FromUtf8(utf8);
    break;
  }
  return true;
}

bool ExtAddressPassesPrintFilters(const tCodeListFilters& f, const tExtAddress& a) {
  const tVetaExtAdresa& r = a.Veta;
  // ValidityFilter values other than 1 and 2 let every record through.
  if (f.NotesOnlyFilter && a.Notes.empty()) return false;
  if (f.ValidityFilter == 1 && r.PLATNOST != 0) return false;
  if (f.ValidityFilter == 2 && r.PLATNOST != 1) return false;
  // A POVAHA above 3 fails whatever the filter holds.
  if (r.POVAHA >= f.NatureFilter.size() || !f.NatureFilter[r.POVAHA]) return false;
  // For example, TypeFilter 1 passes only records whose TYP is 1.
  return f.TypeFilter == 2 || f.TypeFilter == r.TYP;
}

// ---------------------------------------------------------------------------
// tAkroOpisExtAdresy

void tAkroOpisExtAdresy::ReleaseData() { NotesBlock.reset(); }

void tAkroOpisExtAdresy::ReadExtraSections() {
  // The frame reads ".SPEC" first, then the notes block is read.
  tCodeListAkroOpis::ReadExtraSections();
  NotesBlock = ReadBlock(kNotesSection);
}

void tAkroOpisExtAdresy::TakeContext(const tCodeListPrintContext& context) {
  ProgressBar = context.ProgressBar;
  Filters = context.Filters;
}

bool tAkroOpisExtAdresy::NextRecord() {
  // Without a file nothing is set, and the frame's IsEnd ends the walk.
  if (!HeaderFile) return true;
  Str key;
  // Skips failing records along SortIndex. If no record remains after a skip, it returns false and
  // nothing is printed for this call. Take records A (fails) then B (passes): the first pass steps
  // to B and the bar; the second pass sets B's acronyms.
  for (;;) {
    ReadExtAddressOf(HeaderFile, RecordNo, Record);
    if (ExtAddressPassesPrintFilters(Filters, Record)) break;
    LastFound = HeaderFile->NextKey(SortIndex, RecordNo, key);
    if (!LastFound) return false;
    if (ProgressBar) ProgressBar->Step();
  }
  Def.SetAcronyms(&Record,
                  [this](std::string_view name, std::string_view value) { SetAcronym(name, value); });
  // Moves to the next key after setting the acronyms, so LastFound tells IsEnd whether a further
  // record exists.
  LastFound = HeaderFile->NextKey(SortIndex, RecordNo, key);
  if (LastFound && ProgressBar) ProgressBar->Step();
  return true;
}

std::uint16_t tAkroOpisExtAdresy::LinesKeptWithRecord() {
  // Without a ".POZNBLOK" block in the form, or without notes, no notes lines follow the record.
  if (!NotesBlock || Record.Notes.empty()) return 0;
  return LineCountOf(Record.Notes);
}

void tAkroOpisExtAdresy::AfterRecordLines() {
  const std::uint16_t n = LinesKeptWithRecord();
  if (n == 0) return;
  // The count n never exceeds lines.size(), since LineCountOf takes the smaller of the size and
  // 65535.
  const std::vector<Str> lines = SplitNotesLines(Record.Notes);
  SetAcronym(kNotesEnd, "NE");
  // For notes "a\r\nb" the block prints twice: once with POZNBLOKLINE "a" and POZNBLOKEND "NE",
  // then with "b" and "ANO". RO is set from LineCount before each output.
  for (std::uint16_t i = 0; i < n; ++i) {
    SetAcronym("RO", IntToStrW(LineCount, 1));
    SetAcronym("POZNBLOKLINE", lines[i]);
    if (i + 1 == n) SetAcronym(kNotesEnd, "ANO");
    OutputSection(NotesBlock.get());
  }
}

// ---------------------------------------------------------------------------
// tAkroOpisExtAdr

void tAkroOpisExtAdr::OpenFile() {
  // Wait mode 0 means Esc does not break a wait. If the open fails, HeaderFile stays null.
  own_ = OpenOwnAddresses(0);
  HeaderFile = own_.get();
  LinesFile = nullptr;
}

void tAkroOpisExtAdr::CloseFile() {
  // Done runs before the owner is released, and the header file pointer is cleared so that nothing
  // reads a closed file.
  if (own_) own_->Done();
  own_.reset();
  HeaderFile = nullptr;
}

void tAkroOpisExtAdr::ReleaseData() { NotesBlock.reset(); }

void tAkroOpisExtAdr::ReadExtraSections() {
  // Reads the column layout in place of the frame's ".SPEC", then the notes block.
  ReadColumnSpec();
  NotesBlock = ReadBlock(kNotesSection);
}

bool tAkroOpisExtAdr::NextRecord() {
  const std::uint16_t column = CurrentColumn;
  // A column with no record (RecordNo below 1), or with a record that cannot be read, gets a blank
  // address. This keeps the previous column's values from printing in it.
  if (RecordNo < 1 || !ReadExtAddressOf(HeaderFile, RecordNo, Record)) {
    Record.Veta = tVetaExtAdresa{};
    Record.Notes.clear();
  }
  const Str number = LongToStr(column, 1);
  // Adds the column number to every name except POZNBLOKEND. In column 3, CISLO becomes CISLO3 and
  // KOMU1 becomes KOMU13.
  kExtAddressColumnsPrint.SetAcronyms(&Record, [&](std::string_view name, std::string_view value) {
    SetAcronym(name == kNotesEnd ? Str(name) : Str(name) + number, value);
  });
  // Column 1 starts a row, so the notes of the previous row are cleared. Columns beyond
  // kNotesColumns keep no notes.
  if (column == 1) ColumnNotes.fill({});
  if (column <= kNotesColumns) ColumnNotes[column - 1] = Record.Notes;
  return true;
}

std::uint16_t tAkroOpisExtAdr::LinesKeptWithRecord() {
  if (!NotesBlock) return 0;
  std::uint16_t most = 0;
  // The row prints as many notes lines as its longest column has. For example, columns of 2 and 5
  // lines give 5.
  for (const std::string& notes : ColumnNotes) most = std::max(most, LineCountOf(notes));
  return most;
}

void tAkroOpisExtAdr::AfterRecordLines() {
  const std::uint16_t n = LinesKeptWithRecord();
  if (n == 0) return;
  const std::size_t columns = std::min<std::size_t>(ColumnCount, kNotesColumns);
  std::array<std::vector<Str>, kNotesColumns> lines;
  // Only columns up to ColumnCount, and at most kNotesColumns, get a POZNBLOKLINE value.
  for (std::size_t c = 0; c < columns; ++c) lines[c] = SplitNotesLines(ColumnNotes[c]);
  SetAcronym(kNotesEnd, "NE");
  for (std::uint16_t i = 0; i < n; ++i) {
    // A column with fewer lines prints empty ones. With notes of 1 and 3 lines, POZNBLOKLINE1 is
    // empty on the second and third outputs.
    for (std::size_t c = 0; c < columns; ++c)
      SetAcronym("POZNBLOKLINE" + LongToStr(static_cast<std::int32_t>(c + 1), 1),
                 i < lines[c].size() ? lines[c][i] : Str());
    if (i + 1 == n) SetAcronym(kNotesEnd, "ANO");
    OutputSection(NotesBlock.get());
  }
}

}  // namespace qir
