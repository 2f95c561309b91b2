/*
 * Edits and applies the filter of external addresses offered for further processing.
 * AskExternalAddressFilter edits a local work copy of TExtAddressFilter. The mask fields are bound
 * to that copy directly, while three radio groups and four check boxes are bound to local flag
 * arrays whose results are folded into the caller's filter only on confirmation.
 * ExtAddressPassesFilter then tests one address: the six masks first, skipping any mask made only
 * of '?', then validity, notes, nature and kind, stopping at the first test that fails.
 */
#include "partners/a_ExAdFiltr.h"

#include <QButtonGroup>

#include "base/Cp1250.h"
#include "base/Text.h"
#include "codelists/a_FiDeal.h"
#include "codelists/a_FiRegi.h"
#include "partners/a_FiExAd.h"
#include "ui/Dialog.h"
#include "ui/DialogControls.h"
#include "ui/Prvek.h"
#include "ui/a_Anc_EA.h"

namespace qir {
namespace {

// Captions in the order of the EXAD keys 1..7: the combo position plus one is the key, so position
// 0 (city) gives key 1 and position 4 (IČO) gives key 5.
constexpr std::string_view kSortItems[] = {" města "_w, " názvu firmy "_w, " zatřídění "_w, " PSČ "_w,
                                           " IČO "_w,   " DIČ "_w,         " příjemce "_w};

tComboItems SortItems() {
  tComboItems items;
  // Walks from the last caption to the first; the unsigned test i-- > 0 runs i from 6 down to 0
  // without wrapping, and each AddComboItem call takes and returns the whole list.
  for (std::size_t i = std::size(kSortItems); i-- > 0;) items = AddComboItem(kSortItems[i], std::move(items));
  return items;
}

// Three radio buttons of one group under its caption; the index of the
// selected one comes back through the flags.
void RadioGroup(TDialogQIR& d, std::uint16_t col, std::uint16_t row, std::uint16_t width,
                std::string_view caption, const std::array<std::string_view, 3>& items,
                std::array<bool, 3>& flags) {
  d.InsertLabel(col, row, caption, "");
  // The group is parented to the dialog, which deletes it along with itself; being exclusive,
  // checking one of the three buttons unchecks the other two.
  auto* group = new QButtonGroup(&d);
  group->setExclusive(true);
  for (std::size_t i = 0; i < items.size(); ++i) {
    d.InsertRadioButton(nullptr, nullptr, col, static_cast<std::uint16_t>(row + 1 + i), width, &flags[i],
                        items[i], "");
    group->addButton(d.LastRadioButton);
  }
}

// The first true flag wins; when neither of the first two is set the result is 2, even with all
// three false.
std::uint8_t Chosen(const std::array<bool, 3>& flags) {
  if (flags[0]) return 0;
  if (flags[1]) return 1;
  return 2;
}

// A text field with the mask picture and its F7 help.
TPrvek* MaskField(TDialogQIR& d, std::uint16_t col, std::uint16_t row, std::string_view label,
                  std::uint16_t length, void* data, std::int32_t size, tHelpRoutine help) {
  d.InsertPrvek(col, row, length, length, dtString, "/?", data, size, label, "");
  TPrvek* f = d.LastField;
  f->SetHandler(hkHelp, std::move(help));
  return f;
}

template <std::size_t N>
void WithoutMarks(ShortStr<N>& text) {
  text = RemoveChar(text.view(), '?');
}

}  // namespace

// An empty mask has no character to fail on, so it also counts as inactive.
bool ExtAddressMaskInactive(std::string_view mask) {
  for (char c : mask)
    if (c != '?') return false;
  return true;
}

bool ExtAddressPassesFilter(const TExtAddressFilter& f, const tExtAddress& a) {
  const tVetaExtAdresa& r = a.Veta;
  const std::pair<std::string_view, std::string_view> masks[] = {
      {f.Classification.view(), r.MATCH_CODE.view()},
      {f.Name.view(), r.NAZ_FIRM[0].view()},
      {f.Ico.view(), r.ICO.view()},
      {f.Dic.view(), r.DIC_FIRM.view()},
      {f.Region.view(), r.Region.view()},
      {f.Dealer.view(), r.DEALER.view()}};
  for (const auto& [mask, text] : masks)
    if (!ExtAddressMaskInactive(mask) && !MatchMask(mask, text)) return false;
  // With Validity 1 an address whose PLATNOST is 1 fails, with Validity 2 one whose PLATNOST is 0
  // fails; any other PLATNOST passes both.
  if (f.Validity == 1 && r.PLATNOST == 1) return false;
  if (f.Validity == 2 && r.PLATNOST == 0) return false;
  if (f.Notes == 1 && a.Notes.empty()) return false;
  if (f.Notes == 2 && !a.Notes.empty()) return false;
  // A nature outside the four flags has no flag that admits it.
  if (r.POVAHA >= f.Natures.size() || !f.Natures[r.POVAHA]) return false;
  // Kind 2 passes every TYP; any other value must equal TYP, so Kind 0 passes only TYP 0.
  if (f.Kind != 2 && f.Kind != r.TYP) return false;
  return true;
}

bool AskExternalAddressFilter(TExtAddressFilter& filter, std::uint8_t& sortItem) {
  // Both outputs are reset before the dialog opens, so a cancelled dialog leaves a cleared filter
  // and sort item 2.
  filter = TExtAddressFilter{};
  sortItem = 2;
  TExtAddressFilter work;
  // Combo position 1 (the firm name), which becomes sort item 2 unless the user changes it.
  std::uint8_t sortIndex = 1;
  std::array<bool, 3> kinds{false, false, true};
  std::array<bool, 3> validity{true, false, false};
  std::array<bool, 3> notes{true, false, false};
  bool natures[4] = {true, true, true, true};

  TDialogQIR d;
  d.Setup(0, 0, 52, 19, "ČÍSELNÍK EXTERNÍCH ADRES: nastavení filtrů pro následné zpracování"_w, "");
  TPrvek* first = MaskField(d, 2, 1, "Zatřídění"_w, 10, &work.Classification, sizeof work.Classification,
                            [](void* data, void*) {
                              auto& code = *static_cast<str10*>(data);
                              WithoutMarks(code);
                              return ChooseExternalAddressByCode(code, nullptr);
                            });
  d.InsertComboBoxLabeled(24, 1, 14, SortItems(), &sortIndex, 1, "třídění dle"_w, "");
  MaskField(d, 2, 2, "Název    "_w, 30, &work.Name, sizeof work.Name, [](void* data, void*) {
    auto& name = *static_cast<str30*>(data);
    WithoutMarks(name);
    return SelectExternalAddress(name, nullptr);
  });
  // Keys 5 and 6 are the IČO and DIČ orders of SelectExternalAddressField, which drops the '?'
  // marks itself; the picked value is written back into the field only when a choice was made.
  auto fieldHelp = [](std::uint8_t key) {
    return tHelpRoutine([key](void* data, void*) {
      // The fields are str10 (IČO) and str15 (DIČ): both read as a text.
      Str text = key == 5 ? Str(static_cast<str10*>(data)->view()) : Str(static_cast<str15*>(data)->view());
      if (!SelectExternalAddressField(text, key, nullptr)) return false;
      if (key == 5)
        *static_cast<str10*>(data) = text.view();
      else
        *static_cast<str15*>(data) = text.view();
      return true;
    });
  };
  MaskField(d, 2, 3, "IČO      "_w, 10, &work.Ico, sizeof work.Ico, fieldHelp(5));
  MaskField(d, 2, 4, "DIČ      "_w, 15, &work.Dic, sizeof work.Dic, fieldHelp(6));
  MaskField(d, 2, 5, "Region   ", 8, &work.Region, sizeof work.Region, [](void* data, void*) {
    auto& region = *static_cast<str8*>(data);
    WithoutMarks(region);
    return RegionFieldHelp(region);
  });
  MaskField(d, 2, 6, "Dealer   ", 4, &work.Dealer, sizeof work.Dealer, [](void* data, void*) {
    auto& dealer = *static_cast<str4*>(data);
    WithoutMarks(dealer);
    return SelectDealer(dealer);
  });

  RadioGroup(d, 2, 8, 22, " Nabídnout "_w, {"běžná adresa"_w, "kmenová adresa"_w, "všechny adresy"_w}, kinds);
  RadioGroup(d, 27, 8, 22, " Nabídnout "_w,
             {" všechny adresy "_w, " platné adresy "_w, " neplatné adresy "_w}, validity);
  RadioGroup(d, 2, 12, 40, " Nabídnout adresy "_w,
             {" všechny "_w, " s vyplněným poznámkovým blokem "_w, " s prázdným poznámkovým blokem "_w},
             notes);
  d.InsertLabel(2, 16, " Nabídnout pouze adresu s povahou "_w, "");
  constexpr std::string_view kNatures[] = {" neurčeno "_w, " odběratel "_w, " dodavatel "_w, " ostatní "_w};
  // Two columns of two boxes: i % 2 picks column 2 or 22 and i / 2 picks row 17 or 18, so the
  // fourth box sits at column 22, row 18.
  for (int i = 0; i < 4; ++i)
    d.InsertCheckBox(nullptr, nullptr, static_cast<std::uint16_t>(2 + (i % 2) * 20),
                     static_cast<std::uint16_t>(17 + i / 2), 18, &natures[i], kNatures[i], "");
  d.InsertButtons(14, 18, "", "", 28, 18, "", "");
  FitClientHeight(d);
  d.FocusControl = first;
  if (!d.Execute()) return false;

  // The work copy brings the masks. Its choice fields kept their defaults, because the radio
  // groups and check boxes write only the local arrays, so those fields are overwritten here.
  filter = work;
  filter.Validity = Chosen(validity);
  filter.Notes = Chosen(notes);
  for (std::size_t i = 0; i < 4; ++i) filter.Natures[i] = natures[i];
  filter.Kind = Chosen(kinds);
  sortItem = static_cast<std::uint8_t>(sortIndex + 1);
  return true;
}

}  // namespace qir
