// A document type of the tests, on real record files: the headers in one
// data directory, the lines and a third table (amounts by line, as payments
// are kept beside accounting lines) in another, so that a save writes in two
// directories at once.
//
//   header  DHDR: IDENT str20 (key 1, unique), POPIS str30, POCET longint
//   lines   DLIN: IDENT str20, RADEK longint (key 1: IDENT + RADEK), TEXT str20, CASTKA double
//   amounts DPAY: IDENT str20, RADEK longint (key 1 as the lines), CASTKA double
//
// A line holds a text and an amount; it has data when either is set. The
// document key is "D" + the 15-character identification. Every write of the
// three tables counts; FailAtWrite(n) makes the n-th write from now fail the
// way a file that cannot be written does (false, the file's status set).
#pragma once

#include <QLabel>
#include <QProgressBar>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Cp1250.h"
#include "base/Numbers.h"
#include "base/Text.h"
#include "documents/A_DokOkn.h"
#include "documents/DocLines.h"
#include "documents/DocWindow.h"
#include "records/Files.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/QtText.h"
#include "ui/Screen.h"

namespace qir::test {

#pragma pack(push, 1)
struct tDocHeadRec {
  str20 IDENT;
  str30 POPIS;
  std::int32_t POCET = 0;
};
struct tDocLineRec {
  str20 IDENT;
  std::int32_t RADEK = 0;
  str20 TEXT;
  double CASTKA = 0;
};
struct tDocPayRec {
  str20 IDENT;
  std::int32_t RADEK = 0;
  double CASTKA = 0;
};
// The line under edit (the work safe's record).
struct tTestLine {
  str20 TEXT;
  double CASTKA = 0;
  Str POZN;  // the line's note (the tests' notes are short)
};
#pragma pack(pop)

// Writes of the three tables; the write numbered gFailingWrite fails.
inline int gWrites = 0;
inline int gFailingWrite = 0;
// The next lines are made without a field routine: their work safe fails.
inline bool gNoLineFields = false;
inline void FailAtWrite(int n) {
  gWrites = 0;
  gFailingWrite = n;
}

class tDocTable : public tSoubor {
 public:
  enum tKind { Head, Line, Pay };
  tDocTable(tKind kind, std::string dir) : kind_(kind), dir_(std::move(dir)) {}

  static std::string_view NameOf(tKind kind) {
    return kind == Head ? "DHDR2024" : kind == Line ? "DLIN2024" : "DPAY2024";
  }

  void DefineFile(Str& name, Str& description, std::int32_t& recordLength, std::uint8_t& keyCount,
                  tKeyTable& keys) override {
    DefineNoFile(name, description, recordLength, keyCount, keys);
    YearDir = dir_;
    name = NameOf(kind_);
    description = "Zkušební doklady"_w;
    keyCount = 1;
    keys[1].Length = kind_ == Head ? 20 : 25;
    AddField("IDENT", "STR20");
    if (kind_ == Head) {
      AddField("POPIS", "STR30");
      AddField("POCET", "LONGINT");
      recordLength = sizeof(tDocHeadRec);
    } else {
      AddField("RADEK", "LONGINT");
      if (kind_ == Line) AddField("TEXT", "STR20");
      AddField("CASTKA", "DOUBLE");
      recordLength = kind_ == Line ? sizeof(tDocLineRec) : sizeof(tDocPayRec);
    }
  }
  Str BuildKey(std::int16_t index, const void* source) override {
    if (index != 1) return tSoubor::BuildKey(index, source);
    const auto* ident = static_cast<const str20*>(source);
    Str key = CollationKey(*ident, 20);
    if (kind_ != Head) key += LongToStrZ(*reinterpret_cast<const std::int32_t*>(ident + 1), 5);
    return key;
  }
  bool AddRec(std::int32_t& recNo, const void* buffer) override {
    return Fault() ? false : tSoubor::AddRec(recNo, buffer);
  }
  bool PutRec(std::int32_t& recNo, const void* buffer) override {
    return Fault() ? false : tSoubor::PutRec(recNo, buffer);
  }
  bool DeleteByKey(const void* buffer) override { return Fault() ? false : tSoubor::DeleteByKey(buffer); }

 private:
  bool Fault() {
    if (++gWrites != gFailingWrite) return false;
    Ok = false;
    ErrorNumber = kEngineError;
    Message = "Zápis selhal (zkouška)."_w;
    return true;
  }
  tKind kind_;
  std::string dir_;
};

// The three tables of a test, open.
struct tDocFiles {
  tDocFiles(const std::string& headDir, const std::string& lineDir)
      : head(tDocTable::Head, headDir), lines(tDocTable::Line, lineDir), pays(tDocTable::Pay, lineDir) {}
  bool Open() { return head.Init(2, 0) && lines.Init(2, 0) && pays.Init(2, 0); }
  tDocTable head, lines, pays;
};

class tTestLines;

class tTestRow : public TRadek {
 public:
  using TRadek::TRadek;
  void CountInTotals(bool add) override;
};

class tTestLines : public TDocLines {
 public:
  tTestLine Buf{};
  double Sum = 0;
  tDocTable* Pays = nullptr;
  // Whether a progress bar stood on the window while the totals were counted.
  std::vector<bool> BarWhileCounting;
  std::vector<std::string> Keys;  // keys the dispatcher and the filter saw: "D:key" / "F:key"
  std::uint8_t Notes = 0x7F;
  str20 Key;          // the document key under which lines are stored
  str20 StoredNotes;  // when set, the identification of the stored version's notes
  TLabelQIR* TotalsLabel = nullptr;

  void CreateRowPanels(std::int32_t& createdRows, TOknoDokladu& window) override {
    for (std::int32_t i = 1; i <= RowPanelCount(); ++i) {
      auto* row = new tTestRow(LinesPanel);
      row->Init(i, *this, window);
      row->setGeometry(2, 25 + 22 * (i - 1), LinesPanel->width() - 4, 21);
      window.InsertField(nullptr, row, 5, 1, 20, 0, dtString, "", &Buf.TEXT, sizeof Buf.TEXT, "text");
      window.LastField->setObjectName(QStringLiteral("TEXT"));
      window.LastField->move(ColumnLefts[2] + 3 - 2, 2);
      window.InsertField(nullptr, row, 30, 1, 14, 2, dtReal, "", &Buf.CASTKA, sizeof Buf.CASTKA, "částka"_w);
      window.LastField->setObjectName(QStringLiteral("CASTKA"));
      window.LastField->move(ColumnLefts[3] + 3 - 2, 2);
      row->DefaultControl = window.LastField;
      Rows[static_cast<std::size_t>(i)] = row;
    }
    // The rows between the headings and the totals (the totals are 20 px).
    createdRows = std::max(1, (LinesPanel->height() - 25 - 20) / 22);
  }
  std::int32_t LineRecordSize(tWorkSafeFields& fields) override {
    if (gNoLineFields) {
      fields = {};
      return sizeof(tTestLine);
    }
    fields = [](tSoubor& safe) {
      safe.AddField("TEXT", "STR20");
      safe.AddField("CASTKA", "DOUBLE");
      safe.AddField("POZN", "STR255");
    };
    return sizeof(tTestLine);
  }
  bool StoreLine(std::int32_t n) override {
    if (!WorkSafe->Put(n, &Buf)) return false;
    if (n > LineCount) LineCount = n;
    return true;
  }
  bool ClearLine(std::int32_t n) override {
    Buf = {};
    return StoreLine(n);
  }
  bool LoadLine(std::int32_t n) override {
    if (WorkSafe->GetByKey(n, &Buf)) return true;
    Buf = {};
    return false;
  }
  bool IsLineToSave(std::int32_t n) override {
    LoadLine(n);
    return !TrimStr(Buf.TEXT).empty() || Buf.CASTKA != 0;
  }
  void ColumnHeadings(tColumnHeadings& headings) override {
    headings = {};
    headings[1] = "Ř."_w;
    headings[2] = "Text";
    headings[3] = "Částka"_w;
  }
  Str LineKeyText(std::int32_t n) override {
    Str key = CollationKey(Key, 20);
    if (n > 0) key += LongToStrZ(n, 5);
    return key;
  }
  bool WriteLineOnSave(std::int32_t n) override {
    tDocLineRec line{Key, n, Buf.TEXT, Buf.CASTKA};
    std::int32_t recNo = 0;
    if (!LinesFile()->AddRec(recNo, &line)) return false;
    if (Buf.CASTKA == 0) return true;
    tDocPayRec pay{Key, n, Buf.CASTKA};
    return Pays->AddRec(recNo, &pay);
  }
  bool LoadStoredLine(std::int32_t recNo) override {
    tDocLineRec line{};
    if (!LinesFile()->GetRec(recNo, &line)) return false;
    Buf.TEXT = line.TEXT;
    Buf.CASTKA = line.CASTKA;
    return true;
  }
  void CreateTotalsPanel(TOknoDokladu&) override {
    TotalsLabel = new TLabelQIR(LinesPanel);
    TotalsLabel->setGeometry(2, LinesPanel->height() - 20, LinesPanel->width() - 4, 18);
    TotalsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TotalsPanel = TotalsLabel;
  }
  void ClearTotals() override { Sum = 0; }
  void ShowTotals() override {
    if (TotalsLabel) TotalsLabel->setText(QStr("Celkem: "_w + TrimStr(FormatAmount(14, 2, Sum))));
  }
  std::uint8_t NotesKind() override { return Notes; }
  void GetLineNoteText(std::int32_t n, std::string& text) override {
    LoadLine(n);
    text = std::string(Buf.POZN.view());
  }
  void SetLineNoteText(std::int32_t n, const std::string& text) override {
    LoadLine(n);
    Buf.POZN = text;
    StoreLine(n);
  }
  str20 NotesKey() override { return Key; }
  str20 StoredNotesKey() override { return StoredNotes.empty() ? TDocLines::StoredNotesKey() : StoredNotes; }
  bool KeyDispatcher(std::int32_t&, int& key, Qt::KeyboardModifiers&) override {
    Keys.push_back("D:" + std::to_string(key));
    return false;
  }
  bool KeyFilter(std::int32_t&, int& key, Qt::KeyboardModifiers&) override {
    Keys.push_back("F:" + std::to_string(key));
    return false;
  }
};

inline void tTestRow::CountInTotals(bool add) {
  auto* lines = static_cast<tTestLines*>(Lines);
  lines->Sum += add ? lines->Buf.CASTKA : -lines->Buf.CASTKA;
  lines->BarWhileCounting.push_back(Form && Form->findChild<QProgressBar*>() != nullptr);
}

class tTestHeader : public TDocHeader {
 public:
  tDocHeadRec Rec{};
  bool CheckOk = true;
  str20* Key = nullptr;  // the document's key
  void BuildPanel(TOknoDokladu& window) override {
    KeyIndex = 1;
    window.InsertPrvek(2, 1, 30, 0, dtString, "", &Rec.POPIS, sizeof Rec.POPIS, "Popis:", "popis dokladu");
    window.LastField->setObjectName(QStringLiteral("POPIS"));
  }
  bool CheckHeader() override { return CheckOk; }
  bool WriteHeader() override {
    Rec.IDENT = *Key;
    Rec.POCET = 0;
    std::int32_t recNo = 0;
    return HeaderFile()->AddRec(recNo, &Rec);
  }
  bool AfterWriteHeader() override {
    std::int32_t recNo = 0;
    if (!HeaderFile()->FindKey(1, recNo, HeaderFile()->BuildKey(1, &Rec))) return false;
    Rec.POCET = LineCount;
    return HeaderFile()->PutRec(recNo, &Rec);
  }
  bool ReadRecord(std::int32_t recNo) override {
    if (!HeaderFile()->GetRec(recNo, &Rec)) return false;
    LineCount = Rec.POCET;
    return true;
  }
};

class tTestDocument : public TDocument {
 public:
  Str Hotkeys;  // empty: the base set
  bool IdentificationBuilds = true;
  int Printed = 0;
  int DuplicateReports = 0;
  int IdentificationFocused = 0;
  int Prepost = 0;
  std::vector<std::string> Steps;  // the save's operations in order
  tDocTable* Pays = nullptr;
  str20 Key;
  std::uint16_t CreationFlags = 0;

  static std::unique_ptr<tTestDocument> New(tDocFiles& files, std::uint16_t flags = 0,
                                            std::string_view hotkeys = {}, std::uint8_t notesKind = 0x7F) {
    auto doc = std::make_unique<tTestDocument>();
    doc->Hotkeys = Str(hotkeys);
    doc->Pays = &files.pays;
    doc->CreationFlags = flags;
    doc->Flags = flags;  // a view-only type shows only F4 and F3
    doc->notesKind_ = notesKind;
    if (!doc->Create(&files.head, &files.lines, "", " Zkušební doklad "_w)) return nullptr;
    doc->SetFlags(flags);
    return doc;
  }
  tTestLines& L() { return *static_cast<tTestLines*>(Lines.get()); }
  tTestHeader& H() { return *static_cast<tTestHeader*>(Header.get()); }
  // The document key of an identification "2024030001000nn".
  void SetIdent(std::string_view ident) { SetIdentification(ParseDocIdent(ident)); }
  // Puts texts and amounts into lines 1..n of the work safe.
  void FillLines(const std::vector<std::pair<std::string, double>>& lines) {
    std::int32_t n = 0;
    for (const auto& [text, amount] : lines) {
      L().Buf = {};
      L().Buf.TEXT = FromUtf8(text);
      L().Buf.CASTKA = amount;
      L().StoreLine(++n);
      L().GotoLine(n);
    }
  }

  Str HotkeySet() override { return Hotkeys.empty() ? TDocument::HotkeySet() : Hotkeys; }
  bool CreateHeader(TOknoDokladu& window) override {
    if (!MakeHeader<tTestHeader>(window)) return false;
    H().Key = &Key;
    return true;
  }
  bool CreateLines(TOknoDokladu& window) override {
    auto lines = std::make_unique<tTestLines>();
    lines->LinesPanel = new TPanelQIR(&window);
    lines->LinesPanel->SetBevelOuter(1);
    lines->LinesPanel->setGeometry(0, 40, window.width(), window.height() - 40 - 30);
    window.AddComponent(lines->LinesPanel);
    window.SetAnchors(lines->LinesPanel, akLeft | akTop | akRight | akBottom);
    lines->Pays = Pays;
    lines->Notes = notesKind_;
    lines->Owner = this;
    if (!lines->Create(std::array<std::uint8_t, 4>{0, 3, 20, 14}, window)) return false;
    Lines = std::move(lines);
    return true;
  }
  bool BuildIdentification() override {
    Steps.push_back("BuildIdentification");
    return IdentificationBuilds;
  }
  void SetIdentification(const tDocIdentParts& ident) override {
    TDocument::SetIdentification(ident);
    Key = "D" + FormatDocIdent(ident);
    if (Lines) L().Key = Key;
  }
  bool OpenFiles() override {
    Steps.push_back("OpenFiles");
    return TDocument::OpenFiles();
  }
  std::vector<tSoubor*> SaveFiles() override {
    auto files = TDocument::SaveFiles();
    files.insert(files.begin() + 2, Pays);
    return files;
  }
  bool LockFilesBeforeSave(bool retry) override {
    Steps.push_back("LockFilesBeforeSave");
    return TDocument::LockFilesBeforeSave(retry);
  }
  bool CheckDocument() override {
    Steps.push_back("CheckDocument");
    return TDocument::CheckDocument();
  }
  int GeneratePrepost(bool show) override {
    Steps.push_back(show ? "GeneratePrepost(show)" : "GeneratePrepost");
    ++Prepost;
    return TDocument::GeneratePrepost(show);
  }
  bool SaveCore() override {
    Steps.push_back("SaveCore");
    return TDocument::SaveCore();
  }
  bool CheckIdentification() override {
    if (!IsNew && Key == StoredKey) return true;
    std::int32_t recNo = 0;
    return !Header->HeaderFile()->FindKey(1, recNo, CollationKey(Key, 20));
  }
  void ReportDuplicateIdentification() override { ++DuplicateReports; }
  void FocusIdentification() override { ++IdentificationFocused; }
  bool DeleteStoredDocument() override {
    // Header, lines and amounts stored under the key the document was loaded from.
    tDocHeadRec head{};
    head.IDENT = StoredKey;
    if (!Header->HeaderFile()->DeleteByKey(&head)) return false;
    for (tSoubor* file : {Lines->LinesFile(), static_cast<tSoubor*>(Pays)}) {
      for (;;) {
        Str key = CollationKey(StoredKey, 20);
        std::int32_t recNo = 0;
        if (!file->SearchKey(1, recNo, key) || key.view().substr(0, 20) != CollationKey(StoredKey, 20).view())
          break;
        tDocLineRec line{};
        file->GetRec(recNo, &line);
        if (!file->DeleteByKey(&line)) return false;
      }
    }
    return true;
  }
  void Print() override { ++Printed; }

 private:
  std::uint8_t notesKind_ = 0x7F;
};

}  // namespace qir::test
