// The editable document: its object, its header and its life.
//
// A TDocument owns a document window (TOknoDokladu), a header (TDocHeader)
// and lines (TDocLines). It fixes the life of every document type: the
// construction in a fixed order, the modal run of the window, the ending
// keys F2 (save), F4 (save and print; print only when view-only), F3 (leave
// without saving) and F6 (pre-posting), the save with its locks and checks,
// the quit question on Esc, and the end.
//
// The save. F2 opens the files, takes their table locks (one try each) and
// runs the checks, which may ask the user, before anything is written; then
// SaveCore writes everything - from the identification check to AfterSave:
// the removal of the stored version, the header, the lines, the notes - in
// one change (records/Engine tChange), saved whole or not at all. Nothing
// inside it waits for the user: messages raised there are held back by the
// record layer and shown after it, and a step may leave its text in
// PendingMessage, shown when the attempt ends. A step that fails makes the
// whole save fail: the tables stay as they were and the document stays in
// its window. Then the locks go.
//
// A document type derives from TDocument (and its header from TDocHeader)
// and overrides the operations below, declared in the order of their slots;
// it keeps that order and declares its own after them. Both are abstract.
//
//   class TMyDocument : public TDocument {
//    public:
//     static std::unique_ptr<TMyDocument> New(tSoubor* headers, tSoubor* lines) {
//       auto d = std::make_unique<TMyDocument>();
//       if (!d->Create(headers, lines, "", " Můj doklad ")) return nullptr;
//       return d;
//     }
//     bool CreateHeader(TOknoDokladu& w) override { return MakeHeader<TMyHeader>(w); }
//     bool CreateLines(TOknoDokladu& w) override { ... }
//   };
//   auto doc = TMyDocument::New(...);  doc->Run();  doc->Done();
#pragma once

#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/DocIdent.h"
#include "base/Str.h"
#include "records/AcctDocRecs.h"

class QPushButton;
class QWidget;

namespace qir {

class tSoubor;
class TDocHeader;
class TDocLines;
class TOknoDokladu;
class TButtonQIR;
class TProgressBarPanel;

// The document flags, held alike by the document, its header and its lines.
inline constexpr std::uint16_t dfRunning = 0x0001;          // the run erases the work file at the end
inline constexpr std::uint16_t dfViewOnly = 0x0008;         // F4 prints, F3 leaves, nothing else
inline constexpr std::uint16_t dfWorkInProgress = 0x0010;   // the quit question may keep the work
inline constexpr std::uint16_t dfReadOnlySavable = 0x0020;  // read-only, but F2 stays
inline constexpr std::uint16_t dfPrepostDone = 0x0040;      // the pre-posting is generated
inline constexpr std::uint16_t dfLineChecksOff = 0x0080;    // for the current check pass
inline constexpr std::uint16_t dfChecked = 0x0100;          // passed CheckDocument since the last change
inline constexpr std::uint16_t dfSaving = 0x0200;           // during SaveCore
inline constexpr std::uint16_t dfPrepostRunning = 0x0400;   // during a pre-posting

// The ending actions: the Tag of an ending button div 1000.
inline constexpr int kEndSave = 1;       // F2
inline constexpr int kEndLeave = 2;      // F3
inline constexpr int kEndSavePrint = 3;  // F4
inline constexpr int kEndPrepost = 4;    // F6

// The key codes the pre-posting gives back.
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyF2 = 113;
inline constexpr int kKeyF3 = 114;
inline constexpr int kKeyF4 = 115;

class TDocument {
 public:
  TDocument();
  virtual ~TDocument();
  TDocument(const TDocument&) = delete;
  TDocument& operator=(const TDocument&) = delete;

  // The run: 1 saved with F2, 6 saved and printed with F4 (or printed only
  // when view-only), 2 left; 0 when a new document gets no identification.
  int Run();
  // The ending buttons of HotkeySet, right-aligned in the bottom line.
  bool CreateEndButtons();
  // A click on an ending button.
  void EndAction(TButtonQIR* button);
  // Esc: true leaves the document.
  bool AskQuit();
  // A bar on the window beside the ending buttons.
  std::unique_ptr<TProgressBarPanel> CreateProgressBar(std::int32_t maximum, std::string_view caption);
  // Fills `target` (this document or its pre-posting document) with the
  // pre-posting of the lines; false for a document without lines.
  bool GeneratePrepostLines(TDocument& target);
  // The lines of a saved pre-posting document back into these lines.
  void TakePrepostLines(TDocument& prepost);

  // ---- overridable operations, in slot order --------------------------------
  // 1: BeforeDone, the window freed, header and lines ended (their work file
  // erased when the run flag is set, else kept). Runs once.
  virtual void Done();
  // 2
  virtual void BeforeDone();
  // 3, 4: the header and the lines of the type (no lines: true).
  virtual bool CreateHeader(TOknoDokladu& window) = 0;
  virtual bool CreateLines(TOknoDokladu& window);
  // 5: the last step of construction.
  virtual void AfterCreate();
  // 6: the ending keys: "F2_F4_F3", or "F4_F3" when view-only.
  virtual Str HotkeySet();
  // 7, 8
  virtual bool CanEndWith(int action);
  virtual void AfterEndAction();
  // 9: F2 (and F4) take the place of a visible F6.
  virtual void HidePrepostButton();
  // 10, 11: what the save needs (base: the header file must be open).
  virtual bool OpenFiles();
  virtual void CloseFiles();
  // 12 - 15: hooks of the check, of the locking and of the end of a save
  // attempt.
  virtual void BeforeCheck();
  virtual void AfterCheck();
  virtual void BeforeLock();
  virtual void AfterSaveAttempt();
  // 16, 17: the table locks of the save (base: the files of SaveFiles, in
  // that order).
  virtual bool LockFilesBeforeSave(bool retry);
  virtual void UnlockFiles();
  // 18: characters 2 to 16 of the key as the identification.
  virtual void SetIdentificationFromKey(std::string_view key);
  // 19: the identification of a new document; false stops the run before
  // the window shows.
  virtual bool BuildIdentification();
  // 20 - 22: whether the identification may be stored (true), where the
  // focus goes and what the user is told when it may not.
  virtual bool CheckIdentification();
  virtual void FocusIdentification();
  virtual void ReportDuplicateIdentification();
  // 23: into the document, the header and the lines.
  virtual void SetIdentification(const tDocIdentParts& ident);
  // 24: the period of the taxable supply (base: the identification's, with
  // a message; false).
  virtual bool TaxablePeriod(std::int16_t& month, std::int16_t& year);
  // 25
  virtual void TaxableDay(str10& date);
  // 26: the document's, the lines' and the header's flags.
  virtual void SetFlags(std::uint16_t flags);
  // 27
  virtual bool IsViewOnly() const;
  // 28
  virtual void ShowIdentification();
  // 29: F3 asks this (true: leave).
  virtual bool ConfirmQuit();
  // 30: the save of F2 and F4.
  virtual bool Save();
  // 31
  virtual bool CheckDocument();
  // 32
  virtual void ShowHotkeys();
  // 33
  virtual void PrintAfterSave();
  // 34: the pre-posting (F6 with show, silently before a save without);
  // the key with which it ended (27 Esc, 13 Enter, 113 F2, 115 F4), −1 when
  // the save must stop.
  virtual int GeneratePrepost(bool show);
  // 35, 36
  virtual std::int32_t PrepostKind();
  virtual void BeforeGeneratePrepost();
  // 37: removes the stored version of an edited document (inside the save's
  // change); false when a write failed.
  virtual bool DeleteStoredDocument();
  // 38
  virtual bool CanSave();
  // 39: the writes of the save; the files are open and locked.
  virtual bool SaveCore();
  // 40
  virtual bool AfterLinesSaved();
  // 41: the print of F4.
  virtual void Print();
  // 42
  virtual void AfterRun();
  // 43: after header, lines and notes were written, inside the change.
  virtual bool AfterSave();
  // 44: a stored document (identifier up to 20 characters: flag digit and
  // identification).
  virtual bool LoadDocument(std::string_view identifier);
  // 45, 46
  virtual bool CanEditNotes();
  virtual void UpdateNotesMark();
  // 47: true treats the document as read-only in the run.
  virtual bool IsViewMode() const;
  // 48: the window of the hot keys.
  virtual void HotkeyHelpList(TOknoDokladu& window, int mode);

  // ---- operations of this framework, after the slots ----------------------
  // 49: the files LockFilesBeforeSave locks and UnlockFiles releases, in
  // their order (base: header file, lines file, notes file of the lines).
  virtual std::vector<tSoubor*> SaveFiles();
  // 50: the run of this document as the pre-posting of a factual document
  // (its kind, header and lines files, its formatted identification): the
  // key code it ended with, kKeyF2 (saved with F2), kKeyF4 (F4) or kKeyF3.
  virtual int RunAsPrepost(std::int32_t kind, tSoubor* headerFile, tSoubor* linesFile,
                           std::string_view ident);

  // ---- data ----------------------------------------------------------------
  std::unique_ptr<TOknoDokladu> Window;
  std::unique_ptr<TDocHeader> Header;
  std::unique_ptr<TDocLines> Lines;
  std::uint16_t Flags = 0;
  tDocIdentParts Identification;
  std::uint8_t IsNew = 1;
  int EndResult = 0;
  Str StoredKey;
  bool ShowPrepost = false;
  TDocument* PrepostDocument = nullptr;
  std::uint8_t FocusFirstOnRun = 0;
  bool FailedOnIdentification = false;
  Str PendingMessage;
  // The pre-posting under way.
  std::int16_t PrepostVatRows = 0;
  TAcctDocLineRec PrepostLineRecord{};
  std::int32_t PrepostLineCount = 0;
  TDocument* PrepostTarget = nullptr;
  str10 PrepostDate;  // the header's date for the produced lines, when given
  QPointer<TButtonQIR> F2Button, F3Button, F4Button, F6Button;

  // The factory of the pre-posting document (kind, header file, lines
  // file); none: F6 ends as Esc.
  using tPrepostFactory = std::function<std::unique_ptr<TDocument>(std::int32_t, tSoubor*, tSoubor*)>;
  static void SetPrepostFactory(tPrepostFactory factory);

 protected:
  // The construction: window, ending buttons, header, lines, links; false
  // when a step failed (the document is then not to be used). Flags set
  // before it stay (a view-only type's buttons are F4 and F3); SetFlags
  // afterwards gives them to header, lines and window.
  bool Create(tSoubor* headerFile, tSoubor* linesFile, std::string_view hint, std::string_view caption);
  // CreateHeader of a type: makes and builds the header.
  template <class THeader>
  bool MakeHeader(TOknoDokladu& window) {
    auto header = std::make_unique<THeader>();
    if (!header->Create(&window)) return false;
    Header = std::move(header);
    return true;
  }
  // The locks of the files in order, one try each; at the first refusal
  // every lock is released and the user waits (retry) or decides.
  bool LockFilesInOrder(const std::vector<tSoubor*>& files, bool retry);

 private:
  bool FinishSave(bool ok);
  void ShowPendingMessage();
  std::vector<QPointer<TButtonQIR>> EndButtons() const;
  bool done_ = false;
  tSoubor* headerFile_ = nullptr;
  tSoubor* linesFile_ = nullptr;
  std::vector<tSoubor*> locked_;
};

class TDocHeader {
 public:
  TDocHeader();
  virtual ~TDocHeader();
  TDocHeader(const TDocHeader&) = delete;
  TDocHeader& operator=(const TDocHeader&) = delete;

  // The work copy of an earlier document of this kind is dropped from the
  // documents vault, then the panel is built. False without a window.
  bool Create(TOknoDokladu* window);

  // ---- overridable operations, in slot order --------------------------------
  // 1, 2: the plain end and the erasing end.
  virtual void Done();
  virtual void DoneErase();
  // 3: builds the header's panel on the window.
  virtual void BuildPanel(TOknoDokladu& window);
  // (4: an empty operation.)
  // 5
  virtual void BeforeDone();
  // 6, 7
  virtual void SetFlags(std::uint16_t flags);
  virtual void RefreshWindow();
  // 8: the header's group in the documents vault (0: none).
  virtual std::uint16_t VaultGroup();
  // 9: the initialisation of a new header (by the run of a new document).
  virtual void InitNewHeader();
  // 10: window controls into the record, the record into the documents
  // vault (group VaultGroup, item 1) when useVault.
  virtual void KeepHeader();
  // 11: a stored record by its number.
  virtual bool ReadRecord(std::int32_t recNo);
  // 12
  virtual bool CheckField(int field);
  // 13
  virtual str20 SeriesNumberText(std::string_view ident);
  // 14: the header check of CheckDocument.
  virtual bool CheckHeader();
  // 15: no header write defined: error, false.
  bool SaveHeaderBase();
  // 16, 17: the header write and the after-write of SaveCore (inside its
  // change); false when a write failed. The base write is SaveHeaderBase.
  virtual bool WriteHeader();
  virtual bool AfterWriteHeader();
  // 18
  virtual tSoubor* HeaderFile();
  // 19: a stored header by its key (on KeyIndex); lineCount its stored line
  // count.
  virtual bool LoadHeader(std::string_view key, std::int32_t& lineCount);
  // 20
  virtual std::int32_t StoredLineCount();
  // (21, 22: an empty operation and one of the accounting header.)
  // 23: the saved header for the pre-posting (base: none).
  virtual bool GetSavedHeader(TAcctDocHeaderRec& record, std::int32_t& lineCount, str10& date);
  // 24
  virtual void ShowTaxFields();
  // ---- after the slots ------------------------------------------------------
  // 25: the bytes of the header's record (KeepHeader stores them in the
  // vault); none in the base.
  virtual std::span<std::uint8_t> RecordBytes();
  // 26: the header follows the window's new size (the first activation of
  // a resizable window).
  virtual void AdaptToWindow();

  // Every input field (Tag 1) and combo box (Tag 2) of the window becomes
  // read-only.
  void SetFieldsReadOnly();

  TDocument* Owner = nullptr;
  TOknoDokladu* Window = nullptr;
  tDocIdentParts Identification;
  tSoubor* HeaderFileRef = nullptr;
  std::uint16_t KeyIndex = 0;
  Str KeyText;
  std::uint16_t Flags = 0;
  std::uint8_t UseVault = 0;
  std::uint8_t Initialised = 0;
  std::int32_t LineCount = 0;

 private:
  void EndWith(bool erase);
  bool ended_ = false;
};

}  // namespace qir
