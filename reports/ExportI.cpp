/*
 * Converts a finished listing file line by line under CommonOutputSettings and writes it as plain
 * text, UTF-8 text, an HTML page or spreadsheet rows. ConvertListing opens the source, opens the
 * target through tTargetFile, and lets PumpListing read each line, apply tLineRules and pass the
 * line to a callback that encodes and writes it; Commit then puts the output under the target's
 * name, and Abandon restores what was there before. The word-processor and spreadsheet exports
 * write to a new exclusive file in WorkDir, keep it until the run ends and open it in another
 * program. The HTML export can show tDialogEA, whose address help goes through a partner chooser
 * that SetPartnerChooser can replace.
 */
#include "reports/ExportI.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "base/CodePage.h"
#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "reports/ListingText.h"
#include "reports/OutsidePrograms.h"
#include "ui/A_RolMem.h"
#include "ui/DialogControls.h"
#include "ui/ModalRun.h"
#include "ui/Progress.h"
#include "ui/Prvek.h"
#include "ui/Screen.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

// A line holding only this byte, once trimmed, is a page break of the listing.
constexpr char kFormFeed = '\x0C';
// Lines are cut to this length before any rule is applied.
constexpr std::size_t kMaxLine = 255;
constexpr std::string_view kProgressText = " Konverze sestavy do příslušného tvaru"_w;

// ---------------------------------------------------------------------------
// Line rules

bool IsFormFeedLine(std::string_view line) { return TrimView(line) == std::string_view(&kFormFeed, 1); }

// What the settings' output kind does to every line, worked out once.
struct tLineRules {
  // The output kind from the settings; Apply branches on it.
  std::uint8_t kind = 0;
  bool dropPageBreaks = false;
  // Translation table for box-drawing bytes, indexed by the unsigned byte value.
  std::array<char, 256> box{};  // byte -> byte
  bool boxApplies = false;
  // Only the text-file kind sets a mode here; every other kind leaves the code page untouched.
  int codePage = 0;  // ConvertCodePage mode; 0 none

  explicit tLineRules(const CommonOutputSettings& s) : kind(s.OutputKind) {
    std::uint8_t boxMode = 0;
    switch (kind) {
      case kOutputTextFile:
        dropPageBreaks = s.TextDropPageBreaks != 0;
        boxMode = s.TextBoxMode;
        // The settings' values 0, 1 and 2 map to ConvertCodePage modes; any other value leaves 0,
        // so no conversion happens.
        codePage = s.TextCodePage == 0 ? 4 : s.TextCodePage == 1 ? 5 : s.TextCodePage == 2 ? 3 : 0;
        break;
      case kOutputWordProcessor:
        dropPageBreaks = s.WordDropPageBreaks != 0;
        boxMode = s.WordBoxMode;
        break;
      case kOutputSpreadsheet:
        dropPageBreaks = s.SheetDropPageBreaks != 0;
        boxMode = s.SheetBoxMode;
        break;
      case kOutputHtml:
        boxMode = s.HtmlBoxMode;
        break;
      default:
        break;
    }
    // Starts as the identity table, so bytes that are not box characters pass through unchanged.
    for (int b = 0; b < 256; ++b) box[static_cast<std::size_t>(b)] = static_cast<char>(b);
    // A mode outside 1..3 leaves the table unused; mode 3 keeps the blank default, so every box
    // character becomes a space.
    boxApplies = boxMode >= 1 && boxMode <= 3;
    if (!boxApplies) return;
    for (std::size_t i = 0; i < BoxCharCodes.size(); ++i) {
      char to = ' ';
      if (boxMode == 1) {
        to = '*';
      } else if (boxMode == 2) {
        // ─ ═ are horizontal, │ ║ vertical, the rest crossings and corners.
        to = (i == 0 || i == 11) ? '-' : (i == 1 || i == 12) ? '|' : '+';
      }
      // The cast to unsigned char keeps codes above 127 from indexing with a negative value.
      box[static_cast<unsigned char>(BoxCharCodes[i])] = to;
    }
  }

  // The order of steps matters: page breaks are handled first, then the box table, and the code
  // page last, so the box table still sees the original byte values.
  bool Apply(std::string& line, std::size_t maxLength) const {
    // HTML keeps a page-break line but turns its form feeds into blanks; the line is then cut to
    // maxLength.
    if (kind == kOutputHtml) {
      if (IsFormFeedLine(line)) {
        std::replace(line.begin(), line.end(), kFormFeed, ' ');
        if (line.size() > maxLength) line.resize(maxLength);
      }
    } else if (kind >= kOutputTextFile && kind <= kOutputSpreadsheet && dropPageBreaks) {
      if (IsFormFeedLine(line)) return false;
      line.erase(std::remove(line.begin(), line.end(), kFormFeed), line.end());
    }
    if (boxApplies)
      for (char& c : line) c = box[static_cast<unsigned char>(c)];
    if (codePage != 0) ConvertCodePage(std::span<char>(line.data(), line.size()), codePage);
    return true;
  }
};

// ---------------------------------------------------------------------------
// Files

void PlainMessage(std::string_view head, std::string_view file) {
  // The heads end in "[", so the file name ends up between brackets.
  ShowVclMessage(Str(head) + Str(file) + "]. Funkci nelze provést."_w);
}

std::FILE* OpenSource(std::string_view source) {
  // fopen is tried only when the file exists; either way a missing file gets the message and
  // nullptr.
  std::FILE* in = FileExists(source) ? std::fopen(NativePath(source).c_str(), "rb") : nullptr;
  if (!in) PlainMessage("Nelze otevřít vstupní textový soubor ["_w, source);
  return in;
}

// The output: written under a temporary name beside the target and renamed
// to it only when complete; an append remembers the length it found and
// goes back to it when the writing fails.
class tTargetFile {
 public:
  // Destroying an unfinished target undoes it, so an early return leaves neither a temp file nor a
  // half-written append.
  ~tTargetFile() { Abandon(); }

  // An append writes into the target directly, after recording whether it existed and how long it
  // was; a new file is written under a temp name in the target's directory, so the later rename
  // stays within that directory.
  bool Open(std::string_view target, bool append) {
    native_ = NativePath(target);
    append_ = append;
    if (append) {
      struct stat st {};
      existed_ = ::stat(native_.c_str(), &st) == 0;
      keptSize_ = existed_ ? st.st_size : 0;
      file_ = std::fopen(native_.c_str(), "ab");
    } else {
      const std::size_t slash = std::string_view(target).find_last_of("\\/");
      const std::string_view dir = slash == std::string_view::npos ? std::string_view() : target.substr(0, slash + 1);
      const Str temp = MakeTempFileName(dir, "EX");
      if (temp.empty()) return false;
      temp_ = NativePath(temp);
      file_ = std::fopen(temp_.c_str(), "wb");
      if (!file_) {
        // Removes whatever file the temp name left behind before the open failed.
        std::remove(temp_.c_str());
        temp_.clear();
      }
    }
    // A 64 KiB full buffer for the many small line writes.
    if (file_) std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    return file_ != nullptr;
  }

  // Once a write has failed, every later Write returns false; an empty write succeeds without
  // calling fwrite.
  bool Write(std::string_view bytes) {
    if (!file_ || failed_) return false;
    failed_ = !bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
    return !failed_;
  }

  // True when the whole output stands under the target's name.
  bool Commit() {
    if (!file_) return false;
    const bool written = !failed_ && std::fflush(file_) == 0 && !std::ferror(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed) {
      failed_ = true;
      Abandon();
      return false;
    }
    if (!temp_.empty()) {
      // Under POSIX, rename replaces an existing target in one step.
      if (std::rename(temp_.c_str(), native_.c_str()) != 0) {
        failed_ = true;
        Abandon();
        return false;
      }
      temp_.clear();
    }
    // Marks the output as finished, so neither Abandon nor the destructor touches it.
    done_ = true;
    return true;
  }

  // Undoes an unfinished output: removes the temp file, or cuts an appended file back to
  // keptSize_, or deletes it if it did not exist before. It runs only once, because of done_.
  void Abandon() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    if (done_) return;
    if (!temp_.empty()) std::remove(temp_.c_str());
    temp_.clear();
    if (append_) {
      if (existed_) {
        if (::truncate(native_.c_str(), keptSize_) != 0) { /* the message already says the write failed */
        }
      } else {
        std::remove(native_.c_str());
      }
      append_ = false;
    }
    done_ = true;
  }

 private:
  std::string native_, temp_;
  std::FILE* file_ = nullptr;
  bool append_ = false, existed_ = false, failed_ = false, done_ = false;
  off_t keptSize_ = 0;
};

// The progress window over the bytes of the listing; it moves in steps of a
// hundredth, so a long listing does not spend its time on the window.
class tConvertProgress {
 public:
  // A total of zero or less, for example when fstat failed, shows no window. The maximum is capped
  // at INT32_MAX.
  explicit tConvertProgress(std::int64_t total) : total_(total) {
    if (total_ <= 0) return;
    maximum_ = static_cast<std::int32_t>(std::min<std::int64_t>(total_, INT32_MAX));
    window_ = TProgressWindow::InitWait(maximum_, kProgressText, "", false);
  }
  ~tConvertProgress() {
    if (window_) window_->Done();
  }
  // The callers count each line as its length plus 2, which can overrun the real size when lines
  // end in LF alone, so the position is clamped to total_. For example, with total_ 50,000 the
  // window moves every 500 bytes, and position 25,000 of maximum 50,000 sets 25,000.
  void Advance(std::int64_t bytes) {
    position_ += bytes;
    if (!window_ || position_ < next_) return;
    next_ = position_ + std::max<std::int64_t>(total_ / 100, 1);
    window_->SetPosition(static_cast<std::int32_t>(std::min<std::int64_t>(position_, total_) * maximum_ / total_));
  }

 private:
  std::int64_t total_ = 0, position_ = 0, next_ = 0;
  std::int32_t maximum_ = 0;
  std::unique_ptr<TProgressWindow> window_;
};

// Reads the listing line by line (CR LF, LF or a last line without an end)
// and gives each kept line, converted, to `put`. False after the message of
// a read error, or when `put` failed.
template <class Put>
bool PumpListing(std::FILE* in, std::string_view source, const CommonOutputSettings& settings, Put&& put) {
  // If fstat fails, size stays 0 and no progress window is shown.
  struct stat st {};
  const std::int64_t size = ::fstat(::fileno(in), &st) == 0 ? st.st_size : 0;
  tConvertProgress progress(size);
  const tLineRules rules(settings);
  char* buffer = nullptr;
  std::size_t capacity = 0;
  std::string line;
  bool ok = true;
  for (;;) {
    // getline grows and reuses one buffer; it returns -1 both at end of file and on an error,
    // which the ferror check below tells apart.
    const ssize_t n = ::getline(&buffer, &capacity, in);
    if (n < 0) break;
    std::size_t len = static_cast<std::size_t>(n);
    // Strips LF and then CR, so "ab\r\n" and "ab\n" both give "ab".
    if (len > 0 && buffer[len - 1] == '\n') --len;
    if (len > 0 && buffer[len - 1] == '\r') --len;
    progress.Advance(static_cast<std::int64_t>(len) + 2);
    line.assign(buffer, std::min(len, kMaxLine));
    // A line that the rules drop never reaches put.
    if (!rules.Apply(line, kMaxLine)) continue;
    if (!put(line)) {
      ok = false;
      break;
    }
  }
  // The buffer belongs to getline's caller and is freed once the loop ends.
  std::free(buffer);
  // The read error is checked only when put did not fail, so the read-error message is never shown
  // on top of a write failure.
  if (ok && std::ferror(in)) {
    PlainMessage("Chyba při čtení vstupního textového souboru ["_w, source);
    return false;
  }
  return ok;
}

// Text writes the converted bytes as they are; Utf8 and Html go through tListingEncoder.
enum class tForm { Text, Utf8, Html };

// Source and target are opened before anything is written, so a bad target leaves the source
// untouched and closed again.
bool ConvertListing(std::string_view source, std::string_view target, const CommonOutputSettings& settings,
                    bool append, tForm form) {
  std::FILE* in = OpenSource(source);
  if (!in) return false;
  tTargetFile out;
  if (!out.Open(target, append)) {
    std::fclose(in);
    PlainMessage("Nelze otevřít výstupní textový soubor ["_w, target);
    return false;
  }
  // No encoder for Text: the converted line itself is written.
  std::unique_ptr<tListingEncoder> encoder;
  if (form != tForm::Text)
    encoder = std::make_unique<tListingEncoder>(form == tForm::Html ? tListingEncoder::tForm::Html
                                                                     : tListingEncoder::tForm::Utf8);
  // An append first writes three empty lines. The HTML head is written even when appending.
  bool ok = (!append || out.Write("\r\n\r\n\r\n")) && (form != tForm::Html || out.Write(HtmlListingHead() + "\r\n"));
  bool readFailed = false;
  if (ok) {
    bool writeFailed = false;
    std::string encoded;
    ok = PumpListing(in, source, settings, [&](std::string& line) {
      if (encoder) {
        encoded.clear();
        encoder->Append(line, encoded);
      } else {
        // A swap instead of a copy: line is refilled by assign on the next read.
        encoded.swap(line);
      }
      encoded += "\r\n";
      writeFailed = !out.Write(encoded);
      return !writeFailed;
    });
    // A failure that is not a write failure came from reading, and its message has already been
    // shown.
    readFailed = !ok && !writeFailed;  // PumpListing has said so
  }
  std::fclose(in);
  // Returning here lets out's destructor remove the temp file or restore the appended file.
  if (readFailed) return false;  // out goes away unfinished
  if (ok && form == tForm::Html) ok = out.Write(std::string(kHtmlListingTail) + "\r\n");
  if (ok && out.Commit()) return true;
  // After a failed Commit this does nothing; after a failed Write it undoes the output.
  out.Abandon();
  PlainMessage("Chyba při zápisu výstupního textového souboru ["_w, target);
  return false;
}

// A new file in the work directory for a program to open: "!OP" + digits
// and the extension, created here so that no other run can take it.
Str WorkFileFor(std::string_view extension) {
  // Up to 100 tries, repeated only while the name is already taken.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const Str base = MakeTempFileName(WorkDir, "OP");
    const Str name = base + "." + extension;
    // O_EXCL makes the create fail with EEXIST when the name already exists, so two runs cannot
    // end up with the same file.
    const int fd = base.empty() || name.size() <= base.size() + extension.size()
                       ? -1
                       : ::open(NativePath(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // errno is saved before EraseFile can change it.
    const int error = errno;
    // Only the name with the extension is kept; the bare base name is erased in every case.
    EraseFile(base);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (base.empty() || error != EEXIST) break;
  }
  ShowErrorMessage("V pracovním adresáři ["_w + WorkDir + "] nelze založit soubor pro výstup sestavy."_w);
  return Str();
}

// The save dialog until a name is settled. Existing files are asked about
// with `answers`; the number of the overwrite, append and ask-again answers
// tell them apart (0: not offered). False when the export ends.
bool ChooseTarget(tSaveRequest request, std::span<const std::string_view> answers, int appendAnswer,
                  int againAnswer, Str& chosen, bool& append) {
  // Loops until a name is settled or the user leaves.
  for (;;) {
    Str picked;
    if (!SaveDialog().Ask(request, picked)) return false;
    chosen = TrimStr(picked);
    append = false;
    if (chosen.empty()) return false;
    if (!FileExists(chosen)) return true;
    // The third answer is the default of both questions.
    const int answer = AskDecision("Výstupní soubor "_w + chosen + " existuje !"_w, answers, 3);
    // Answer 1 is the overwrite in both answer lists.
    if (answer == 1) return true;
    if (appendAnswer != 0 && answer == appendAnswer) {
      append = true;
      return true;
    }
    // With the text answers (append 2, again 3) answer 4 ends the export; with the HTML answers
    // (no append, again 2) answer 3 ends it. Esc also ends it.
    if (answer != againAnswer) return false;  // back, Esc
    // Asking again reopens the dialog on the chosen file: "/data/a.txt" gives the directory
    // "/data/" and the name "a.txt"; a name without a slash clears the directory.
    const std::size_t slash = chosen.view().find_last_of('/');
    request.Directory = slash == std::string_view::npos ? Str() : Str(chosen.view().substr(0, slash + 1));
    request.FileName = slash == std::string_view::npos ? chosen : Str(chosen.view().substr(slash + 1));
  }
}

// ---------------------------------------------------------------------------
// The e-mail dialog

tPartnerChooser& PartnerChooser() {
  // Starts empty; an empty function means the external-address picker is used.
  static tPartnerChooser chooser;
  return chooser;
}

bool ChoosePartner(std::string_view partnerCode, tVetaExtAdresa& chosen) {
  if (PartnerChooser()) return PartnerChooser()(partnerCode, chosen);
  tExtAddress address;
  if (!ChooseExtAddress("Výběr adresáta"_w, partnerCode, address)) return false;
  chosen = address.Veta;
  return true;
}

constexpr int kContacts = 5;

// The list "Vyberte adresu" of a partner's five e-mail contacts.
class tContactList final : public TRolMem {
 public:
  tContactList(const tVetaExtAdresa& address, QWidget* parent) : TRolMem(parent), address_(address) {}
  bool OpenSource() override { return true; }
  // n counts from 1; any n outside 1..kContacts gives an empty line. The name is padded to 32
  // characters so the addresses form a column.
  void NextLine(int n, Str& line) override {
    line.clear();
    if (n < 1 || n > kContacts) return;
    const auto& c = address_.EMail[static_cast<std::size_t>(n - 1)];
    line = PadRight(c.KOMU, 32) + c.ADRESA;
  }

 private:
  // A reference, so the list must not outlive the address it shows.
  const tVetaExtAdresa& address_;
};

constexpr std::uint16_t kContactListWindow = 0;

}  // namespace

// ---------------------------------------------------------------------------

bool ConvertListingLine(std::string& line, std::size_t maxLength, const CommonOutputSettings& settings) {
  // Builds the rules on every call; PumpListing builds them once per file instead.
  return tLineRules(settings).Apply(line, maxLength);
}

std::string HtmlListingHead() {
  return "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><TITLE></TITLE>"
         "</HEAD><PRE><BODY><P align=left><FONT face=\"Courier New\" Size=2>";
}

bool ConvertListingFile(std::string_view source, std::string_view target, const CommonOutputSettings& settings,
                        bool append) {
  return ConvertListing(source, target, settings, append, tForm::Text);
}

bool ConvertListingToHtml(std::string_view source, std::string_view target,
                          const CommonOutputSettings& settings, bool append) {
  return ConvertListing(source, target, settings, append, tForm::Html);
}

// The four answers are overwrite, append, ask again and back; the numbers passed here tell
// ChooseTarget which is append (2) and which is ask again (3).
bool AskTextFileTarget(const CommonOutputSettings& settings, Str& target, bool& append) {
  tSaveRequest request;
  request.Title = "Zadejte výstupní soubor"_w;
  request.Directory = settings.TextFileDir;
  request.FileName = settings.TextFileName;
  static constexpr std::string_view kAnswers[] = {" ~P~řepsat "_w, " Př~i~pojit "_w, " ~N~ové zadání "_w,
                                                  " ~Z~pět "_w};
  return ChooseTarget(request, kAnswers, 2, 3, target, append);
}

Str ExportWorkFile(std::string_view extension) { return WorkFileFor(extension); }

void ExportListingToTextFile(std::string_view listing, const CommonOutputSettings& settings) {
  Str target;
  bool append = false;
  if (!AskTextFileTarget(settings, target, append)) return;
  ConvertListingFile(listing, target, settings, append);
}

// The UTF-8 text goes to a new work file; if the conversion fails the file is erased, otherwise it
// is kept until the run ends and then opened.
void ExportListingToWordProcessor(std::string_view listing, const CommonOutputSettings& settings) {
  const Str work = WorkFileFor("txt");
  if (work.empty()) return;
  if (!ConvertListing(listing, work, settings, false, tForm::Utf8)) {
    EraseFile(work);
    return;
  }
  KeepUntilRunEnd(work);
  FileOpener().OpenFile(work);
}

// Every row is read and encoded into memory before the work file is created, so a read error
// leaves no work file behind.
void ExportListingToSpreadsheet(std::string_view listing, const CommonOutputSettings& settings) {
  std::FILE* in = OpenSource(listing);
  if (!in) return;
  const tListingEncoder encoder(tListingEncoder::tForm::Utf8);
  std::vector<std::string> rows;
  const bool read = PumpListing(in, listing, settings, [&](std::string& line) {
    rows.push_back(encoder.Encode(line));
    return true;
  });
  std::fclose(in);
  if (!read) return;
  const Str work = WorkFileFor("xlsx");
  if (work.empty()) return;
  if (!SheetWriter().WriteSheet(work, rows)) {
    EraseFile(work);
    return;
  }
  KeepUntilRunEnd(work);
  FileOpener().OpenFile(work);
}

// The target is chosen before the mode is looked at: modes 0 and 1 mail the page, and mode 2 saves
// it and opens it in a viewer. With any other mode nothing is converted.
void ExportListingToHtml(std::string_view listing, const CommonOutputSettings& settings,
                         std::string_view partnerCode) {
  tSaveRequest request;
  request.Title = "Zadejte jméno výstupního souboru pro uložení sestavy ve struktuře HTML"_w;
  request.Directory = settings.HtmlFileDir;
  request.FileName = settings.HtmlFileName;
  request.DefaultExt = "HTM";
  request.Filter = "Soubory HTML|*.htm";
  static constexpr std::string_view kAnswers[] = {" ~P~řepsat "_w, " ~N~ové zadání "_w, " ~Z~pět "_w};
  Str target;
  bool append = false;
  if (!ChooseTarget(request, kAnswers, 0, 2, target, append)) return;

  const std::uint8_t mode = settings.HtmlMode;
  if (mode == 0 || mode == 1) {
    const std::size_t slash = target.view().find_last_of('/');
    // The target's name without its directory becomes the default subject of the mail.
    const std::string_view shortName = slash == std::string_view::npos ? target.view() : target.view().substr(slash + 1);
    TDialogQIR* dialog = new tDialogEA(mode, partnerCode, shortName);
    auto* ea = static_cast<tDialogEA*>(dialog);
    // Every value is copied out of the dialog before FreeDialog, whether or not it was confirmed.
    const bool confirmed = ea->Execute();
    tLurPosta mail;
    mail.Create();
    mail.RecipientName = TrimStr(ea->RecipientName);
    mail.RecipientAddress = TrimStr(ea->RecipientAddress);
    mail.Subject = TrimStr(ea->Subject);
    const Str message = ea->Message;
    FreeDialog(dialog);
    if (!confirmed) return;
    std::error_code ec;
    // The working directory is read here and restored after the conversion and sending, but only
    // when it could be read.
    const std::filesystem::path current = std::filesystem::current_path(ec);
    if (ConvertListingToHtml(listing, target, settings, false)) {
      mail.SetAttachment(target);
      // Mode 1 sends the message as the body, and a message of blanks only becomes a single space;
      // mode 0 leaves the body empty, which changes the failure text in Send.
      if (mode == 1) mail.Body = TrimStr(message).empty() ? std::string(" ") : message.str();
      mail.Send();
    }
    if (!ec) std::filesystem::current_path(current, ec);
  } else if (mode == 2) {
    // Mode 2 needs no dialog; without a viewer it only reports that the file was saved.
    if (!ConvertListingToHtml(listing, target, settings, false)) return;
    const Str viewer = TrimStr(settings.HtmlViewer);
    if (!viewer.empty())
      ProgramStarter().OpenWith(viewer, target);
    else
      ShowVclMessage("Soubor byl uložen."_w);
  }
}

// ---------------------------------------------------------------------------
// tLurPosta

void tLurPosta::Create() {
  Body.clear();
  Attachment.clear();
  RecipientName.clear();
  RecipientAddress.clear();
  Subject.clear();
}

// A failure shows its text and the sender's reason on a new line; nothing is retried.
void tLurPosta::Send() {
  tMailMessage message;
  message.Attachment = Attachment;
  message.Subject = Subject;
  message.Body = Body;
  message.RecipientName = RecipientName;
  message.RecipientAddress = RecipientAddress;
  std::string reason;
  if (MailSender().Send(message, reason)) return;
  Str text = Body.empty() ? "Poštu se nepodařilo odeslat. Odešlete ji jako přílohu."_w : "Poštu se nepodařilo odeslat."_w;
  if (!reason.empty()) text += "\n" + Str(reason);
  ShowVclMessage(text);
}

// ---------------------------------------------------------------------------
// tDialogEA

tDialogEA::tDialogEA(std::uint8_t mode, std::string_view partnerCode, std::string_view subject)
    : TDialogQIR(nullptr), PartnerCode(partnerCode) {
  // Set before the fields are built, so the subject field starts with the file name.
  Subject = subject;
  Setup(0, 0, 60, 11, "Zadejte parametry pro E-Mail"_w, "");
  const std::string_view helpHint = "F7 - číselník ext. adres"_w;
  // The field lengths of 30, 50 and 80 match the ShortStr sizes of the members they edit.
  InsertPrvek(4, 2, 30, 30, dtString, "", &RecipientName, sizeof RecipientName, "&Adresát            "_w, helpHint);
  nameField_ = LastField;
  InsertPrvek(4, 4, 50, 30, dtString, "", &RecipientAddress, sizeof RecipientAddress, "&Email              "_w,
              helpHint);
  addressField_ = LastField;
  // Both recipient fields share one help handler, and each passes itself so AddressHelp can leave
  // the right field.
  for (TPrvek* field : {nameField_, addressField_})
    field->SetHandler(hkHelp, tHelpRoutine([this, field](void*, void*) { return AddressHelp(field); }));
  InsertPrvek(4, 6, 80, 30, dtString, "", &Subject, sizeof Subject, "&Předmět            "_w, "");
  if (mode == 1)
    InsertPrvek(4, 8, 255, 30, dtString, "", &Message, sizeof Message, "&Zpáva pro příjemce "_w, "");
  InsertButtons(0, 9, "Odeslat", "Potvrzení zadaných údajů."_w, 0, 9, "", "Odchod bez tisku sestavy."_w);
  SetFocusControl(nameField_);
}

tDialogEA::~tDialogEA() = default;

// Counts the contacts whose address is not blank. With none, contact 1 is taken; with exactly one,
// that contact is taken without a list; with more, the list decides. For example, if contacts 2
// and 4 have addresses, the list is shown; if only contact 3 has one, it is taken directly.
bool tDialogEA::AddressHelp(TPrvek* field) {
  if (!ChoosePartner(PartnerCode, Address)) return false;
  int withAddress = 0;
  int only = 0;
  for (int i = 0; i < kContacts; ++i) {
    if (TrimStr(Address.EMail[static_cast<std::size_t>(i)].ADRESA).empty()) continue;
    if (withAddress++ == 0) only = i;
  }
  int chosen = only;  // the one contact with an address (contact 1 when none has one)
  if (withAddress > 1) {
    tContactList list(Address, this);
    if (!list.Init(70, 10, "Vyberte adresu"_w, " Adresát                        E-Mail"_w, kContactListWindow)) {
      list.Done();
      return false;
    }
    const int result = list.Execute();
    chosen = list.Selected();
    list.Done();
    // Closing the list without OK, or a selection outside 0..4, leaves the fields unchanged.
    if (result != mrOk || chosen < 0 || chosen >= kContacts) return false;
  }
  const auto& contact = Address.EMail[static_cast<std::size_t>(chosen)];
  RecipientName = TrimStr(contact.KOMU);
  RecipientAddress = TrimStr(contact.ADRESA);
  // Both fields are refreshed, whichever of them asked for help.
  nameField_->SetText(&RecipientName);
  addressField_->SetText(&RecipientAddress);
  // Leaves the field that asked, so its edit does not overwrite the filled-in values.
  field->ExitField();
  return true;
}

// Passing an empty function brings back the external-address picker.
void SetPartnerChooser(tPartnerChooser chooser) { PartnerChooser() = std::move(chooser); }

}  // namespace qir
