/*
 * Exercises the tagged payment-order writers of several bank units through the order fixture. Each
 * test adds order lines, fills the work files, chooses orders by key, sets the output parameters
 * and calls a writer, then reads back PRIK0305.TXT from the output folder. That name is the prefix
 * parameter followed by month and day of the creation date the fixture confirms. The tests compare
 * a whole golden file, each member's row set and field forms, currency choice, and where and
 * whether the file is written. They also cover how bad amounts, stored control characters, counts
 * past 16 bits and write faults are handled. Plain and Coded bring writers with and without a
 * bank-code argument under one pointer type, so one case table can hold them all.
 */
#include "bank/formats/TaggedWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bank/formats/B__COB2.h"
#include "bank/formats/B__COMM2.h"
#include "bank/formats/B__CSAS3.h"
#include "bank/formats/B__HVB2.h"
#include "bank/formats/B__ING.h"
#include "bank/formats/B__KB5.h"
#include "bank/formats/B__OberMC.h"
#include "bank/formats/B__RAIFF.h"
#include "bank/formats/B__VOLK4.h"
#include "records/Engine.h"
#include "shell/InstallFiles.h"
#include "tests/bank/formats/OrderFixture.h"

QIR_FILE_ENVIRONMENT(new qir::test::tOrderWorld);

namespace qir {
namespace {

using test::tLine;

// Text padded with blanks to width (UTF-8 in, windows-1250 out).
std::string P(const std::string& utf8, std::size_t width) {
  // Conversion comes first so the width counts output bytes, not UTF-8 bytes; resize also cuts
  // text that is longer than the width.
  std::string s = FromUtf8(utf8);
  s.resize(width, ' ');
  return s;
}

// Bytes padded with blanks to width.
std::string Raw(std::string bytes, std::size_t width) {
  // The bytes are kept exactly as given, with no conversion; longer input is cut to the width.
  bytes.resize(width, ' ');
  return bytes;
}

// Every member under one calling form; the bank code reaches the four that take it.
using tWriter = bool (*)(const tCollection&, TPaymentOrderHeadersFile&, TPaymentOrderLinesFile&,
                         const TBankParamBlock&, str10&, std::string_view);
// Adapter for a writer that takes no bank code: the last argument is dropped.
template <auto W>
bool Plain(const tCollection& s, TPaymentOrderHeadersFile& h, TPaymentOrderLinesFile& l,
           const TBankParamBlock& p, str10& c, std::string_view) {
  return W(s, h, l, p, c);
}
// Adapter for a writer that takes the bank code: it is passed on as the sixth argument.
template <auto W>
bool Coded(const tCollection& s, TPaymentOrderHeadersFile& h, TPaymentOrderLinesFile& l,
           const TBankParamBlock& p, str10& c, std::string_view code) {
  return W(s, h, l, p, c, code);
}

class TaggedWriterTest : public test::tOrderTest {
 protected:
  void SetUp() override {
    tOrderTest::SetUp();
    // The company name set here is what the DI rows carry in the golden file.
    ModuleDataRecord.NazevFirmy = "Demo firma s.r.o.";
  }
  void TearDown() override {
    // Restores a default-built record so the company name set by a test does not carry over into
    // the next one.
    ModuleDataRecord = TDataInstallRecord{};
    tOrderTest::TearDown();
  }
  // Rebuilds the parameter block from nothing. The output path is set first, then the prefix and
  // the TXT extension under either the Czech-named or the plain-named keys, since each member
  // reads one set. OutputLocationOfTheMembers erases the first line to remove the path.
  void Params(bool czechNames = false, const std::string& prefix = "PRIK") {
    params.Lines.clear();
    SetParam(kParamOutputPath, outDir);
    SetParam(czechNames ? kParamOutputPrefixCz : kParamOutputPrefix, prefix);
    SetParam(czechNames ? kParamOutputExtCz : kParamOutputExt, "TXT");
  }
  void ChooseAll() {
    // Chooses every order in the headers file by its key, converted to UTF-8 for Choose.
    for (const auto& r : Records(headers)) Choose(ToUtf8(PaymentOrderLineKey(r)));
  }
  bool Ing() { return WritePaymentOrdersTaggedIng(selected, headers, lines, params, created); }
};

// The block of one item, as ING writes it.
struct tBlock {
  // One string per tagged row, in the order ING writes them; Lines adds the closing AV row itself.
  std::string hd, kc, ud, ad, di, uk, ak, ki, ec, zd, zk;
};
// Flattens blocks into the expected file. Each block gives twelve rows ending in an AV row of 35
// blanks, and the summary rows follow after all blocks.
std::vector<std::string> Lines(const std::vector<tBlock>& blocks, const std::vector<std::string>& summary) {
  std::vector<std::string> out;
  for (const tBlock& b : blocks)
    for (const std::string& l :
         {b.hd, b.kc, b.ud, b.ad, b.di, b.uk, b.ak, b.ki, b.ec, b.zd, b.zk, "AV:" + P("", 35)})
      out.push_back(l);
  out.insert(out.end(), summary.begin(), summary.end());
  return out;
}

TEST_F(TaggedWriterTest, IngGoldenFile) {
  // Order 1 gets two lines; the second has another counter account and no counter bank name or
  // partner. Order 2 has one line with its own specific and variable symbols.
  const tLine base{.ownBank = 800,
                   .counterBank = 100,
                   .ownBankName = "Česká spořitelna",
                   .counterBankName = "Komerční banka"};
  tLine l = base;
  l.amount = 100;
  Add(l);
  l.line = 2;
  l.amount = 250.5;
  l.counter = "2000";
  l.counterBankName = "";
  l.partner = "";
  Add(l);
  l = base;
  l.order = 2;
  l.amount = 1234.5;
  l.specSym = "12/34";
  l.varSym = "AB12";
  Add(l);
  ASSERT_TRUE(Fill("0800/0"));
  // Both orders are chosen, so all three items are written.
  Choose("010000100000");
  Choose("010000200000");
  Params();
  ASSERT_TRUE(Ing());

  // The own-account row is the same in every block: the bank name padded or cut to 20 columns.
  const std::string own = "UD:000019 0000002000 " + P("Česká spořitelna", 20);
  const std::string firm = "DI:" + P("Demo firma s.r.o.", 35);
  const std::string payee = "KI:" + P("Dodavatel a.s.", 35);
  // HD numbers the items 1 to 3 across both orders, and KC carries the amount in hundredths (250.5
  // gives 25050). S1 counts the three items and writes their total 100 + 250.5 + 1234.5 = 1585.00
  // as 158500. A missing counter bank name becomes KOD BANKY with the code, and a missing partner
  // becomes UCET with the account. The symbol 12/34 appears as 1234 in AD and AK, and AB12 is
  // right-aligned in ZD and ZK.
  EXPECT_EQ(ReadLines("PRIK0305.TXT"),
            Lines({{"HD:11 240305 0800 1 0100", "KC:000000000010000 000000 CZK", own, "AD:0000000000", firm,
                    "UK:000123 0004567890 " + P("Komerční banka", 20), "AK:0000000000", payee, "EC:0008",
                    "ZD:0000001234", "ZK:0000001234"},
                   {"HD:11 240305 0800 2 0100", "KC:000000000025050 000000 CZK", own, "AD:0000000000", firm,
                    "UK: 0000002000 " + P("KOD BANKY 0100", 20), "AK:0000000000",
                    "KI:" + P("UCET 0000002000", 35), "EC:0008", "ZD:0000001234", "ZK:0000001234"},
                   {"HD:11 240305 0800 3 0100", "KC:000000000123450 000000 CZK", own, "AD:0000001234", firm,
                    "UK:000123 0004567890 " + P("Komerční banka", 20), "AK:0000001234", payee, "EC:0008",
                    "ZD:000000AB12", "ZK:000000AB12"}},
                  {"S1:000000003 000000000158500", "S3:000000000 000000000000000"}));
  // ING shows the dialog once, with the COMM layout, and the creation date it confirms is written
  // back into created.
  EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{&kOrderDialogComm});
  EXPECT_EQ(created.view(), " 5. 3.2024");
  EXPECT_TRUE(ui.log.empty());
}

TEST_F(TaggedWriterTest, KindsCountInTheirSummaryLine) {
  struct tCase {
    const char* name;
    std::vector<tLine> lines;
    std::vector<std::string> keys;
    std::vector<std::string> heads;  // the "HD:" kinds
    std::string s1, s3;
  };
  // Collection orders (form Příkaz k inkasu) open their blocks with HD:32 and are summed in S3;
  // payments open with HD:11 and are summed in S1. Here the collection's 10 + 0.5 gives count 2
  // and 1050, and the payment's 7 gives count 1 and 700. With no orders both summaries are zero
  // rows.
  const tCase cases[] = {
      {"no orders", {}, {}, {}, "S1:000000000 000000000000000", "S3:000000000 000000000000000"},
      {"a collection of two items and a payment",
       {{.order = 1, .line = 1, .amount = 10, .form = "Příkaz k inkasu"},
        {.order = 1, .line = 2, .amount = 0.5, .form = "Příkaz k inkasu"},
        {.order = 2, .line = 1, .amount = 7}},
       {"020000100000", "010000200000"},
       {"HD:32", "HD:32", "HD:11"},
       "S1:000000001 000000000000700",
       "S3:000000002 000000000001050"},
  };
  Params();
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // TearDown then SetUp gives each case fresh work files and output, after which the parameters
    // have to be set again.
    TearDown();
    SetUp();
    Params();
    for (const tLine& l : c.lines) Add(l);
    ASSERT_TRUE(Fill());
    for (const std::string& key : c.keys) Choose(key);
    ASSERT_TRUE(Ing());
    const auto out = ReadLines("PRIK0305.TXT");
    // Each item takes 12 rows, and the file ends in the two summary rows.
    ASSERT_EQ(out.size(), c.heads.size() * 12 + 2);
    // Row i * 12 is the HD row of item i; its first five characters hold the kind.
    for (std::size_t i = 0; i < c.heads.size(); ++i) EXPECT_EQ(out[i * 12].substr(0, 5), c.heads[i]);
    EXPECT_EQ(out[out.size() - 2], c.s1);
    EXPECT_EQ(out.back(), c.s3);
  }
}

TEST_F(TaggedWriterTest, MembersDifferInTheirRows) {
  struct tCase {
    const char* name;
    tWriter writer;
    std::string bankCode;
    bool czechParams;
    const tOrderDialogLayout* layout;
    std::vector<std::string> tags;  // of one block
    std::string ud, uk, di, ki, ec, zk, ak;
  };
  // Members without a label end UD and UK right after the account; ING and RAIFF add the bank-code
  // text, because the line carries no bank names.
  const std::string ud = "UD:000019 0000002000", uk = "UK:000123 0004567890";
  const std::string udLabel = ud + " " + P("KOD BANKY 0300", 20),
                    ukLabel = uk + " " + P("KOD BANKY 0800", 20);
  const std::string twelve[] = {"HD", "KC", "UD", "AD", "DI", "UK", "AK", "KI", "EC", "ZD", "ZK", "AV"};
  const std::vector<std::string> all(std::begin(twelve), std::end(twelve));
  const std::vector<std::string> ten = {"HD", "KC", "UD", "DI", "UK", "AK", "KI", "EC", "ZK", "AV"};
  const std::string upperDi = "DI:" + P("PŘÍLIŠ S.R.O.", 35), upperKi = "KI:" + P("ŽLUŤOUČKÝ KŮŇ", 35);
  const std::string asciiDi = "DI:" + P("PRILIS S.R.O.", 35), asciiKi = "KI:" + P("ZLUTOUCKY KUN", 35);
  const std::string di852 = "DI:P\xFC\xD6LI\xE6 S.R.O.", ki852 = "KI:\xA6LU\x9BOU\xACK\xED K\xDE\xD5";
  // ING, RAIFF, COMM2 and VOLK4 write all twelve tags; CSAS3, KB5 and OBERMC drop AD and ZD; COB2
  // drops ZD; HVB2 drops AD. ING and RAIFF keep case and diacritics, KB5, COMM2 and OBERMC write
  // upper case, and COB2 and HVB2 write upper case without diacritics. CSAS3 and VOLK4 write their
  // own byte forms, CSAS3 unpadded and VOLK4 padded to 35. COB2 writes EC, ZK and AK as a single
  // 0, and only ING and RAIFF use the COMM layout.
  const tCase cases[] = {
      {"ING", Plain<WritePaymentOrdersTaggedIng>, "3500", false, &kOrderDialogComm, all, udLabel, ukLabel,
       "DI:" + P("Příliš s.r.o.", 35), "KI:" + P("Žluťoučký kůň", 35), "EC:0000", "ZK:0000000000",
       "AK:0000000000"},
      {"RAIFF", Plain<WritePaymentOrdersTaggedRaiff>, "5500", true, &kOrderDialogComm, all, udLabel, ukLabel,
       "DI:" + P("Příliš s.r.o.", 35), "KI:" + P("Žluťoučký kůň", 35), "EC:0000", "ZK:0000000000",
       "AK:0000000000"},
      {"CSAS3", Plain<WritePaymentOrdersTaggedCsas3>, "0800", false, &kOrderDialogVolks, ten, ud, uk, di852,
       ki852, "EC:0000", "ZK:0000000000", "AK:0000000000"},
      {"COB2",
       Coded<WritePaymentOrdersTaggedCob2>,
       "0300",
       false,
       &kOrderDialogVolks,
       {"HD", "KC", "UD", "AD", "DI", "UK", "AK", "KI", "EC", "ZK", "AV"},
       ud,
       uk,
       asciiDi,
       asciiKi,
       "EC:0",
       "ZK:0",
       "AK:0"},
      {"HVB2",
       Plain<WritePaymentOrdersTaggedHvb2>,
       "2700",
       false,
       &kOrderDialogVolks,
       {"HD", "KC", "UD", "DI", "UK", "AK", "KI", "EC", "ZD", "ZK", "AV"},
       ud,
       uk,
       asciiDi,
       asciiKi,
       "EC:0000",
       "ZK:0000000000",
       "AK:0000000000"},
      {"KB5", Coded<WritePaymentOrdersTaggedKb5>, "0100", false, &kOrderDialogVolks, ten, ud, uk, upperDi,
       upperKi, "EC:0000", "ZK:0000000000", "AK:0000000000"},
      {"COMM2", Coded<WritePaymentOrdersTaggedComm2>, "6200", false, &kOrderDialogVolks, all, ud, uk, upperDi,
       upperKi, "EC:0000", "ZK:0000000000", "AK:0000000000"},
      {"VOLK4", Plain<WritePaymentOrdersTaggedVolk4>, "6800", false, &kOrderDialogVolks, all, ud, uk,
       "DI:" + Raw("P\xFC\xD6LI\xE6 S.R.O.", 35), "KI:" + Raw("\xA6LU\x9BOU\xACK\xED K\xDE\xD5", 35),
       "EC:0000", "ZK:0000000000", "AK:0000000000"},
      {"OBERMC", Coded<WritePaymentOrdersTaggedOberMc>, "8040", false, &kOrderDialogVolks, ten, ud, uk,
       upperDi, upperKi, "EC:0000", "ZK:0000000000", "AK:0000000000"},
  };
  // A company name with diacritics shows each member's text conversion in DI, as the partner name
  // does in KI.
  ModuleDataRecord.NazevFirmy = FromUtf8("Příliš s.r.o.");
  // Empty symbols make EC, ZK and AK show each member's zero form.
  Add({.order = 1, .line = 1, .ownBank = 300, .varSym = "", .konstSym = "", .partner = "Žluťoučký kůň"});
  ASSERT_TRUE(Fill("0300/3"));
  ChooseAll();
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared so each case sees only the dialog layout of its own writer.
    layouts.clear();
    Params(c.czechParams);
    // Every case writes the same chosen order; the file is removed at the end of the loop so the
    // next writer does not find an existing file.
    ASSERT_TRUE(c.writer(selected, headers, lines, params, created, c.bankCode));
    EXPECT_EQ(layouts, std::vector<const tOrderDialogLayout*>{c.layout});
    const auto out = ReadLines("PRIK0305.TXT");
    // The block's rows plus the two summary rows.
    ASSERT_EQ(out.size(), c.tags.size() + 2);
    std::vector<std::string> tags;
    for (std::size_t i = 0; i < c.tags.size(); ++i) tags.push_back(out[i].substr(0, 2));
    EXPECT_EQ(tags, c.tags);
    // Returns the first row starting with the tag and a colon, or an empty string when the member
    // writes no such row.
    const auto line = [&](const std::string& tag) {
      for (const std::string& l : out)
        if (l.rfind(tag + ":", 0) == 0) return l;
      return std::string();
    };
    EXPECT_EQ(line("UD"), c.ud);
    EXPECT_EQ(line("UK"), c.uk);
    EXPECT_EQ(line("DI"), c.di);
    EXPECT_EQ(line("KI"), c.ki);
    EXPECT_EQ(line("EC"), c.ec);
    EXPECT_EQ(line("ZK"), c.zk);
    EXPECT_EQ(line("AK"), c.ak);
    // Where AD and ZD are written, they must carry the same value as AK and ZK.
    if (line("AD") != "") {
      EXPECT_EQ(line("AD"), "AD:" + c.ak.substr(3));
    }
    if (line("ZD") != "") {
      EXPECT_EQ(line("ZD"), "ZD:" + c.zk.substr(3));
    }
    EXPECT_TRUE(ui.log.empty());
    std::filesystem::remove(outDir + "PRIK0305.TXT");
  }
}

TEST_F(TaggedWriterTest, CurrencyOfTheAmountLine) {
  struct tCase {
    const char* name;
    tWriter writer;
    std::uint16_t ownBank;
    std::string bankCode;
    std::string kc;
  };
  // COB2 takes EUR for bank code 7500 and CZK for 0300 and 0600. VOLK4 decides by the own bank
  // (3100 gives EUR, 6800 CZK). COMM2 and KB5 write CZK even when given 7500.
  const tCase cases[] = {
      {"COB2 0300", Coded<WritePaymentOrdersTaggedCob2>, 300, "0300", "KC:000000000000100 000000 CZK"},
      {"COB2 7500", Coded<WritePaymentOrdersTaggedCob2>, 7500, "7500", "KC:000000000000100 000000 EUR"},
      // The identifier "0600/3" brings a bank code the currency rule does not name.
      {"COB2 0600", Coded<WritePaymentOrdersTaggedCob2>, 600, "0600", "KC:000000000000100 000000 CZK"},
      {"COMM2 6200", Coded<WritePaymentOrdersTaggedComm2>, 6200, "6200", "KC:000000000000100 000000 CZK"},
      {"VOLK4 own bank 3100", Plain<WritePaymentOrdersTaggedVolk4>, 3100, "3100",
       "KC:000000000000100 000000 EUR"},
      {"VOLK4 own bank 6800", Plain<WritePaymentOrdersTaggedVolk4>, 6800, "6800",
       "KC:000000000000100 000000 CZK"},
      {"KB5 ignores the code", Coded<WritePaymentOrdersTaggedKb5>, 7500, "7500",
       "KC:000000000000100 000000 CZK"},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // The own bank of the line and the identifier passed to Fill both vary with the case.
    Add({.order = 1, .line = 1, .ownBank = c.ownBank});
    ASSERT_TRUE(Fill(c.bankCode));
    ChooseAll();
    Params();
    ASSERT_TRUE(c.writer(selected, headers, lines, params, created, c.bankCode));
    // Row 1 is the KC row of the only item.
    EXPECT_EQ(ReadLines("PRIK0305.TXT").at(1), c.kc);
  }
}

TEST_F(TaggedWriterTest, OutputLocationOfTheMembers) {
  struct tCase {
    const char* name;
    tWriter writer;
    bool czechParams;
    std::string prefix;
    bool withPath;
    bool written;
    std::string message;
    std::string where;  // "out": the output folder, "cwd": the current one
  };
  const std::string four = "CHYBA: Parametr musí mít délku 4-4[Prefix jmena vystupniho souboru [c4]].";
  // ING accepts a three-character prefix, while every other member listed here demands exactly
  // four and refuses with a message before any dialog. Without a path, ING and KB5 write nothing
  // and log nothing, while RAIFF writes into the current directory.
  const tCase cases[] = {
      {"ING takes a short prefix", Plain<WritePaymentOrdersTaggedIng>, false, "PRI", true, true, "", "out"},
      {"CSAS3 three characters", Plain<WritePaymentOrdersTaggedCsas3>, false, "PRI", true, false, four, ""},
      {"COB2 three characters", Coded<WritePaymentOrdersTaggedCob2>, false, "PRI", true, false, four, ""},
      {"HVB2 three characters", Plain<WritePaymentOrdersTaggedHvb2>, false, "PRI", true, false, four, ""},
      {"KB5 three characters", Coded<WritePaymentOrdersTaggedKb5>, false, "PRI", true, false, four, ""},
      {"COMM2 three characters", Coded<WritePaymentOrdersTaggedComm2>, false, "PRI", true, false, four, ""},
      {"VOLK4 three characters", Plain<WritePaymentOrdersTaggedVolk4>, false, "PRI", true, false, four, ""},
      {"OBERMC three characters", Coded<WritePaymentOrdersTaggedOberMc>, false, "PRI", true, false, four, ""},
      {"ING without a path", Plain<WritePaymentOrdersTaggedIng>, false, "PRIK", false, false, "", ""},
      {"KB5 without a path", Coded<WritePaymentOrdersTaggedKb5>, false, "PRIK", false, false, "", ""},
      {"RAIFF without a path writes here", Plain<WritePaymentOrdersTaggedRaiff>, true, "PRIK", false, true,
       "", "cwd"},
  };
  Add({.order = 1, .line = 1});
  ASSERT_TRUE(Fill());
  ChooseAll();
  // The current directory is where RAIFF writes when no path is given.
  const std::string cwd = std::filesystem::current_path().string() + "/";
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    ui.log.clear();
    layouts.clear();
    Params(c.czechParams, c.prefix);
    // Removes the path line, which Params sets first.
    if (!c.withPath) params.Lines.erase(params.Lines.begin());
    EXPECT_EQ(c.writer(selected, headers, lines, params, created, "0100"), c.written);
    EXPECT_EQ(ui.log, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    if (!c.written) {
      // A refused run must not reach the dialog.
      EXPECT_TRUE(layouts.empty());
    }
    const std::string name = c.prefix + "0305.TXT";
    if (c.where == "out") {
      EXPECT_TRUE(std::filesystem::exists(outDir + name));
    }
    if (c.where == "cwd") {
      EXPECT_TRUE(std::filesystem::exists(cwd + name));
    }
    if (c.where.empty()) {
      EXPECT_TRUE(OutFiles().empty());
    }
    // Both possible places are cleaned so the cases do not see each other's files.
    std::filesystem::remove(outDir + name);
    std::filesystem::remove(cwd + name);
  }
}

// A damaged amount once said "Výstupní soubor bude chybný." and returned
// true, so the orders were stamped as sent with a file that carried 0 in
// their total.
TEST_F(TaggedWriterTest, UnreadableAmountStopsTheWriterWithoutAFile) {
  // A stray letter, all blanks, a minus sign, exponent form, and a number not right-aligned in its
  // field: each must stop the writer.
  const char* amounts[] = {"    12.3x.00", "            ", "      -12.00", "   1.5e+03  ", "      12.5  "};
  Params();
  for (const char* amount : amounts) {
    SCOPED_TRACE(amount);
    TearDown();
    SetUp();
    ui.log.clear();
    Params();
    Add({.order = 1, .line = 1});
    ASSERT_TRUE(Fill());
    // The order line with its amount changed, as a damaged work file holds it.
    auto recs = Records(lines);
    TPaymentOrderValueRec item = recs.at(1);
    ASSERT_EQ(item.RadekPrikazu, 1);
    std::string h(item.Hodnota.view());
    // The 12 characters from offset 26 of the stored Hodnota text hold the amount.
    h.replace(26, 12, amount);
    item.Hodnota = h;
    // Deleting and re-adding makes the changed record replace the one stored under the same key.
    ASSERT_TRUE(lines.DeleteByKey(&item));
    ASSERT_TRUE(lines.AddRecord(&item));
    ChooseAll();
    EXPECT_FALSE(Ing());
    // The message quotes the raw field as stored and ends the function.
    EXPECT_EQ(ui.log, std::vector<std::string>{std::string("CHYBA: Nesprávná částka [") + amount +
                                               "]. | Funkce končí."});
    EXPECT_TRUE(OutFiles().empty());
  }
}

TEST_F(TaggedWriterTest, StoredTextsCannotBreakTheLines) {
  Add({.order = 1,
       .line = 1,
       .counter = "",
       .partner = "Firma\r\ns.r.o.",
       .ownBankName = "Banka s nesmírně dlouhým jménem",
       .counterBankName = "K~B"});
  ASSERT_TRUE(Fill());
  ChooseAll();
  ModuleDataRecord.NazevFirmy = FromUtf8("Demo\tfirma s velmi dlouhým názvem");
  Params();
  ASSERT_TRUE(Ing());
  const auto out = ReadLines("PRIK0305.TXT");
  // Fourteen rows, one block of 12 plus two summaries, show that no stored CR, LF or tab split a
  // row.
  ASSERT_EQ(out.size(), 14u);
  // The own bank name is cut to 20 columns.
  EXPECT_EQ(out[2], "UD:000019 0000002000 " + P("Banka s nesmírně dlo", 20));
  EXPECT_EQ(out[4], "DI:" + P("Demo firma s velmi dlouhým náz", 35));  // the stored 30
  // An empty counter account leaves the field before the number blank and the number zero-filled;
  // the tilde in the bank name is kept.
  EXPECT_EQ(out[5], "UK: 0000000000 " + P("K~B", 20));
  // The CR and the LF each become one blank.
  EXPECT_EQ(out[7], "KI:" + P("Firma  s.r.o.", 35));
}

// The sequence number and the counts were 16-bit: the 65,536th item was
// numbered 0 and the summary counted from 0 again.
TEST_F(TaggedWriterTest, CountsGoOnPastTheSixteenBitRange) {
  constexpr int kItems = 65537;
  {
    // The items go straight into the lines file inside one change committed at the end: an order
    // head record, then 65537 item lines of 0.01 each.
    tChange change;
    TPaymentOrderValueRec rec{};
    rec.UhradaInkaso = "01";
    rec.CisloPrikazu = 1;
    rec.Hodnota = "  000019-0000002000 /0100 01 2024/03/07 H        65.54 2024/03/01";
    ASSERT_TRUE(lines.AddRecord(&rec));
    rec.Hodnota = "  000123-0004567890 /0800         0.01 1234       0008           ";
    for (int i = 1; i <= kItems; ++i) {
      rec.RadekPrikazu = i;
      ASSERT_TRUE(lines.AddRecord(&rec));
    }
    ASSERT_TRUE(change.Commit());
  }
  Choose("010000100000");
  Params();
  ASSERT_TRUE(Ing());
  const auto out = ReadLines("PRIK0305.TXT");
  ASSERT_EQ(out.size(), kItems * 12u + 2);
  // Items 65536 and 65537 keep their numbers in HD, and S1 counts 65537 items with a total of
  // 655.37, written as 65537 in hundredths.
  EXPECT_EQ(out[65535 * 12], "HD:11 240305 0100 65536 0800");
  EXPECT_EQ(out[65536 * 12], "HD:11 240305 0100 65537 0800");
  EXPECT_EQ(out[out.size() - 2], "S1:000065537 000000000065537");
}

TEST_F(TaggedWriterTest, WriteErrorAtAnyLineLeavesNoFile) {
  Add({.order = 1, .line = 1});
  ASSERT_TRUE(Fill());
  ChooseAll();
  Params();
  // Faults 1 to 14, matching the 14 rows of this one-item file, must each log the write error and
  // leave no file.
  for (int fault = 1; fault <= 14; ++fault) {
    SCOPED_TRACE(fault);
    ui.log.clear();
    SetOrderWriteFault(fault);
    EXPECT_FALSE(Ing());
    EXPECT_EQ(ui.log,
              std::vector<std::string>{"CHYBA: Chyba při zápisu do souboru | [" + outDir + "PRIK0305.TXT]."});
    EXPECT_TRUE(OutFiles().empty());
  }
}

}  // namespace
}  // namespace qir
