/*
 * Checks one DIČ with the VAT register's unreliable-payer service and keeps the answer as numbered
 * items in the document vault. CheckUnreliablePayer validates the DIČ, writes it into a request
 * file, runs the query and passes the answer's first line to ParseUnreliablePayerAnswer. That
 * function splits the answer with ReadPayerAnswer into one record per published account and
 * replaces the stored items as one change. ShowUnreliablePayerResult and WriteUnreliablePayerText
 * then read the items back from 1 upward, taking the answer and payer data from item 1 and only
 * the accounts from later items. Layout helpers for the result window, the tax-office name look-up
 * and the opening of the register's web page complete the set.
 */
#include "partners/a_ARES_Payer.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <fstream>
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
#include "records/Engine.h"
#include "records/Paths.h"
#include "shell/Trezor.h"
#include "shell/a_QirCfg.h"
#include "ui/Bmp.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir {
namespace {

constexpr std::string_view kResponseOpen = "<StatusNespolehlivyPlatceResponse";
constexpr std::string_view kResponseClose = "</StatusNespolehlivyPlatceResponse>";
constexpr std::string_view kPayerOpen = "<statusPlatceDPH ";
constexpr std::string_view kDemoFile = "!TEST.TXT";

std::string Br() { return std::string(1, kMessageLineBreak); }

// The value of attribute `name` in text: right after name=" up to the next
// quotation mark or the end.
struct tAttr {
  bool found = false;
  std::string_view value;
};
// The first name=" anywhere in text counts, even at the end of a longer name, and an unclosed
// value runs to the end of text. found is true also for an empty value.
tAttr Attribute(std::string_view text, std::string_view name) {
  const std::string pattern = std::string(name) + "=\"";
  const std::size_t at = text.find(pattern);
  if (at == std::string_view::npos) return {};
  const std::string_view rest = text.substr(at + pattern.size());
  return {true, rest.substr(0, rest.find('"'))};
}

// "yyyy-mm-dd" as a date text of the system; empty stays empty.
str10 IsoToDate(std::string_view iso) {
  if (TrimView(iso).empty()) return {};
  // Each counted character adds one decimal place, with a non-digit counting as 0; "2023-11-02"
  // passes 2, 11 and 2023 to MakeDateStr.
  const auto number = [&](std::size_t from, std::size_t count) {
    int n = 0;
    for (std::size_t i = from; i < from + count && i < iso.size(); ++i)
      n = iso[i] >= '0' && iso[i] <= '9' ? n * 10 + (iso[i] - '0') : n * 10;
    return static_cast<std::uint16_t>(n);
  };
  return MakeDateStr(number(8, 2), number(5, 2), number(0, 4));
}

// ClearPayer and ClearAccount each clear only part of the record, so the status fields, set once
// per answer, survive while each payer and each account is read.
void ClearPayer(TUnreliablePayerRecord& r) {
  r.Dic.clear();
  r.TaxOffice.clear();
  r.UnreliableText.clear();
  r.Unreliable = 0;
  r.UnreliableSince.clear();
}

void ClearAccount(TUnreliablePayerRecord& r) {
  r.PublishedOn.clear();
  r.BankCode.clear();
  r.AccountNumber.clear();
  r.Prefix.clear();
  r.NonStandardAccount.clear();
}

// Every item lives in the group kUnreliablePayerGroup under its 1-based number; ItemKey(kAllItems)
// is the key used to clear and count the group.
std::int32_t ItemKey(std::uint16_t item) { return MakeVaultKey(kUnreliablePayerGroup, item); }


Str Padded(std::string_view caption) { return PadRight(caption, 30); }

// ---------------------------------------------------------------------------
// The result window

constexpr int kColumns = 80;

// A label across the whole dialog width, raised by shiftUp pixels. pointSize 0 keeps the default
// font, and lines gives its height in grid rows.
QLabel* CentredLabel(TDialogQIR& d, int row, int shiftUp, std::string_view text, int pointSize, bool wrap,
                     int lines = 1) {
  auto* label = new QLabel(QStr(text), &d);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(wrap);
  if (pointSize > 0) {
    QFont f = label->font();
    f.setPointSize(pointSize);
    label->setFont(f);
  }
  label->setGeometry(0, (row - 1) * kGridRow - shiftUp, d.width(), lines * kGridRow);
  label->show();
  return label;
}

// Captions start at column 3, are 20 columns wide and sit 3 pixels below the row's top; a two-line
// caption is 36 pixels high.
QLabel* AddResultCaption(TDialogQIR& d, int row, std::string_view text, int shiftUp = 0, int lines = 1) {
  auto* label = new QLabel(QStr(text), &d);
  label->setGeometry(3 * kGridColumn, (row - 1) * kGridRow + 3 - shiftUp, 20 * kGridColumn, lines * 18);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->show();
  return label;
}

// Values use the dialog font: AddResultValue puts them at column 24, 40 columns wide, and
// AddResultDate at column 64, 12 wide, on the same row.
QLabel* AddInDialogFont(TDialogQIR& d, int col, int row, std::string_view text, int columns) {
  auto* label = new QLabel(QStr(text), &d);
  UseDialogFont(*label);
  label->setGeometry((col - 1) * kGridColumn, (row - 1) * kGridRow + 3, columns * kGridColumn, 18);
  label->show();
  return label;
}
QLabel* AddResultValue(TDialogQIR& d, int row, std::string_view text) {
  return AddInDialogFont(d, 24, row, text, 40);
}
QLabel* AddResultDate(TDialogQIR& d, int row, std::string_view text) { return AddInDialogFont(d, 64, row, text, 12); }

// The caption and frame of a window beside its client area.
constexpr int kWindowFrame = 40;

// A window taller than the screen: its rows move into a scrolling area, and
// the window can be sized and opens maximised.
void ScrollWhatDoesNotFit(TDialogQIR& d, int contentHeight) {
  auto* content = new QWidget;
  content->setObjectName(QStringLiteral("Obsah"));
  // MakeFormResizable moves the confirm and back buttons down by a row.
  content->setFixedSize(d.width(), contentHeight + kGridRow + 6);
  // Qt hides a widget whose parent changes, so each direct child's geometry and visibility are
  // saved and put back after the move.
  for (QWidget* child : d.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
    const bool shown = child->isVisibleTo(&d);
    const QRect bounds = child->geometry();
    child->setParent(content);
    child->setGeometry(bounds);
    child->setVisible(shown);
  }
  auto* scroll = new QScrollArea(&d);
  scroll->setObjectName(QStringLiteral("Posuv"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  auto* layout = new QVBoxLayout(&d);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(scroll);
  // The size limits are lifted so the window can grow and be resized. Its width gains the scroll
  // bar so the rows need no horizontal scrolling, and its height is the screen's minus the frame.
  d.setMinimumSize(0, 0);
  d.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  d.resize(d.width() + scroll->verticalScrollBar()->sizeHint().width(), ScreenSize().height() - kWindowFrame);
  MakeFormResizable(d);
  d.setWindowState(d.windowState() | Qt::WindowMaximized);
}

void Colour(QLabel& label, const QColor& background) {
  QPalette p = label.palette();
  p.setColor(QPalette::Window, background);
  p.setColor(QPalette::WindowText, Qt::white);
  label.setPalette(p);
  // A QLabel paints no background of its own unless autoFillBackground is on.
  label.setAutoFillBackground(true);
}

// The items of an answer in store order; false for no answer, a payer
// "NENALEZEN" (notFound) and an answer that tells nothing.
bool ReadPayerAnswer(std::string_view answer, std::vector<TUnreliablePayerRecord>& items, bool& notFound) {
  TUnreliablePayerRecord w{};
  const std::size_t open = answer.find(kResponseOpen);
  const std::size_t close = answer.find(kResponseClose);
  // Only the text between the first response tag and the first closing tag is used; a missing or
  // reversed pair means there is no answer.
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
  std::string_view response = answer.substr(open, close - open);

  const std::size_t status = response.find("<status ");
  if (status == std::string_view::npos) return false;
  const std::string_view statusPart = response.substr(status);
  const tAttr text = Attribute(statusPart, "statusText");
  const tAttr code = Attribute(statusPart, "statusCode");
  const tAttr generated = Attribute(statusPart, "odpovedGenerovana");
  // All three status attributes must be present, or the answer tells nothing; the first occurrence
  // of each after <status counts.
  if (!text.found || !code.found || !generated.found) return false;
  w.StatusText = DecodeUtf8Html(text.value.substr(0, 255));
  w.StatusCode = code.value;
  // Status codes "0" to "3" become 1 to 4, so 0 stands for any other code; StatusCode keeps the
  // original text.
  w.Status = !code.value.empty() && code.value[0] >= '0' && code.value[0] <= '3'
                 ? static_cast<std::uint8_t>(code.value[0] - '0' + 1)
                 : 0;
  w.AnswerDate = IsoToDate(generated.value.substr(0, 10));

  // Each payer reaches from one <statusPlatceDPH to the next, so its account elements stay with
  // it.
  for (std::size_t at = response.find(kPayerOpen); at != std::string_view::npos; at = response.find(kPayerOpen)) {
    response.remove_prefix(at);
    const std::size_t next = response.find(kPayerOpen, 1);
    std::string_view payer = response.substr(0, next);
    response.remove_prefix(next == std::string_view::npos ? response.size() : next);

    ClearPayer(w);
    // A payer without accounts must not show the previous payer's last one.
    ClearAccount(w);
    w.TaxOffice = Attribute(payer, "cisloFu").value;
    if (const tAttr since = Attribute(payer, "datumZverejneniNespolehlivosti"); since.found)
      w.UnreliableSince = IsoToDate(since.value.substr(0, 10));
    w.UnreliableText = Attribute(payer, "nespolehlivyPlatce").value;
    // Unreliable is 1 for NE, 2 for ANO, 3 for NENALEZEN, and 0 for anything else.
    w.Unreliable = w.UnreliableText == "NE" ? 1 : w.UnreliableText == "ANO" ? 2 : w.UnreliableText == "NENALEZEN" ? 3 : 0;
    w.Dic = Attribute(payer, "dic").value;
    // A not-found payer stops the whole reading with false; payers read before it stay in items
    // and are still stored by the caller.
    if (w.UnreliableText == "NENALEZEN") {
      notFound = true;
      return false;
    }
    // A payer without an account list becomes one item with empty account fields.
    if (payer.find("<zverejneneUcty>") == std::string_view::npos) {
      items.push_back(w);
      continue;
    }
    while (true) {
      ClearAccount(w);
      const std::size_t from = payer.find("<ucet ");
      const std::size_t to = payer.find("</ucet>");
      if (from == std::string_view::npos || to == std::string_view::npos || to < from) break;
      const std::string_view account = payer.substr(from, to - from);
      // 7 is the length of "</ucet>", so the next search starts after this account.
      payer.remove_prefix(to + 7);
      w.PublishedOn = IsoToDate(Attribute(account, "datumZverejneni").value.substr(0, 10));
      // The pattern becomes " cislo=\"", so it matches only an attribute named exactly cislo after
      // a blank, not one whose name merely ends in cislo.
      w.AccountNumber = Attribute(account, " cislo").value;
      w.BankCode = Attribute(account, "kodBanky").value;
      w.Prefix = TrimStr(Attribute(account, "predcisli").value);
      // A nonstandard account keeps its number in NonStandardAccount and leaves AccountNumber
      // empty; AccountText uses this to choose between the two.
      if (account.find("nestandardniUcet") != std::string_view::npos) {
        w.NonStandardAccount = w.AccountNumber;
        w.AccountNumber.clear();
      }
      // Each account is its own item and repeats the payer's fields, so items come in answer
      // order: all of payer 1's accounts, then payer 2's.
      items.push_back(w);
    }
  }
  // An answer with no payer still counts when its status code was known: then one item carries
  // only the status, code and date.
  if (items.empty()) {
    if (w.Status == 0) return false;
    ClearPayer(w);
    ClearAccount(w);
    items.push_back(w);
  }
  return true;
}

// The store replaced by the items, as one change: whole or not at all.
void ReplaceStore(const std::vector<TUnreliablePayerRecord>& items) {
  // The change begins before the old items are deleted, so the deletion and every write are
  // committed together. Items are written under keys 1..n in vector order, and an empty vector
  // leaves the store empty.
  tChange change;
  ClearUnreliablePayerStore();
  for (std::size_t i = 0; i < items.size(); ++i)
    VaultWrite(DocumentVault.get(), ItemKey(static_cast<std::uint16_t>(i + 1)), &items[i], sizeof items[i]);
  change.Commit();
}

}  // namespace

// ---------------------------------------------------------------------------

bool TUnreliablePayerRecord::HasAccount() const {
  // A prefix alone does not count as an account.
  return !(PublishedOn.empty() && BankCode.empty() && AccountNumber.empty() && NonStandardAccount.empty());
}

// For example, prefix "19", number "123457" and bank "0100" give "19 - 123457 / 0100" with the
// window's separators and "19-123457/0100" with the text's. Without a standard number, the
// nonstandard one is used.
Str TUnreliablePayerRecord::AccountText(std::string_view prefixSeparator, std::string_view bankSeparator) const {
  Str text;
  if (!Prefix.empty()) text = Prefix + prefixSeparator;
  text += AccountNumber.empty() ? NonStandardAccount.view() : AccountNumber.view();
  if (!BankCode.empty()) text = text + bankSeparator + BankCode;
  return text;
}

void ClearUnreliablePayerStore() { VaultDelete(DocumentVault.get(), ItemKey(kAllItems)); }

std::uint16_t UnreliablePayerItemCount() { return VaultCountBlobs(DocumentVault.get(), ItemKey(kAllItems)); }

bool ReadUnreliablePayerItem(std::uint16_t item, TUnreliablePayerRecord& record) {
  // The record is reset first, so a failed read leaves it empty.
  record = TUnreliablePayerRecord{};
  return VaultRead(DocumentVault.get(), ItemKey(item), &record, sizeof record);
}

bool ParseUnreliablePayerAnswer(std::string_view answer, std::string_view askedDic) {
  std::vector<TUnreliablePayerRecord> items;
  bool notFound = false;
  const bool ok = ReadPayerAnswer(answer, items, notFound);
  // The store is replaced even when reading fails, so afterwards it holds only this answer's
  // items, possibly none.
  ReplaceStore(items);
  if (notFound) ShowInfoMessage(std::string(askedDic) + Br() + Br() + "NENALEZEN");
  return ok;
}

bool CheckUnreliablePayer(std::string_view dic, bool showWait) {
  if (ConfigSwitches.UnreliablePayerCheckOff) {
    ShowInfoMessage(MessageLines({"ověření NESPOLEHLIVOSTI PLÁTCE DPH"_w,
                                  "(viz. Novela zákona 235/2004 Sb. o DPH §106a)"_w,
                                  "a informace o zveřejněných účtech v Registru plátců DPH"_w, "podle DIČ"_w, "",
                                  "je ve Vaší konfiguraci zakázáno"_w}));
    return false;
  }
  // The store is cleared first, so every early return below leaves no earlier payer's data behind.
  ClearUnreliablePayerStore();
  // At most 15 characters of the DIČ are used, trimmed.
  const Str trimmed = TrimStr(dic.substr(0, std::min<std::size_t>(dic.size(), 15)));
  const std::string_view needDic = "K vyhledání údajů o případné NESPOLEHLIVOSTI PLÁTCE je nutné znát DIČ."_w;
  if (trimmed.empty()) {
    // An empty DIČ is an error below user level 3. At level 3, a demonstration answer is read from
    // kDemoFile instead of asking the register.
    if (UserAccessLevel != 3) {
      ShowErrorMessage(MessageLines({needDic, "", "Zadejte, prosím."_w}));
      return false;
    }
    if (!FileExists(kDemoFile)) {
      ShowErrorMessage(MessageLines({needDic, "[popř. "_w + Str(kDemoFile) + "]", "", "Zadejte, prosím."_w}));
      return false;
    }
    ShowVclMessage("DEMONSTRACE NA " + ExpandOrProgramPath(kDemoFile));
    // The demonstration answer is the file's own, not the register's.
    return ParseUnreliablePayerAnswer(registers::ReadFirstLine(kDemoFile), trimmed);
  }
  // The checks run in order: the CZ prefix, then a non-empty rest, then IsCzVatNumber, each
  // failure with its own message.
  if (trimmed.view().substr(0, 2) != "CZ") {
    ShowErrorMessage("Zadané DIČ musí začínat \"CZ\"!"_w);
    return false;
  }
  if (TrimStr(trimmed.view().substr(2)).empty()) {
    ShowErrorMessage("Nezadán kmenový kód DIČ!"_w);
    return false;
  }
  if (!IsCzVatNumber(trimmed)) {
    ShowErrorMessage(MessageLines(
        {"Zadané DIČ : "_w + trimmed + " není platné."_w, "", "Za \"CZ\" musí následovat 8 až 10 číslic."_w}));
    return false;
  }

  std::string answer;
  {
    tSearchWait wait(showWait,
                     MessageLines({"Čekejte, hledám údaje o případné nespolehlivosti"_w, "", "DIČ "_w + trimmed}),
                     TBmp_QIR::Glyph(BmpStore().ZnakCRbmp));
    const Str file = RandomNotExistKomplName(WorkDir, "DC", "XML");
    // Without a request file the check ends with false and no message; the wait window closes as
    // the scope is left.
    if (file.empty()) return false;
    {
      // The inner scope closes the stream, so the DIČ line is written out before the query reads
      // the file.
      std::ofstream out(NativePath(file), std::ios::binary | std::ios::trunc);
      out << trimmed.str() << "\r\n";
    }
    // Whatever first line the file holds after the query is read and judged by ReadPayerAnswer.
    QueryPayerStatusIntoFile(file);
    answer = registers::ReadFirstLine(file);
    // The file is erased and the wait window closes at the end of this scope, before any message
    // from parsing is shown.
    EraseFile(file);
  }
  return ParseUnreliablePayerAnswer(answer, trimmed);
}

// Returns true when the user confirms, with record set to item 1, or presses an account's Použít
// button, with record set to that item and accountChosen set. writeToNotes follows the check box
// only when it was offered.
bool ShowUnreliablePayerResult(std::string_view dic, std::string_view name, bool allowUse, bool showNotesOption,
                               TUnreliablePayerRecord& record, bool& accountChosen, bool& writeToNotes) {
  record = TUnreliablePayerRecord{};
  accountChosen = false;
  writeToNotes = false;
  const std::uint16_t n = UnreliablePayerItemCount();
  if (n == 0) {
    ShowInfoMessage(MessageLines({"Údaje pro ["_w + Str(name) + "]", "DIČ ["_w + Str(dic) + "]",
                                  "nejsou k dispozici."_w}));
    return false;
  }

  // Rows: heading, name, up to six of item 1, one per account, check box, buttons.
  TDialogQIR* d = NewDialog(0, 0, kColumns, n + 14,
                            "NESPOLEHLIVOST PLÁTCE DPH (Novela zákona 235/2004 Sb. o DPH §106a)"_w, "");
  if (!d) return false;
  int row = 1;
  // Row 2 holds the DIČ as given, and the name follows on the next row.
  if (!dic.empty()) CentredLabel(*d, row = 2, 10, dic, 10, false);
  if (!name.empty()) CentredLabel(*d, ++row, 10, name, 10, true);

  for (std::uint16_t i = 1; i <= n; ++i) {
    TUnreliablePayerRecord item;
    if (!ReadUnreliablePayerItem(i, item)) continue;
    if (i == 1) {
      record = item;
      // The register's DIČ row appears only when "CZ" + that DIČ differs from the one passed.
      if ("CZ" + item.Dic != dic) {
        AddResultCaption(*d, ++row, "DIČ"_w);
        AddResultValue(*d, row, "CZ" + item.Dic);
      }
      AddResultCaption(*d, ++row, "Datum odpovědi"_w);
      AddResultValue(*d, row, item.AnswerDate);
      // A status text other than OK is shown centred on its own row.
      if (TrimStr(item.StatusText) != "OK") CentredLabel(*d, ++row, 0, item.StatusText, 0, false);
      if (!TrimStr(item.TaxOffice).empty()) {
        AddResultCaption(*d, ++row, "Finanční úřad"_w);
        AddResultValue(*d, row, item.TaxOffice + " " + GetTaxOfficeName(item.TaxOffice));
      }
      ++row;
      QLabel* unreliable = CentredLabel(*d, ++row, 10, "NESPOLEHLIVÝ PLÁTCE: "_w + item.UnreliableText, 10, false);
      unreliable->setObjectName(QStringLiteral("Nespolehlivy"));
      // The label is red for ANO (2) and black otherwise.
      Colour(*unreliable, item.Unreliable == 2 ? QColor(Qt::red) : QColor(Qt::black));
      if (item.Unreliable == 2) {
        AddResultCaption(*d, ++row, "Datum zveřejnění\nnespolehlivosti"_w, 4, 2);
        // For an unreliable payer, a missing publication date shows as 99-99-9999.
        AddResultValue(*d, row, item.UnreliableSince.empty() ? Str("99-99-9999") : Str(item.UnreliableSince));
      }
      if (item.Unreliable == 1 || item.Unreliable == 2 || item.HasAccount()) {
        QLabel* heading = CentredLabel(*d, ++row, 0, "Bankovní účty určené ke zveřejnění v Registru plátců DPH"_w, 0,
                                       false);
        QFont f = heading->font();
        f.setBold(true);
        f.setUnderline(true);
        heading->setFont(f);
      }
      // Item 1 without an account shows the no-account notice and skips its account row. With an
      // account, item 1 falls through and shows that account like any later item.
      if (!item.HasAccount()) {
        CentredLabel(*d, ++row, 0,
                     "Žádné číslo účtu ve smyslu §96 odst. 1 zákona o DPH nebylo ke zveřejnění určeno."_w, 0, false);
        continue;
      }
    }
    if (!item.HasAccount()) continue;
    QLabel* value = AddResultValue(*d, ++row, item.AccountText(" - ", " / "));
    AddResultDate(*d, row, item.PublishedOn);
    if (allowUse) {
      d->InsertButton(3, 0, 0, 0, "Použít"_w, "účet bude zapsán do faktury popř. externí adresy"_w);
      TButtonQIR* use = d->LastButton;
      use->setObjectName(QString::asprintf("UCET%02d", i));
      // ModalResult 10000 + i lets the result below name the item whose button was pressed; the
      // button is aligned with its value's row.
      use->ModalResult = 10000 + i;
      use->setGeometry(use->x(), value->y(), use->width(), use->height() - 6);
    }
  }

  // The check box starts from the configuration switch.
  bool notes = ConfigSwitches.WritePayerReliability;
  if (showNotesOption) {
    d->InsertCheckBox(nullptr, nullptr, 4, static_cast<std::uint16_t>(++row), 60, &notes,
                      "Zjištěné údaje zapsat do poznámkového bloku."_w,
                      "údaje budou uloženy do poznámkového bloku faktury popř. externí adresy"_w);
  }
  ++row;
  d->InsertButtons(0, row, "", "", 0, row, "", "");
  // The height ends 10 pixels below the back button. A window taller than the screen minus its
  // frame scrolls instead of growing.
  const int height = d->BackButton->y() + d->BackButton->height() + 10;
  if (height > ScreenSize().height() - kWindowFrame) {
    ScrollWhatDoesNotFit(*d, height);
  } else {
    d->setFixedHeight(height);
  }
  d->SetFocusControl(d->ConfirmButton);

  const bool confirmed = d->Execute();
  const int result = d->LastModalResult;
  // LastModalResult is read before the dialog is freed.
  FreeDialog(d);
  if (confirmed) {
    writeToNotes = showNotesOption && notes;
    return true;
  }
  // Only results 10001 to 10000 + n come from account buttons; the chosen item is read again from
  // the store.
  if (result > 10000 && result <= 10000 + n) {
    accountChosen = true;
    writeToNotes = showNotesOption && notes;
    ReadUnreliablePayerItem(static_cast<std::uint16_t>(result - 10000), record);
    return true;
  }
  return false;
}

// Builds the same report as the window, as CRLF lines in text. Item 1 gives the heading data, and
// each item with an account adds a line with the account as a 30-wide caption followed by its
// publication date.
bool WriteUnreliablePayerText(std::string& text) {
  text.clear();
  const std::uint16_t n = UnreliablePayerItemCount();
  if (n == 0) {
    ShowInfoMessage("Žádné údaje spolehlivosti plátců DPH nejsou k dispozici."_w);
    return false;
  }
  const auto line = [&text](std::string_view s) { text.append(s).append("\r\n"); };
  const auto field = [&line](std::string_view caption, std::string_view value) {
    // Padded pads each caption to 30 characters, so the values start in one column.
    line(Padded(caption) + value);
  };
  line("NESPOLEHLIVOST PLÁTCE DPH (Novela zákona 235/2004 Sb. o DPH §106a)"_w);
  line(RepeatChar('-', 66));
  for (std::uint16_t i = 1; i <= n; ++i) {
    TUnreliablePayerRecord item;
    if (!ReadUnreliablePayerItem(i, item)) continue;
    if (i == 1) {
      field("DIČ"_w, "CZ" + item.Dic);
      // The time of the check is taken from the clock now, not from the answer.
      field("Okamžik ověření"_w, TodayStr() + " " + NowTimeStr(2));
      field("Datum odpovědi"_w, item.AnswerDate);
      if (TrimStr(item.StatusText) != "OK") field("Status", item.StatusText);
      if (!TrimStr(item.TaxOffice).empty())
        field("Finanční úřad"_w, item.TaxOffice + " " + GetTaxOfficeName(item.TaxOffice));
      line("");
      field("NESPOLEHLIVÝ PLÁTCE  "_w, item.UnreliableText);
      if (!item.UnreliableSince.empty()) {
        line("Datum zveřejnění"_w);
        field("nespolehlivosti", item.UnreliableSince);
      }
      if (item.Unreliable == 1 || item.Unreliable == 2 || item.HasAccount()) {
        line("");
        line("Bankovní účty určené ke zveřejnění v Registru plátců DPH"_w);
        line(RepeatChar('-', 56));
      }
      if (!item.HasAccount()) {
        line("Žádné číslo účtu ve smyslu §96 odst. 1 zákona o DPH nebylo ke zveřejnění určeno."_w);
        continue;
      }
    }
    if (item.HasAccount()) field(item.AccountText("-", "/"), item.PublishedOn);
  }
  return true;
}

// Fields count from 1: in "451|Praha 1|x", field 2 is "Praha 1". A line with fewer fields gives
// empty text, and the last field runs to the end of the line.
Str GetPipeField(int n, std::string_view line) {
  for (int i = 1; i < n; ++i) {
    const std::size_t bar = line.find('|');
    if (bar == std::string_view::npos) return {};
    line.remove_prefix(bar + 1);
  }
  return TrimStr(line.substr(0, line.find('|')));
}

// Finu_001.txt in the program directory is read line by line; the first line whose first field
// equals the trimmed number gives its second field. No file or no match gives empty text.
Str GetTaxOfficeName(std::string_view number) {
  const Str file = GetProgramDir() + "Finu_001.txt";
  std::ifstream in(NativePath(file), std::ios::binary);
  if (!in) return {};
  const Str wanted = TrimStr(number);
  std::string raw;
  while (std::getline(in, raw)) {
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    if (TrimView(raw).empty()) continue;
    if (GetPipeField(1, raw) == wanted.view()) return GetPipeField(2, raw);
  }
  return {};
}

void OpenVatPayerRegistryPage() {
  if (ConfigSwitches.UnreliablePayerCheckOff) {
    ShowInfoMessage(MessageLines({"vyhledání a zobrazení údajů evidovaných v Registru plátců DPH"_w, "",
                                  "je ve vaší konfiguraci zakázáno"_w}));
    return;
  }
  std::uint8_t block[kCommonParamsSize] = {};
  Str browser;
  // When the parameters cannot be loaded, the browser name stays empty and the desktop's opener is
  // used.
  if (LoadCommonParams(block)) {
    // The last field: a text of up to 255 characters after its length byte.
    const std::size_t at = kCommonParamsSize - 256;
    // The length byte is capped at 255, so the text stays inside the block.
    browser = std::string_view(reinterpret_cast<const char*>(block) + at + 1, std::min<std::size_t>(block[at], 255));
  }
  OpenInBrowser(browser, JoinUrl(ReadNetSettings().VatRegisterPageUrl, kVatRegistryPagePath));
}

bool FindUnreliableVatPayer(std::string_view, str10& date) {
  date.clear();
  return false;
}

QPixmap GetCzFlagGlyph() { return TBmp_QIR::Glyph(BmpStore().ZnakCRbmp); }
QPixmap GetCzFlagGlyph2() { return TBmp_QIR::Glyph(BmpStore().ZnakCRbmp); }
QPixmap GetBitBtn102Glyph() { return TBmp_QIR::Glyph(BmpStore().BitBtn[102]); }

}  // namespace qir
