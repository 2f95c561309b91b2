// The report window of data errors: the fatal data-error report and the
// data warning, with their content laid out as records/Errors.h describes.
#pragma once

#include <QDialog>
#include <array>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qir {

class tErrorReportPrint;

class TErrors_Form : public QDialog {
  Q_OBJECT
 public:
  // lines: caption, procedure, file name, index, key, record number, extra
  // text. A warning shows only its caption and text.
  TErrors_Form(const std::vector<std::string>& lines, bool warning, QWidget* parent = nullptr);
  ~TErrors_Form() override;

  // Label2..Label6 and their values TextLabel2..TextLabel6.
  std::array<QLabel*, 5> Labels{};
  std::array<QLabel*, 5> TextLabels{};
  QPlainTextEdit* Memo1 = nullptr;
  QPushButton* BitBtn_Tisk = nullptr;
  QPushButton* BitBtn_OK = nullptr;

  // Writes the printed report and opens it; the window stays open.
  void BitBtn_TiskClick();
  // The printed report this window wrote (erased with the window).
  std::string ReportFileName() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::vector<std::string> lines_;
  std::unique_ptr<tErrorReportPrint> print_;
};

}  // namespace qir
