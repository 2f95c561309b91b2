// Vehicle plates: the company name of the address, through the partner port.
#include <gtest/gtest.h>

#include "codelists/PartnerPort.h"
#include "codelists/a_FiSPZ.h"
#include "tests/codelists/CodeListWorld.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"

namespace qir {
namespace {

using test::Pad;
using test::tGuiScript;

// Driver is always "Jan", which is why Row puts "Jan" in the fourth column of every expected line.
TVehiclePlateRecord Plate(std::string_view spz, std::string_view classification) {
  TVehiclePlateRecord r{};
  r.SPZ = spz;
  r.MATCH_CODE_EA = classification;
  r.RIDIC = "Jan";
  return r;
}

class VehiclePlates : public test::tCodeListWorld {
 protected:
  void SetUp() override {
    tCodeListWorld::SetUp();
    // Only the first plate's classification, 0000000007, is known to the port that FillPort
    // installs; the second one stays without an address.
    Add(kVehiclePlateList, Plate("1A1 0001", "0000000007"));
    Add(kVehiclePlateList, Plate("2B2 0002", "0000000099"));
  }
  void TearDown() override {
    // PartnerPort is global and FillPort's lambdas capture this fixture, so it is reset to an
    // empty port before the fixture goes away.
    PartnerPort = tPartnerPort{};
    tCodeListWorld::TearDown();
  }
  // A partner subsystem that knows the address 0000000007 and offers it in
  // its picker; it records whether it got the open address file.
  void FillPort() {
    PartnerPort.FindExternalAddressIn = [this](std::string_view code, tExtAdresy* file, tVetaExtAdresa& a) {
      // Sticky OR: one call with a non-null file is enough for gotFile to stay true.
      gotFile = gotFile || file != nullptr;
      // The code is trimmed before comparing, so a padded 0000000007 still matches and any other
      // code returns false.
      if (TrimStr(code) != "0000000007") return false;
      a.MATCH_CODE = code;
      a.NAZ_FIRM[0] = FromUtf8("Alfa s.r.o.");
      return true;
    };
    // The picker ignores the record pointer and always answers 0000000007 with success.
    PartnerPort.ChooseExternalAddressByCode = [](str10& code, tVetaExtAdresa*) {
      code = "0000000007";
      return true;
    };
  }
  static std::string Row(std::string_view spz, std::string_view classification, std::string_view company) {
    // Columns are padded to 10, 10, 30, 30 and 50 and framed by single spaces, so each expected
    // row is 136 characters, for example with an empty company column.
    return " " + Pad(spz, 10) + " " + Pad(classification, 10) + " " + Pad(company, 30) + " " +
           Pad("Jan", 30) + " " + Pad("", 50) + " ";
  }
  // The text of the label right of the classification field, the field of
  // row 3 (UTF-8).
  static std::string NameLabel(QDialog& d) {
    // The third row is taken to sit at y 42, with rows 21 pixels apart starting from 0.
    const int rowTop = 2 * 21;
    for (TPrvek* field : d.findChildren<TPrvek*>()) {
      if (field->y() != rowTop) continue;
      // The first label at the same height to the right of a field on that row wins; "?" marks
      // that none was found, unlike "" for an empty label.
      for (TLabelQIR* l : d.findChildren<TLabelQIR*>())
        if (l->y() == rowTop && l->x() > field->x()) return l->text().toStdString();
    }
    return "?";
  }
  // Never reset inside the test's loop, so the port-less case must run first to see false.
  bool gotFile = false;
};

TEST_F(VehiclePlates, RowsShowTheCompanyNameOrBlanks) {
  struct tCase {
    const char* name;
    bool portFilled;
    std::vector<std::string> rows;
  };
  const tCase cases[] = {
      {"the partner subsystem not installed",
       false,
       {Row("1A1 0001", "0000000007", ""), Row("2B2 0002", "0000000099", "")}},
      {"a classification without an address shows blanks",
       true,
       {Row("1A1 0001", "0000000007", "Alfa s.r.o."), Row("2B2 0002", "0000000099", "")}},
  };
  for (const tCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Once filled, the port stays filled for the rest of the loop.
    if (c.portFilled) FillPort();
    std::vector<std::string> rows;
    str10 plate;
    tGuiScript script;
    // The rows are captured while the list is open; Escape then closes it, so the selection
    // returns false.
    script.Expect(" Vyberte si z číselníku registračních značek").Inspect([&](QDialog& w) {
      rows = Rows(w);
    });
    script.Key(Qt::Key_Escape);
    EXPECT_FALSE(SelectVehiclePlate(plate));
    ASSERT_EQ(rows.size(), c.rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], Shown(c.rows[i]));
    EXPECT_EQ(gotFile, c.portFilled) << "the list hands the port its open address file";
  }
}

TEST_F(VehiclePlates, DialogLabelFollowsTheClassificationField) {
  FillPort();
  std::vector<std::string> labels;
  // The list opens on the plate starting with "2B2", which is the plate chosen at the end.
  str10 plate = "2B2";
  tGuiScript script;
  script.Expect(" Vyberte si").Key(Qt::Key_Return, Qt::ControlModifier);
  script.Expect(" REGISTRAČNÍ ZNAČKA VOZIDLA - oprava").Key(Qt::Key_Return);  // into the classification
  // Before the picker the label is empty, because 0000000099 has no address.
  script.Inspect([&](QDialog& d) { labels.push_back(NameLabel(d)); });
  // The label only refreshes after Return leaves the field.
  script.Key(Qt::Key_F7).Key(Qt::Key_Return);  // the port's picker chooses 0000000007; leave the field
  // F2 saves the edit and returns to the list, where Return chooses the plate.
  script.Inspect([&](QDialog& d) { labels.push_back(NameLabel(d)); }).Key(Qt::Key_F2);
  script.Expect(" Vyberte si").Key(Qt::Key_Return);
  TVehiclePlateRecord chosen{};
  EXPECT_TRUE(SelectVehiclePlate(plate, &chosen));
  EXPECT_EQ(labels, (std::vector<std::string>{"", "Alfa s.r.o."}));
  EXPECT_EQ(chosen.SPZ, "2B2 0002");
  EXPECT_EQ(chosen.MATCH_CODE_EA, "0000000007");
  // Zero pending steps shows that the dialogs consumed every scripted key and check.
  EXPECT_EQ(script.Pending(), 0u);
}

}  // namespace
}  // namespace qir
