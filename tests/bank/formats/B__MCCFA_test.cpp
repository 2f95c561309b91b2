/*
 * Tests the MT100 writer WritePaymentOrdersMt100Mccfa. It writes a file header block and then one
 * message per order line, in a form chosen by the bank parameter. The fixture stores foreign order
 * lines, fills headers for "0100/6", selects all and writes, and the CR LF lines are read back as
 * UTF-8. Tests compare golden text for banks 0100 and 0800 and the currency line per bank and own
 * account. They also check stops that leave no file, required parameters, the file name and
 * dialog, and the order and message caps. A sweep checks every message's structure with
 * MessageTags.
 */
#include "bank/formats/B__MCCFA.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "bank/formats/ForeignPayments_internal.h"
#include "tests/bank/formats/ForeignFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

using test::tLine;

// Pads to 35 characters, the width of several message lines below; s must be at most 35 long.
std::string Pad(const std::string& s) { return s + std::string(35 - s.size(), ' '); }

class Mt100Test : public test::tForeignTest {
 protected:
  void SetUp() override {
    tForeignTest::SetUp();
    OwnAddress("FIRMA", "Demo firma s.r.o.");
    // The title for statistical code 110 appears in upper case without accents as the last :72:
    // line of records with that code; code 999 gets an empty line.
    Title(110, "Platba za zboží");
    SetParam(kParamOutputPath, outDir);
    SetParam(kParamOutputPrefix, "ZAHR");
    SetParam(kParamOutputExt, "TXT");
  }
  void TearDown() override {
    // Cap 0 is restored so a cap from RefusesMoreMessagesThanItsFieldNumbers does not reach later
    // tests.
    orders::SetForeignRecordCap(0);
    tForeignTest::TearDown();
  }
  // Order 1 of two lines (IBAN and SWIFT; no IBAN, no SWIFT, bank 2010,
  // prefix 19), order 2 of one (no prefix, a SWIFT of 13, no VS).
  void ThreeMessages() {
    AddStored(Foreign({}, 1500));
    TPaymentOrderRec second =
        Foreign({.line = 2, .counter = "19-1234567890", .counterBank = 2010, .varSym = "55"}, 200.25);
    second.IBAN = "";
    second.SWIFT = "";
    second.STATISTICKY_KOD = "999";
    second.UHRADA_VYLOH = 1;
    AddStored(second);
    TPaymentOrderRec third = Foreign({.order = 2, .counter = "4567890", .varSym = ""}, 2500.5);
    third.IBAN = "";
    third.SWIFT = "ABCDEFGHIJKLM";
    third.UHRADA_VYLOH = 2;
    AddStored(third);
    ASSERT_TRUE(Fill("0100/6"));
    ChooseAll();
  }
  bool Write(std::string_view bank = "0100") {
    return WritePaymentOrdersMt100Mccfa(selected, headers, lines, params, created, bank);
  }
  static constexpr const char* kFile = "ZAHR0305.TXT";
  // The file split at CR LF.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    // Each CR LF line is converted to UTF-8 so it compares with the literals here.
    for (const std::string& l : ReadLines(kFile)) out.push_back(ToUtf8(l));
    return out;
  }
};

// Header block for a file of one 1500 message. :02: is the sum with a decimal comma and :03: the
// order count in five digits. :05: holds the own name and three address lines, and :07: the file
// name.
const std::vector<std::string> kHeader1500 = {"",
                                              ":01:",
                                              ":02:1500,00",
                                              ":03:00001",
                                              ":04:",
                                              ":05:DEMO FIRMA S.R.O.",
                                              Pad("DIVIZE SEVER"),
                                              "DLOUHA 5",
                                              "110 00 PRAHA 1",
                                              ":07:ZAHR0305.TXT"};

TEST_F(Mt100Test, Bank0100Golden) {
  ThreeMessages();
  ASSERT_TRUE(Write());
  EXPECT_EQ(ToUtf8(created), " 5. 3.2024");
  // :02:4200,75 is 1500 + 200.25 + 2500.50 over all three messages, while :03: counts only two
  // orders. Block 1 ends in the message number 000001 to 000003. An empty SWIFT puts bank 2010
  // padded with X to 11 characters into block 2 and drops :57A:. The 13-character SWIFT is cut to
  // 11 in block 2 but kept whole in :57A:.
  const std::vector<std::string> expected = {
      "",
      ":01:",
      ":02:4200,75",
      ":03:00002",
      ":04:",
      ":05:DEMO FIRMA S.R.O.",
      Pad("DIVIZE SEVER"),
      "DLOUHA 5",
      "110 00 PRAHA 1",
      ":07:ZAHR0305.TXT",
      "{1:F010100XXXXAXXX0001000001}{2:I100ABCDCZPPXXXAN1}{4:",
      ":20:",
      ":32A:240305EUR1500,00",
      ":50:DEMO FIRMA S.R.O.",
      ":52D:0000190000002000",
      "0000190000002000",
      "CZK CZK",
      "110 DE DE",
      ":57A:ABCDCZPP",
      ":57D:DEUTSCHE BANK",
      Pad("UNTER DEN LINDEN 1"),
      Pad("BERLIN"),
      Pad(""),
      ":59:/DE89370400440532013000",
      "DODAVATEL A.S.",
      Pad("GMBH"),
      "NAMESTI MIRU 1",
      "10115 BERLIN",
      ":70:0000001234",
      ":71A:SHA",
      ":72:01 00 00 00",
      "Jan Cermak",
      "PLATBA ZA ZBOZI",
      "-}${1:F010100XXXXAXXX0001000002}{2:I1002010XXXXXXXAN1}{4:",
      ":20:",
      ":32A:240305EUR200,25",
      ":50:DEMO FIRMA S.R.O.",
      ":52D:0000190000002000",
      "0000190000002000",
      "CZK CZK",
      "999 DE DE",
      ":57D:DEUTSCHE BANK",
      Pad("UNTER DEN LINDEN 1"),
      Pad("BERLIN"),
      Pad(""),
      ":59:/0000191234567890",
      "DODAVATEL A.S.",
      Pad("GMBH"),
      "NAMESTI MIRU 1",
      "10115 BERLIN",
      ":70:0000000055",
      ":71A:OUR",
      ":72:01 00 00 00",
      "Jan Cermak",
      "",
      "-}${1:F010100XXXXAXXX0001000003}{2:I100ABCDEFGHIJKAN1}{4:",
      ":20:",
      ":32A:240305EUR2500,50",
      ":50:DEMO FIRMA S.R.O.",
      ":52D:0000190000002000",
      "0000190000002000",
      "CZK CZK",
      "110 DE DE",
      ":57A:ABCDEFGHIJKLM",
      ":57D:DEUTSCHE BANK",
      Pad("UNTER DEN LINDEN 1"),
      Pad("BERLIN"),
      Pad(""),
      ":59:/0004567890",
      "DODAVATEL A.S.",
      Pad("GMBH"),
      "NAMESTI MIRU 1",
      "10115 BERLIN",
      ":70:0000000000",
      ":71A:BEN",
      ":72:01 00 00 00",
      "Jan Cermak",
      "PLATBA ZA ZBOZI",
      "-}",
  };
  // Charge 1 gives OUR, 2 gives BEN and the default SHA. Without an IBAN, :59:/ carries
  // 0000191234567890 for prefix 19 and 0004567890 without one. :70: pads the variable symbol to
  // ten digits, all zeros when empty. Messages are joined as -}$ on one line.
  EXPECT_EQ(Lines(), expected);
  const std::string bytes = Read(kFile);
  // The last message ends in -} and CR LF with no $, which the split lines alone would not show.
  EXPECT_EQ(bytes.substr(bytes.size() - 4), "-}\r\n");
  EXPECT_TRUE(ui.log.empty());
  EXPECT_EQ(OutFiles(), std::vector<std::string>{kFile});
}

TEST_F(Mt100Test, Bank0800WritesTheLongForm) {
  AddStored(Foreign({}, 1500));
  ASSERT_TRUE(Fill("0100/6"));
  ChooseAll();
  // The typed lower-case name is used as given, while :07: in the header keeps the proposed
  // ZAHR0305.TXT.
  answers.push_back({.fileName = outDir + "zahr0305.txt"});  // typed in lower case
  ASSERT_TRUE(Write("0800"));
  std::vector<std::string> expected = kHeader1500;
  // For 0800, :20: is padded to 16 and :50: is followed by the own address lines. The default
  // charge gives BN1, and the :72: lines are padded to 35 in upper case.
  const std::vector<std::string> message = {
      "{1:F010100XXXXAXXX0001000001}{2:I100ABCDCZPPXXXAN1}{4:",
      ":20:                ",
      ":32A:240305EUR1500,00",
      ":50:DEMO FIRMA S.R.O.",
      Pad("DIVIZE SEVER"),
      "DLOUHA 5",
      "110 00 PRAHA 1",
      ":52D:0000190000002000",
      "0000190000002000",
      "CZK CZK",
      "110 DE DE",
      ":57A:ABCDCZPP",
      ":57D:DEUTSCHE BANK",
      Pad("UNTER DEN LINDEN 1"),
      Pad("BERLIN"),
      Pad(""),
      ":59:/DE89370400440532013000",
      "DODAVATEL A.S.",
      Pad("GMBH"),
      "NAMESTI MIRU 1",
      "10115 BERLIN",
      ":70:0000001234",
      ":71A:BN1",
      ":72:01 00 00 00",
      Pad("JAN CERMAK"),
      Pad("PLATBA ZA ZBOZI"),
      "-}",
  };
  expected.insert(expected.end(), message.begin(), message.end());
  std::vector<std::string> written;
  for (const std::string& l : ReadLines("zahr0305.txt")) written.push_back(ToUtf8(l));
  EXPECT_EQ(written, expected);
}

TEST_F(Mt100Test, DefaultCurrencyOfTheBank) {
  // A second own address USD with currency USD; the cases show bank 7500 taking the own account's
  // currency, EUR or USD, while 0100 and 0800 give CZK even for the unknown own NIKDO.
  OwnAddress("USD", "Dolarovy ucet", "", "", "", "", "USD");
  struct tCase {
    const char* bank;
    const char* own;
    const char* line;
  } const cases[] = {
      {"7500", "FIRMA", "EUR EUR"},
      {"0100", "FIRMA", "CZK CZK"},
      {"7500", "USD", "USD USD"},
      {"0800", "NIKDO", "CZK CZK"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(std::string(c.bank) + " " + c.own);
    FreshFiles();
    TPaymentOrderRec r = Foreign({}, 1500);
    r.MATCH_CODE_ODB = c.own;
    AddStored(r);
    ASSERT_TRUE(Fill("0100/6"));
    ChooseAll();
    ASSERT_TRUE(Write(c.bank));
    const std::vector<std::string> lines = Lines();
    // The currency line follows the repeated account line under :52D:.
    const auto at = std::find(lines.begin(), lines.end(), "0000190000002000");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at + 1), c.line);
  }
}

TEST_F(Mt100Test, StopsLeaveNoFile) {
  struct tCase {
    const char* name;
    int fault;
    bool noLines;
    bool dialogEsc;
    std::vector<std::string> log;
  } const cases[] = {
      {"write fault in the header",
       1,
       false,
       false,
       {"CHYBA: Chyba při zápisu do souboru | [" + outDir + "ZAHR0305.TXT]."}},
      {"write fault in message 2",
       3,
       false,
       false,
       {"CHYBA: Chyba při zápisu do souboru | [" + outDir + "ZAHR0305.TXT]."}},
      {"order without lines",
       0,
       true,
       false,
       {"CHYBA: CHYBA - Příkaz s klíčem 010000300000 neobsahuje | jedinou položku. Funkce končí."}},
      {"Esc in the dialog", 0, false, true, {}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    FreshFiles();
    ThreeMessages();
    // Order 3's key joins the selection and a header without lines is added for it. Fault numbers
    // count writes, so 1 fails in the header and 3 inside message 2. The refused dialog must end
    // without any message.
    if (c.noLines) Choose("010000300000");
    if (c.noLines) {
      TPaymentOrderValueRec empty{};
      empty.UhradaInkaso = "01";
      empty.CisloPrikazu = 3;
      ASSERT_TRUE(lines.AddRecord(&empty));
    }
    if (c.dialogEsc) answers.push_back({.confirm = false});
    SetOrderWriteFault(c.fault);
    EXPECT_FALSE(Write());
    // Cleared so the fault does not reach the next case.
    SetOrderWriteFault(0);
    EXPECT_EQ(ui.log, c.log);
    EXPECT_TRUE(OutFiles().empty());
  }
}

TEST_F(Mt100Test, ParametersAreRequired) {
  struct tCase {
    const char* name;
    std::vector<std::pair<std::string_view, std::string>> params;
    std::vector<std::string> log;
  } const cases[] = {
      {"no path", {{kParamOutputPrefix, "ZAHR"}, {kParamOutputExt, "TXT"}}, {}},
      {"prefix of 3",
       {{kParamOutputPath, "x"}, {kParamOutputPrefix, "ZAH"}, {kParamOutputExt, "TXT"}},
       {"CHYBA: Parametr musí mít délku 4-4[Prefix jmena vystupniho souboru [c4]]."}},
      {"no extension",
       {{kParamOutputPath, "x"}, {kParamOutputPrefix, "ZAHR"}},
       {"CHYBA: Povinný parametr nenalezen [Pripona jmena vystupniho souboru [c3]]."}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    params.Lines.clear();
    for (const auto& [name, value] : c.params) SetParam(name, value);
    EXPECT_FALSE(Write());
    EXPECT_EQ(ui.log, c.log);
    // No case may reach the dialog: a missing path fails silently, the prefix must be exactly 4
    // characters and the extension is required.
    EXPECT_TRUE(layouts.empty());
  }
}

TEST_F(Mt100Test, FileNameAndDialog) {
  tOrderOutputValues values;
  values.Path = "C:\\BANKA\\";
  values.Prefix = "ZAHR";
  values.Extension = "TXT";
  values.Created = " 5. 3.2024";
  EXPECT_EQ(ToUtf8(BuildMt100FileName(values)), "C:\\BANKA\\ZAHR0305.TXT");
  ASSERT_TRUE(AskMt100OutputFile(values));
  ASSERT_EQ(layouts.size(), 1u);
  EXPECT_EQ(layouts[0]->Cols, 68);
  EXPECT_EQ(layouts[0]->Rows, 10);
  EXPECT_EQ(ToUtf8(std::string(layouts[0]->NameLabel)), "Jméno výstupního souboru ");
  EXPECT_EQ(proposedNames[0], "C:\\BANKA\\ZAHR0305.TXT");
}

// Counters past their fields: the message numbers have 6 digits and the
// orders 5; a file that needs more is refused before anything is written.
TEST_F(Mt100Test, RefusesMoreMessagesThanItsFieldNumbers) {
  ThreeMessages();
  // With cap 2 the two orders fit but three messages do not. With cap 1 the orders are refused
  // first, so orders are checked before messages.
  orders::SetForeignRecordCap(2);
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log, std::vector<std::string>{"CHYBA: Soubor pro banku by měl 3 zpráv, formát jich připouští "
                                             "nejvýše 2. | Rozdělte příkazy do více souborů. Funkce končí."});
  EXPECT_TRUE(OutFiles().empty());
  ui.log.clear();
  orders::SetForeignRecordCap(1);
  EXPECT_FALSE(Write());
  EXPECT_EQ(ui.log,
            std::vector<std::string>{"CHYBA: Soubor pro banku by měl 2 příkazů, formát jich připouští "
                                     "nejvýše 1. | Rozdělte příkazy do více souborů. Funkce končí."});
}

// The tags of one message in order, or a reason why it does not parse.
std::string MessageTags(const std::string& message, std::vector<std::string>& tags) {
  // Block 1 has F01, four digits, fixed text and a six-digit message number. Block 2 has I100, 11
  // characters of the allowed set and AN1. Then block 4 opens.
  static const std::regex blocks(
      R"(\{1:F01[0-9]{4}XXXXAXXX0001[0-9]{6}\}\{2:I100[A-Za-z0-9/?:().,'+ -]{11}AN1\}\{4:)");
  const std::size_t body = message.find("\r\n");
  if (body == std::string::npos || !std::regex_match(message.substr(0, body), blocks))
    return "bad blocks 1 and 2";
  std::size_t pos = body + 2;
  while (pos < message.size()) {
    const std::size_t end = message.find("\r\n", pos);
    const std::string line = message.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // The sweep cuts each message before its $ or the file's final CR LF, so the last segment has
    // no CR LF and must be exactly -}.
    if (end == std::string::npos) return line == "-}" ? "" : "bad end";
    // Braces, $ or a line break inside the body would break the message framing.
    if (line.find_first_of("{}$\r\n") != std::string::npos) return "structure character in " + line;
    for (char c : line)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
        return "non-SWIFT " + line;
    if (!line.empty() && line[0] == '-') return "a line begins with -";
    // The tag is the text up to the second colon: ":32A:240305EUR1500,00" gives ":32A:".
    if (!line.empty() && line[0] == ':') tags.push_back(line.substr(0, line.find(':', 1) + 1));
    pos = end + 2;
  }
  // Reaching the end means the message ended in CR LF with no closing -} segment.
  return "no end";
}

TEST_F(Mt100Test, SweepOfHostileTextsKeepsEveryMessageWhole) {
  std::mt19937 random(4613);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    FreshFiles();
    for (int line = 1; line <= 3; ++line) {
      TPaymentOrderRec r = Foreign({.line = line}, 100 + line);
      test::Scramble(random, r);
      r.MENA = "EUR";
      AddStored(r);
    }
    ASSERT_TRUE(Fill("0100/6"));
    ChooseAll();
    for (const char* bank : {"0100", "0800"}) {
      ASSERT_TRUE(Write(bank));
      const std::string bytes = Read(kFile);
      std::size_t start = bytes.find("{1:F01");
      int messages = 0;
      while (start != std::string::npos) {
        const std::size_t next = bytes.find("${1:F01", start);
        // Every message but the last stops before the $ of the next; the last stops two bytes
        // before the end, leaving out the final CR LF.
        const std::string message =
            bytes.substr(start, (next == std::string::npos ? bytes.size() - 2 : next) - start);
        std::vector<std::string> tags;
        EXPECT_EQ(MessageTags(message, tags), "") << message;
        std::vector<std::string> expected = {":20:", ":32A:", ":50:", ":52D:"};
        // :57A: is expected only where the message has one, since an empty SWIFT drops it; the
        // other tags keep a fixed order.
        if (message.find(":57A:") != std::string::npos) expected.push_back(":57A:");
        for (const char* t : {":57D:", ":59:", ":70:", ":71A:", ":72:"}) expected.push_back(t);
        EXPECT_EQ(tags, expected) << message;
        ++messages;
        // next + 1 skips the $ so the next message starts at its {1:F01.
        start = next == std::string::npos ? next : next + 1;
      }
      EXPECT_EQ(messages, 3);
    }
  }
}

}  // namespace
}  // namespace qir
