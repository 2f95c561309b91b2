/*
 * Builds the demo installation's print forms as a table of type, name, description and template
 * text, then adds each as one record to the forms file of the demo fiscal year. Lines turns a list
 * of template lines into the single CR LF text that a form keeps. The form's text goes through the
 * file object's Obsah member rather than the record, so it has to be set just before each AddRec.
 * A record that fails does not stop the loop: the remaining forms are still written, and the
 * result becomes false.
 */
#include "reports/DemoForms.h"

#include <initializer_list>
#include <string>

#include "base/Cp1250.h"
#include "reports/FormKinds.h"
#include "reports/r_ForFil.h"
#include "shell/DemoInstall.h"
#include "shell/FiscalYear.h"

namespace qir {
namespace {

// One demo form. Type is narrowed to std::uint8_t when the record is built, so it must stay within
// 0..255.
struct tDemoForm {
  int Type;
  std::string_view Name;
  std::string_view Description;  // windows-1250
  std::string Text;              // windows-1250, lines separated by CR LF
};

// Each line gets its own CR LF, the last one included; for example {"A", "B"} gives "A\r\nB\r\n",
// and an empty list gives an empty text.
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (const std::string_view l : lines) {
    text.append(l);
    text.append("\r\n");
  }
  return text;
}

}  // namespace

bool WriteDemoForms(const tDemoInstallation& made) {
  // The rule under the page and listing heads, shared by the forms.
  const std::string frame = "============================================================";
  // The SOUHRN script calls OZNAMENI by name twice, with a page break between; renaming that form
  // would leave the script pointing at a name no form has.
  const tDemoForm forms[] = {
      {4, "OZNAMENI", "Oznámení bez dat"_w,
       Lines({".HLAVASTRANY", "$SETUPNAZEV:::::::::::::::::::::::::     Dne: $DNES:::::::", frame, ".KONEC",
              ".RADEK", "Oznámení: $TEXT::::::::::::::::::::::::::::::::::::::"_w, ".KONEC", ".EXTERNI",
              "TEXT=Demonstrační tisk bez dat"_w, ".KONEC"})},
      {4, "SOUHRN", "Oznámení dvakrát v jednom výstupu (skript)"_w,
       Lines({".RADEK", "Souhrn: následují dvě oznámení"_w, ".KONEC", ".SCRIPT", "OSTATNI [OZNAMENI]",
              "PRIKAZ [NOVASTRANA]", "OSTATNI [OZNAMENI]", ".KONEC"})},
      {9, "ADRESY", "Adresy"_w,
       Lines({".HLAVASTRANY", "ADRESY                          strana $STR::", frame, ".KONEC", ".RADEK",
              "$CISLO:::::::: $NAZEVA::::::::::::::::::::::::: $MESTO:::::::::::::", ".KONEC"})},
      {31, "ROZVRH", "Účtový rozvrh"_w,
       Lines({".HLAVASTRANY", "ÚČTOVÝ ROZVRH                   strana $STR::"_w, frame, ".KONEC", ".RADEK",
              "$SE$AE $NAZEV::::::::::::::::::::::::: $M: $POVAHA:::::::", ".KONEC"})},
      {32, "STREDISKA", "Číselník středisek"_w,
       Lines({".HLAVASTRANY", "STŘEDISKA                       strana $STR::"_w, frame, ".KONEC", ".RADEK",
              "$STRE $NAZEV:::::::::::::::::::::::: $POPIS::::::::::::::::::::", ".KONEC"})},
      {33, "DRUHY", "Číselník druhů dokladu"_w,
       Lines({".HLAVASTRANY", "DRUHY DOKLADU                   strana $STR::", frame, ".KONEC", ".RADEK",
              "$DD $NAZEV:::::::::::::::::::::::::: $VSTUP:::::: $NAPOCET:::::::", ".KONEC"})},
      {34, "DPH", "Číselník druhů zdanitelného plnění"_w,
       Lines({".HLAVASTRANY", "DRUHY ZDANITELNÉHO PLNĚNÍ       strana $STR::"_w, frame, ".KONEC", ".RADEK",
              "$D $NAZEV:::::::::::::::::::::::::: $S::: $SE$AE", ".KONEC"})},
      {35, "ZAKAZKY", "Číselník zakázek"_w,
       Lines({".HLAVASTRANY", "ZAKÁZKY                         strana $STR::"_w, frame, ".KONEC", ".RADEK",
              "$ZAKAZKA:: $NAZEV:::::::::::::::::::::::: $POPIS::::::::::::::::", ".KONEC"})},
      {36, "EXADRESY", "Externí adresy"_w,
       Lines({".HLAVASTRANY", "EXTERNÍ ADRESY                  strana $STR::"_w, frame, ".KONEC", ".RADEK",
              "$CISLO:::::::: $NAZEVA::::::::::::::::::::: $MESTO::::::::::: $PLA::::", ".KONEC"})},
      {37, "VLADRESY", "Vlastní adresy a finanční úřady"_w,
       Lines({".HLAVASTRANY", "VLASTNÍ ADRESY                  strana $STR::"_w, frame, ".KONEC", ".RADEK",
              "$CISLO:::::::: $NAZFIRM1:::::::::::::::::::: $MESTO::::::::::: $POVAHA:", ".KONEC"})},
      {10, "VYPIS", "Bankovní výpis"_w,
       Lines({".HLAVASESTAVY", "BANKOVNÍ VÝPIS č. $CIS  položek: $POL  ze dne $DATVYPISU"_w,
              "Účet: $CISUCTU_VYPIS:::: banka $SME_VYPIS  ($CISUCTU_SME_VYPIS:::::)"_w,
              "Majitel: $ZKRNAZEV_VYPIS:::::::::::::::"_w,
              "Zůstatek k $DATPZUST: $POCZUST::::::  obrat debet $DEBET::::::::  kredit $KREDIT:::::::"_w,
              "Konečný zůstatek $KONZUST::::::"_w, frame, ".KONEC", ".RADEK",
              "$RAD|$RADT|$CISUCTU_DODODB:::|$SME_DODODB|$CISUCTU_SME_DODODB::::|"
              "$ZKRNAZEV_DODODB::::::::::::::|$DOKLAD:::::::::::::|$DEBET::::::::|$KREDIT:::::::|"
              "$DEBETKREDIT20::::::|$VARSYM:::|$KS:|$SPECSYM::|$DATSPLAT:|$DATPOL:::",
              ".KONEC"})},
      {16, "UCDOKLAD", "Účetní doklad"_w,
       Lines({".HLAVASESTAVY", "ÚČETNÍ DOKLAD $IDOB::: $IDCIS:::::    ze dne $DATUM:::::"_w,
              "Popis: $POPIS::::::::::::::::::::::::::::::::::::::::: VS $VSH::::::::::::", frame, ".KONEC",
              ".RADEK",
              "$RAD:::: $S:$A: $US:: $MD::::::::::::::: $DAL::::::::::::::: $UVARSY::::::::: $SAZBA",
              ".KONEC", ".PATASESTAVY", frame,
              "Celkem                  $CELKMD::::::::::::::: $CELKDAL:::::::::::::::",
              "Vystavil: $VYSTAVIL:::::::::::::::", ".KONEC"})},
      {38, "KURZY", "Kurzovní lístek"_w,
       Lines({".HLAVASTRANY", "KURZOVNÍ LÍSTEK                 strana $STR::"_w, frame, ".KONEC", ".RADEK",
              "$ME $ZEME::::::::::::: $ZEDNE:::: $MNOZ: $DEVIZY::::: $VALUTY:::::", ".KONEC"})},
  };
  // Built with an empty name; InitInCodeDir then places it in the fiscal year's directory under
  // made.DataPath.
  tFormsFile file("");
  // On failure nothing has been added, and the function returns without calling Done.
  if (!file.InitInCodeDir(kDemoFiscalYear, FiscalYearDirName, made.DataPath, 3, 0)) return false;
  bool ok = true;
  for (const tDemoForm& f : forms) {
    // Value-initialised, so every record field not set below is zero or empty.
    tVetaFormular r{};
    r.Typ = static_cast<std::uint8_t>(f.Type);
    // TypStr is derived from the number, so the two cannot disagree.
    r.TypStr = TypeName(f.Type);
    r.Nazev = f.Name;
    r.Popis1 = f.Description;
    file.Obsah = f.Text;
    // Cleared so that this record does not carry Kompilace left over from the previous form.
    file.Kompilace.clear();
    // AddRec reports a record number here; nothing reads it afterwards.
    std::int32_t recNo = 0;
    if (!file.AddRec(recNo, &r)) ok = false;
  }
  // Reached whether or not every AddRec succeeded.
  file.Done();
  return ok;
}

}  // namespace qir
