// A bare accounting document for benchmarks: the accounting lines under a
// header without panel, in a window of the standard size.
#pragma once

#include <memory>

#include "base/Cp1250.h"
#include "documents/A_DokOkn.h"
#include "documents/DocWindow.h"
#include "documents/U_Radky.h"
#include "documents/U_Zahlav.h"

namespace qir::bench {

class tBareHeader : public TAcctDocHeader {
 public:
  void BuildPanel(TOknoDokladu&) override {}
};

class tBareAcctDocument : public TDocument {
 public:
  static std::unique_ptr<tBareAcctDocument> New(tSoubor* headers, tSoubor* lines) {
    auto doc = std::make_unique<tBareAcctDocument>();
    if (!doc->Create(headers, lines, "", " Účetní doklad "_w)) return nullptr;
    return doc;
  }
  bool CreateHeader(TOknoDokladu& window) override {
    window.setFixedSize(79 * 8 + 10, 27 * 21);
    return MakeHeader<tBareHeader>(window);
  }
  bool CreateLines(TOknoDokladu& window) override {
    auto lines = TAcctDocLines::Create(window, tAcctLineSettings{});
    if (!lines) return false;
    lines->Owner = this;
    Lines = std::move(lines);
    return true;
  }
  TAcctDocLines& L() { return *static_cast<TAcctDocLines*>(Lines.get()); }
};

}  // namespace qir::bench
