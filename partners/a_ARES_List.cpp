/*
 * Prints the list of unreliable VAT payers from the VAT register as a text listing and matches it
 * against the external-address book. ListUnreliablePayers chooses the mode, fetches the list into
 * a work file, checks its status and drives one tUnreliablePayerList. SetUp lays out the columns
 * and titles, PrintPayers walks each payer element once and hands its attributes to WritePayer,
 * and PrintSummary adds the count of matched addresses. In the full mode, each payer's DIČ number
 * is also looked up in the company register for a name and address. With the XML view, the same
 * file is reused to collect the printed DIČs and query their status.
 */
#include "partners/a_ARES_List.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Dates.h"
#include "base/RunState.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "partners/Network.h"
#include "partners/OuterPrograms.h"
#include "partners/RegisterFiles.h"
#include "partners/SearchWait.h"
#include "partners/a_ARES.h"
#include "records/Paths.h"
#include "ui/Bmp.h"
#include "ui/ListingPort.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

constexpr std::string_view kPayerOpen = "<statusPlatceDPH ";
constexpr std::string_view kWaitText = "Čekejte, prosím"_w;
constexpr std::string_view kWaitCaption = "VYHLEDÁVÁNÍ NELZE PŘERUŠIT !"_w;

char Bar() { return BoxCharCodes[1]; }

// The value of attribute `name` inside one element; empty when it is not
// there or not closed.
std::string_view Attribute(std::string_view element, std::string_view name) {
  std::size_t from = 0;
  while (true) {
    // After a false hit the search goes on, so for the name "dic" an attribute such as xdic="…" is
    // skipped and the real dic found later.
    const std::size_t at = element.find(name, from);
    if (at == std::string_view::npos) return {};
    from = at + name.size();
    // A whole attribute name: after a blank, followed by ="
    if (at == 0 || element[at - 1] != ' ' || element.substr(from, 2) != "=\"") continue;
    const std::size_t start = from + 2;
    const std::size_t end = element.find('"', start);
    if (end == std::string_view::npos) return {};
    return element.substr(start, end - start);
  }
}

Str Centred(std::string_view text, int width) {
  // A negative difference gives no padding; "DIČ" in width 15 gets (15 − 3) / 2 = 6 leading blanks
  // before PadRight fills it to 15.
  const int pad = std::max(0, (width - static_cast<int>(text.size())) / 2);
  return PadRight(Spaces(pad) + text, width);
}

// Texts joined by single blanks, the empty ones left out.
Str Joined(std::initializer_list<std::string_view> parts) {
  Str joined;
  for (const std::string_view part : parts) {
    const std::string_view t = TrimView(part);
    if (t.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += t;
  }
  return joined;
}

}  // namespace

str10 IsoDateToDate(std::string_view iso) {
  // Parts that start beyond the end are empty, so "2023-11" gives ".11.2023", while "2023-11-02"
  // gives "02.11.2023".
  const auto part = [&](std::size_t from, std::size_t count) {
    return from < iso.size() ? iso.substr(from, count) : std::string_view();
  };
  return str10(Str(part(8, 2)) + "." + part(5, 2) + "." + part(0, 4));
}

tUnreliablePayerList::tUnreliablePayerList(bool onlyListed, bool dicOnly, tExtAdresy* addressFile,
                                           TTextListing& listing)
    : onlyListed_(onlyListed), dicOnly_(dicOnly), addresses_(addressFile), listing_(listing) {}

// There are three layouts. DIČ-only with an address file adds a 10-wide classification column and
// a company column that takes what SetColumns leaves of 79. DIČ-only without a file keeps three
// columns at width 78. The full mode sizes its last column from what is left of 150. The last
// width is kept in lastWidth_ for WritePayer; it stays 0 in the middle layout, which never uses
// it.
void tUnreliablePayerList::SetUp() {
  TTextListing& l = listing_;
  l.InitFields();
  l.ColumnWidths.fill(0);
  l.ColumnWidths[0] = 15;
  l.ColumnWidths[1] = 3;
  l.ColumnWidths[2] = 10;
  std::vector<std::string_view> captions;
  if (dicOnly_ && addresses_) {
    l.ColumnWidths[3] = 10;
    l.SetColumns();
    lastWidth_ = std::max(1, 79 - l.Width);
    l.ColumnWidths[4] = static_cast<std::uint8_t>(lastWidth_);
    l.SetColumns();
    captions = {"DIČ"_w, "FÚ"_w, "od data", "Zatřídění"_w, "Firma"};
  } else if (dicOnly_) {
    l.SetColumns();
    l.Width = 78;
    captions = {"DIČ"_w, "FÚ"_w, "od data"};
  } else {
    // The last column first gets width 1 so that SetColumns counts it; its real width is then set
    // from the remaining Width.
    l.ColumnWidths[3] = 1;
    l.SetColumns();
    lastWidth_ = std::max(1, 150 - l.Width);
    l.ColumnWidths[3] = static_cast<std::uint8_t>(lastWidth_);
    l.SetColumns();
    captions = {"DIČ"_w, "FÚ"_w, "od data", "Název a adresa"_w};
  }
  Str heading(1, Bar());
  std::size_t column = 0;
  for (const std::string_view caption : captions) {
    // Each caption is centred in its own column's width and followed by a bar, so the captions
    // must match the set columns one to one.
    heading += Centred(caption, l.ColumnWidths[column++]);
    heading += Bar();
  }
  l.HeadingLine1 = heading;
  l.Title1 = "Seznam nespolehlivých plátců DPH platný "_w + TodayStr() + " " + NowTimeStr(2);
  // PrintPayers replaces this Title2 when the answer was not generated today.
  if (onlyListed_) l.Title2 = "obsažených v číselníku externích adres"_w;
}

bool tUnreliablePayerList::FindListedAddress(std::string_view dicNumber) {
  Address = tVetaExtAdresa{};
  if (!addresses_) return false;
  std::int32_t recNo = 0;
  // Key 6 is searched with "CZ" + the number as a 15-character collation key. A missing key or an
  // unreadable record leaves Address empty and Counter unchanged.
  if (!addresses_->FindKey(6, recNo, CollationKey("CZ" + Str(dicNumber), 15))) return false;
  if (!addresses_->GetRec(recNo, &Address)) return false;
  ++Counter;
  return true;
}

void tUnreliablePayerList::PrintPayers(std::string_view answer, std::string_view xmlLog, tSearchWait* wait) {
  constexpr std::string_view kGenerated = "odpovedGenerovana=\"";
  // The first odpovedGenerovana attribute gives the answer's date; when it differs from today,
  // Title2 shows that date instead of any title SetUp put there.
  if (const std::size_t at = answer.find(kGenerated); at != std::string_view::npos) {
    const str10 generated = IsoDateToDate(answer.substr(at + kGenerated.size(), 10));
    if (DateToLong(generated) != DateToLong(TodayStr())) listing_.Title2 = "odpověď generována: "_w + generated;
  }
  listing_.PageHeader(true);
  try {
    // Each pass cuts answer down to the next payer element, takes that element up to its '>', and
    // searches again from the new start. The answer is therefore scanned once without copying, and
    // an element without '>' ends the loop.
    for (std::size_t at = answer.find(kPayerOpen); at != std::string_view::npos; at = answer.find(kPayerOpen)) {
      answer.remove_prefix(at);
      const std::size_t end = answer.find('>');
      if (end == std::string_view::npos) break;
      const std::string_view element = answer.substr(0, end);
      answer.remove_prefix(end + 1);
      // Values are cut to their column widths: 15 for the DIČ, 3 for the tax office and 10 for the
      // date.
      WritePayer(Attribute(element, "dic").substr(0, 15), Attribute(element, "cisloFu").substr(0, 3),
                 Attribute(element, "datumZverejneniNespolehlivosti").substr(0, 10), xmlLog, wait);
    }
  } catch (const std::exception&) {
    listing_.WriteLine(
        Centred("--- chyba při dohledávání identifikačních údajů nespolehlivých plátců ---"_w, listing_.Width));
    return;
  }
  listing_.WriteLine(listing_.BottomRule);
}

void tUnreliablePayerList::WritePayer(std::string_view dic, std::string_view taxOffice, std::string_view since,
                                      std::string_view xmlLog, tSearchWait* wait) {
  const char bar = Bar();
  // Both modes share the first three cells: "CZ" + DIČ, the tax office, and the date as dd.mm.yyyy
  // (blank when missing).
  Str line = Str(1, bar) + PadRight("CZ" + Str(dic), 15) + bar + PadRight(taxOffice, 3) + bar +
             PadRight(since.empty() ? str10() : IsoDateToDate(since), 10) + bar;
  if (dicOnly_) {
    const bool found = FindListedAddress(dic);
    // In the only-listed mode, a payer without an address gets no line and no log entry.
    if (onlyListed_ && !found) return;
    if (addresses_)
      line = line + PadRight(Address.MATCH_CODE, 10) + bar +
             PadRight(Address.NAZ_FIRM[0] + " " + Address.NAZ_FIRM[1], lastWidth_) + bar;
    listing_.WriteLineFitting(line, 2);
    if (!xmlLog.empty()) AppendLogLine(xmlLog, "CZ" + Str(dic));
    return;
  }

  TAresCompanyRecord company{};
  // The payer's DIČ number is passed as the IČO. If it fails the check, ICO gets the DIČ and the
  // name gets a not-found marker; if the register cannot be reached, the call still returns true
  // and the name stays empty.
  if (!dic.empty()) {
    // During each look-up the wait text names the DIČ, and afterwards it returns to the plain
    // text; each change rebuilds the window.
    if (wait) wait->SetText(MessageLines({kWaitText, "Hledám detaily k IČO "_w + Str(dic)}));
    if (!LookUpAresForUnreliablePayer(dic, company)) {
      company.ICO = dic;
      company.Nazev[0] = "--- nenalezeno ---";
    }
    if (wait) wait->SetText(kWaitText);
  }
  if (!xmlLog.empty()) AppendLogLine(xmlLog, "CZ" + Str(dic));
  // The name lines, street, town and post code are joined with single blanks, with the empty ones
  // skipped, to fill the last column.
  const std::string text = std::string(Joined({company.Nazev[0], company.Nazev[1], company.Nazev[2],
                                               company.Nazev[3], company.Ulice, company.Mesto, company.PSC}));
  listing_.WriteLineFitting(line + PadRight(text, lastWidth_) + bar, 2);
  // A payer found in the address book gets a second line marked !!! with the address's
  // classification and company names.
  if (FindListedAddress(dic)) {
    const Str names = Joined({Address.NAZ_FIRM[0], Address.NAZ_FIRM[1], Address.NAZ_FIRM[2], Address.NAZ_FIRM4});
    listing_.WriteLineFitting(Str(1, bar) + Spaces(15) + bar + "!!!" + bar + PadRight(Address.MATCH_CODE, 10) + bar +
                                  PadRight(names, lastWidth_) + bar,
                              2);
  }
}

// Counter counts each payer found in the address book, in either mode.
void tUnreliablePayerList::PrintSummary() {
  listing_.WriteLine("");
  const Str count = "Stávající číselník externích adres obsahuje "_w + Str(std::to_string(Counter)) +
                    " nespolehlivých plátců DPH!"_w;
  if (dicOnly_) {
    listing_.WriteLine(count);
    listing_.WriteLine("(viz. zatřídění a firma)"_w);
  } else {
    listing_.WriteLine(count + " (viz. !!!: zatřídění a firma)"_w);
  }
}

void ListUnreliablePayers(bool onlyListed, tExtAdresy* addressFile) {
  bool dicOnly = true;
  // The only-listed mode needs a non-empty address file and is always DIČ-only. The other mode
  // asks: 1 gives the full list, 2 gives DIČs only (the default), and anything else cancels.
  if (onlyListed) {
    if (!addressFile) return;
    if (addressFile->UsedRecs() < 1) {
      ShowInfoMessage("Číselník externích adres je prázdný."_w);
      return;
    }
  } else {
    const int choice = Ui().AskDecision(
        MessageLines({"Zobrazení kompletního seznamu NESPOLEHLIVÝCH PLÁTCŮ K DPH "_w,
                      "včetně evidenčních údajů o plátci"_w, "je poměrně časově náročné (několik minut)."_w}),
        {std::string("Pokračovat"_w), std::string("Pouze DIČ"_w), std::string("<Esc> zpět"_w)}, 2);
    if (choice != 1 && choice != 2) return;
    dicOnly = choice == 2;
  }

  // A random file name with NP and XML that does not yet exist in the work directory; an empty
  // name stops here without a message.
  const Str answerFile = RandomNotExistKomplName(WorkDir, "NP", "XML");
  if (answerFile.empty()) return;
  // A failed fetch removes the file and ends here with no further message.
  if (!FetchPayerListIntoFile(answerFile)) {
    EraseFile(answerFile);
    return;
  }
  // The XML view is offered only at user level 3; choosing it keeps the answer file afterwards.
  const bool xmlView =
      UserAccessLevel == 3 && registers::AskYes("Zobrazit XML formát odpovědi?"_w, "ANO", "<Esc>ne", 2);

  {
    // The wait window stays open for the whole listing and is passed to PrintPayers, so WritePayer
    // can change its text during each look-up.
    tSearchWait wait(true, kWaitText, TBmp_QIR::Glyph(BmpStore().ZnakCRbmp), kWaitCaption);
    std::unique_ptr<TTextListing> listing = NewTextListing();
    if (!listing) {
      ShowErrorMessage("Nelze založit protokol."_w);
    } else {
      tUnreliablePayerList list(onlyListed, dicOnly, addressFile, *listing);
      list.SetUp();
      if (FileExists(answerFile)) {
        // The whole answer is expected on the first line of the file.
        const std::string answer = registers::ReadFirstLine(answerFile);
        if (xmlView) {
          OpenWithDesktop(answerFile);
          ShowInfoMessage("pokračovat"_w);
        }
        // statusCode="0" anywhere in the line counts as success; otherwise no payer is printed,
        // but the summary and the printout still follow.
        if (answer.find("statusCode=\"0\"") == std::string::npos) {
          ShowErrorMessage("Zjištění seznamu nespolehlivých plátců se nezdařilo."_w);
        } else {
          // The file collects the DIČs of the XML view from here on.
          CreateTextFile(answerFile);
          list.PrintPayers(answer, xmlView ? std::string_view(answerFile) : std::string_view(), &wait);
          if (xmlView) {
            OpenWithDesktop(answerFile);
            ShowInfoMessage("pokračovat"_w);
            // The file now holds the collected "CZ" + DIČ lines; it is handed to the status query,
            // and its answer is opened when the query succeeds and the file exists.
            if (QueryPayerStatusIntoFile(answerFile) && FileExists(answerFile)) OpenWithDesktop(answerFile);
          }
        }
      }
      // In the full mode the count is also shown as a message; the summary lines follow in every
      // mode.
      if (!onlyListed && list.Counter > 0)
        ShowInfoMessage(MessageLines({"Stávající adresář externích adres obsahuje"_w, std::to_string(list.Counter),
                                      "nespolehlivých plátců DPH!"_w}));
      list.PrintSummary();
      listing->CloseFile();
      // The listing is printed here unless HandedOver is set.
      if (!listing->HandedOver) listing->Print();
    }
  }
  // With the XML view the file is left for the user; otherwise it is erased, also after a failed
  // status.
  if (!xmlView) EraseFile(answerFile);
}

}  // namespace qir
