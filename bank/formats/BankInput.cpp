/*
 * Picks a bank input file through a replaceable chooser, by default a Qt open dialog, and reads
 * files through tBankInputFile, a 64 KiB buffer over stdio. Three line readers share that buffer:
 * ReadTextLine cuts lines to Str's capacity, ReadWholeLine grows a std::string, and
 * ReadBankFileLine fills a fixed array byte by byte that CopyBS then slices. Each reader ends the
 * file at character 26 through MarkEnd, after which Eof holds.
 */
#include "bank/formats/BankInput.h"

#include <QFileDialog>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

#include "bank/formats/BankParams.h"
#include "base/Cp1250.h"
#include "base/Text.h"
#include "base/UiPort.h"
#include "records/Paths.h"
#include "ui/ModalRun.h"
#include "ui/QtText.h"

namespace qir {
namespace {

// Accepts only existing files; a cancel or an empty selection gives false. toStdString yields
// UTF-8.
bool QtFileDialog(const tBankFileRequest& request, std::string& chosen) {
  QFileDialog dialog(nullptr, QStr(request.Title));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setSizeGripEnabled(true);
  if (!request.Directory.empty()) dialog.setDirectory(QStr(request.Directory));
  if (!request.Filter.empty()) dialog.setNameFilter(QStr(request.Filter));
  if (!request.FileName.empty()) dialog.selectFile(QStr(request.FileName));
  if (RunModal(dialog) != mrOk) return false;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return false;
  chosen = files.front().toStdString();
  return true;
}

// A function-local static, empty until SetBankFileChooser fills it; AskBankInputFile tests it on
// each call.
tBankFileChooser& Chooser() {
  static tBankFileChooser chooser;
  return chooser;
}

}  // namespace

void SetBankFileChooser(tBankFileChooser chooser) { Chooser() = std::move(chooser); }

bool AskBankInputFile(ShortStr<79>& fileName, const TBankParamBlock& block, std::string_view paramName) {
  Str preset;
  // The parameter is optional and limited to the name's capacity; when it is missing the preset is
  // empty.
  if (!GetBankParam(block, paramName, 0, 0, false, preset, ShortStr<79>::capacity())) preset.clear();
  // Set before the dialog, so a cancel leaves the preset in fileName.
  fileName = preset;

  tBankFileRequest request;
  request.Title = "Zadejte vstupní soubor z banky"_w;
  // Split at the last separator of either kind: "C:\BANK\*.TXT" gives directory "C:/BANK/" and
  // name "*.TXT", which then also becomes the filter.
  const std::size_t cut = preset.view().find_last_of("\\/");
  if (cut != std::string_view::npos) {
    request.Directory = ReplaceChar(preset.view().substr(0, cut + 1), '\\', '/');
    request.FileName = preset.view().substr(cut + 1);
  } else {
    request.FileName = preset;
  }
  // A mask as the preset name shows only the files it matches.
  if (request.FileName.view().find_first_of("*?") != std::string_view::npos)
    request.Filter = request.FileName;

  std::string chosen;
  const bool confirmed = Chooser() ? Chooser()(request, chosen) : QtFileDialog(request, chosen);
  if (!confirmed || chosen.empty()) return false;

  std::error_code ec;
  // A relative choice is made absolute; a failure refuses the file without a message.
  const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(chosen), ec);
  Str path;
  // PathText converts the path to the stored form; when that fails, false comes back with no
  // message.
  if (ec || !PathText(full.string(), path)) return false;
  // A path that does not fit would name another file: refused, not cut.
  if (path.size() > fileName.capacity()) {
    Ui().ShowMessage(MessageKind::Error, "Cesta je delší než 79 znaků a nelze ji použít:"_w, path);
    return false;
  }
  fileName = path;
  return true;
}

// ---------------------------------------------------------------------------

bool tBankInputFile::Open(std::string_view name) {
  // Reopening drops the old file and its buffered state first.
  Close();
  file_ = std::fopen(NativePath(name).c_str(), "rb");
  return file_ != nullptr;
}

void tBankInputFile::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  // Counters and flags are reset, so a reused object starts fresh.
  pos_ = len_ = 0;
  end_ = error_ = false;
}

// Once end_ or error_ is set it never reads again. A read of zero bytes sets end_, and also error_
// when ferror reports one.
bool tBankInputFile::Fill() {
  pos_ = len_ = 0;
  if (!file_ || end_ || error_) return false;
  len_ = std::fread(buf_.data(), 1, buf_.size(), file_);
  if (len_ > 0) return true;
  if (std::ferror(file_)) error_ = true;
  end_ = true;
  return false;
}

bool ReadTextLine(tBankInputFile& file, Str& line) {
  line.clear();
  // A 26 at the very start of a line ends the file before any text.
  if (file.Peek() == 26) file.MarkEnd();
  if (file.Eof()) return false;
  // One byte more than a line holds tells whether a final CR was kept.
  char kept[Str::capacity() + 1];
  std::size_t n = 0, total = 0;
  for (std::string_view chunk = file.Buffered(); !chunk.empty(); chunk = file.Buffered()) {
    const std::size_t lf = chunk.find('\n');
    std::string_view part = chunk.substr(0, lf);
    const std::size_t eof = part.find('\x1a');
    part = part.substr(0, eof);
    // Bytes past the kept room still count in total but are not copied; Skip drops the rest of a
    // long line.
    const std::size_t take = std::min(part.size(), sizeof kept - n);
    std::memcpy(kept + n, part.data(), take);
    n += take;
    total += part.size();
    // Text before a 26 is the last line; MarkEnd discards whatever else was buffered.
    if (eof != std::string_view::npos) {
      file.MarkEnd();
      break;
    }
    file.Skip(lf == std::string_view::npos ? chunk.size() : lf + 1);
    if (lf != std::string_view::npos) break;
  }
  if (file.Failed()) return false;
  // A CR right before the line end belongs to the line end.
  if (total == n && n > 0 && kept[n - 1] == '\r') --n;
  // The extra byte is cut off here, leaving at most Str::capacity().
  line.assign(std::string_view(kept, std::min(n, Str::capacity())));
  return true;
}

bool AtTextEnd(tBankInputFile& file, bool dropEofMarks) {
  // With dropEofMarks, runs of 26 are skipped; without it, the first 26 ends the file.
  while (file.Peek() == 26) {
    if (!dropEofMarks) {
      file.MarkEnd();
      break;
    }
    file.Skip(1);
  }
  return file.Eof();
}

bool ReadWholeLine(tBankInputFile& file, std::string& line, bool dropEofMarks) {
  constexpr std::size_t npos = std::string_view::npos;
  line.clear();
  if (AtTextEnd(file, dropEofMarks)) return false;
  for (std::string_view chunk = file.Buffered(); !chunk.empty(); chunk = file.Buffered()) {
    const std::size_t lf = chunk.find('\n');
    const std::string_view part = chunk.substr(0, lf);
    const std::size_t mark = part.find('\x1a');
    // Without dropping, the line ends before the mark and nothing after it is read.
    if (mark != npos && !dropEofMarks) {
      line.append(part.substr(0, mark));
      file.MarkEnd();
      break;
    }
    if (mark == npos) {
      line.append(part);
    } else {
      // With dropping, every 26 inside the line is removed and the line goes on.
      for (const char c : part)
        if (c != '\x1a') line.push_back(c);
    }
    file.Skip(lf == npos ? chunk.size() : lf + 1);
    if (lf != npos) break;
  }
  if (file.Failed()) return false;
  // A CR right before the line end belongs to the line end.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

int ReadBankFileLine(tBankInputFile& file, tBankLineBuffer& buffer) {
  // Prefilled with 255, so positions past the line's end read as 255 through CopyBS.
  buffer.fill(255);
  int n = 0;
  for (int c = file.Get(); c >= 0; c = file.Get()) {
    // A CR is dropped; the character after it is taken in its place.
    if (c == '\r' && (c = file.Get()) < 0) break;
    if (c == '\n' || c == 26) break;
    // At 10000 stored characters the message is shown and the line ends.
    if (n == kBankLineSize) {
      Ui().ShowMessage(MessageKind::Error, "Příliš dlouhý záznam."_w, "Funcke bude chybná."_w);
      break;
    }
    buffer[n++] = static_cast<unsigned char>(c);
  }
  return n;
}

Str CopyBS(const tBankLineBuffer& buffer, std::uint16_t start, std::uint16_t length) {
  // start is 1-based; both ends are checked before the slice.
  if (start < 1 || start > kBankLineSize) {
    Ui().ShowMessage(MessageKind::Error, "Chyba při použití funkce CopyBS - počátek řetězce mimo buffer;"_w,
                     "Výsledek může být chybný."_w);
    return Str();
  }
  // uint16 operands widen to int here, so nothing wraps. E.g. start 9990 with length 20 gives
  // 10009 > 10000 and an empty text.
  if (start + length - 1 > kBankLineSize) {
    Ui().ShowMessage(MessageKind::Error, "Chyba při použití funkce CopyBS - konec řetězce mimo buffer;"_w,
                     "Výsledek může být chybný."_w);
    return Str();
  }
  // Capped at Str's capacity even when the range is longer.
  const std::size_t n = std::min<std::size_t>(length, Str::capacity());
  return Str(std::string_view(reinterpret_cast<const char*>(buffer.data()) + start - 1, n));
}

}  // namespace qir
