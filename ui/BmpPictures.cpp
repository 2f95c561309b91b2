// The table of pictures by role (ui/Bmp.h): Tango icons compiled in from
// ui/pictures, compositions of two of them, and drawings in the Tango palette
// for the roles no icon shows.
#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include "ui/Bmp.h"
#include "ui/Fonts.h"

namespace qir {
namespace {

// Pictures are designed in a box of 24 x 24 units.
constexpr qreal kBox = 24;

// The Tango palette.
namespace tango {
// In the values given, a higher number after a hue's name is a darker shade of that hue; for
// example, Aluminium1 is near white and Aluminium6 near black.
const QColor Aluminium1(0xee, 0xee, 0xec), Aluminium2(0xd3, 0xd7, 0xcf), Aluminium4(0x88, 0x8a, 0x85),
    Aluminium6(0x2e, 0x34, 0x36);
const QColor Butter1(0xfc, 0xe9, 0x4f), Butter3(0xc4, 0xa0, 0x00);
const QColor Chameleon1(0x8a, 0xe2, 0x34), Chameleon2(0x73, 0xd2, 0x16), Chameleon3(0x4e, 0x9a, 0x06);
const QColor Sky1(0x72, 0x9f, 0xcf), Sky2(0x34, 0x65, 0xa4), Sky3(0x20, 0x4a, 0x87);
const QColor Scarlet1(0xef, 0x29, 0x29), Scarlet2(0xcc, 0x00, 0x00), Scarlet3(0xa4, 0x00, 0x00);
const QColor Orange2(0xf5, 0x79, 0x00), Orange3(0xce, 0x5c, 0x00);
}  // namespace tango

using tDrawing = void (*)(QPainter&);

// How a row makes its picture.
enum class tMake : std::uint8_t {
  // Icon rows fill only `file`; `overlay` and `draw` stay null because PaintRow reads just the
  // fields that the row's `make` needs.
  Icon,    // the icon `file`
  Corner,  // the icon `file` with `overlay` small in its lower right corner
  // PaintRow draws both arrows at 72% of the side, centred across, so together they fill the
  // square from top to bottom.
  Double,  // the arrow `file` twice, one above the other (a page's move)
  Drawn,   // `draw`
  // A KeyCap row has neither file nor drawing; the key's name reaches DrawKeyCap through
  // PaintRow's `key`, and an empty name leaves the cap blank.
  KeyCap,  // a key cap with the name of the key the picture is asked for
};

// There is one row per role in kRows; `name` is what PictureName returns for the role.
struct tPictureRow {
  tPicture role;
  std::string_view name;
  tMake make;
  const char* file;     // of ui/pictures, without ".svg"
  const char* overlay;  // Corner only
  tDrawing draw;        // Drawn only
};

// ---------------------------------------------------------------------------
// Drawings

// An icon of ui/pictures inside a drawing.
void PaintIcon(QPainter& g, const char* file, const QRectF& rect);

// Widths are in the units of the 24-unit box, so a stroke grows and shrinks with the picture.
QPen Outline(const QColor& c, qreal w = 1) { return QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// The tick is stroked twice, first dark and 2 units wider, then light on top, which leaves a
// 1-unit dark border on each side; a width of 3.2 draws 5.2 underneath.
void DrawTick(QPainter& g, const QPolygonF& tick, qreal width) {
  g.setBrush(Qt::NoBrush);
  g.setPen(Outline(tango::Chameleon3.darker(130), width + 2));
  g.drawPolyline(tick);
  g.setPen(Outline(tango::Chameleon2, width));
  g.drawPolyline(tick);
}

// A single large tick across the whole box.
void DrawConfirm(QPainter& g) { DrawTick(g, QPolygonF({{4, 12.5}, {9.5, 18}, {20, 5.5}}), 3.2); }

// A check box of the list's row; `ticked` draws the mark.
void DrawBox(QPainter& g, const QRectF& box, bool ticked) {
  g.setPen(Outline(tango::Aluminium6));
  g.setBrush(tango::Aluminium1);
  g.drawRoundedRect(box, 1.5, 1.5);
  if (!ticked) return;
  const QPointF o = box.topLeft();
  // The tick is laid out on a 14-unit grid scaled to the box; for the 7-unit boxes of
  // DrawMarkedRows, s is 0.5, so the stroke is 1.1 wide and the first point sits 1.5 right of and
  // 3.5 below the box's corner.
  const qreal s = box.width() / 14;
  DrawTick(g, QPolygonF({o + QPointF(3 * s, 7 * s), o + QPointF(6 * s, 10.5 * s), o + QPointF(11.5 * s, 3.5 * s)}),
           2.2 * s);
}

// One ticked box of 15 units, centred in the 24-unit box.
void DrawToggleMark(QPainter& g) { DrawBox(g, QRectF(4.5, 4.5, 15, 15), true); }

void DrawInvertMarks(QPainter& g) {
  // The ticked box sits at the upper left and the empty one at the lower right; the two arrows
  // drawn next join them.
  DrawBox(g, QRectF(1.5, 2.5, 10, 10), true);
  DrawBox(g, QRectF(12.5, 11.5, 10, 10), false);
  // The two states trade places.
  g.setPen(Outline(tango::Sky3, 1.6));
  g.setBrush(Qt::NoBrush);
  // The upper arrow leaves the ticked box to the right and bends down towards the empty box; the
  // polyline after it is the head at its end (21, 9).
  QPainterPath swap;
  swap.moveTo(14, 3.5);
  swap.cubicTo(19, 3.5, 21, 5, 21, 9);
  g.drawPath(swap);
  g.drawPolyline(QPolygonF({{18.5, 7.5}, {21, 9.5}, {23, 7}}));
  // The lower arrow is the upper one turned half round: it leaves the empty box to the left and
  // bends up, with its head at (3, 15).
  QPainterPath back;
  back.moveTo(10, 20.5);
  back.cubicTo(5, 20.5, 3, 19, 3, 15);
  g.drawPath(back);
  g.drawPolyline(QPolygonF({{5.5, 16.5}, {3, 14.5}, {1, 17}}));
}

// Bars of growing length beside an arrow down: the order of the rows.
void DrawSortOrder(QPainter& g) {
  g.setPen(Outline(tango::Sky3));
  g.setBrush(tango::Sky1);
  // The bars are 3 units tall, 5 apart, and 3, 6, 9 and 12 long, so the last ends at 23.5, just
  // inside the box.
  for (int i = 0; i < 4; ++i) g.drawRect(QRectF(11.5, 2.5 + i * 5, 3 + i * 3, 3));
  // The shaft runs from y 2.5 to 14.5, and the head widens from there to 1..10 and ends in its
  // point at (5.5, 21.5).
  QPainterPath arrow;
  arrow.moveTo(4, 2.5);
  arrow.lineTo(7, 2.5);
  arrow.lineTo(7, 14.5);
  arrow.lineTo(10, 14.5);
  arrow.lineTo(5.5, 21.5);
  arrow.lineTo(1, 14.5);
  arrow.lineTo(4, 14.5);
  arrow.closeSubpath();
  g.setPen(Outline(tango::Orange3.darker(130)));
  g.setBrush(tango::Orange2);
  g.drawPath(arrow);
}

// A row of the list marked, beside a line of its text.
void DrawMarkedRows(QPainter& g) {
  // There are three rows 7.5 units apart; each line of text lies at the height of its box's middle
  // (1.5 + 3.5 = 5 for the first).
  for (int i = 0; i < 3; ++i) {
    DrawBox(g, QRectF(1.5, 1.5 + i * 7.5, 7, 7), true);
    g.setPen(Outline(tango::Aluminium4, 1.6));
    g.drawLine(QPointF(11, 5 + i * 7.5), QPointF(22, 5 + i * 7.5));
  }
}

// A search box with the caret in it, and the magnifier.
void DrawDirectSearch(QPainter& g) {
  g.setPen(Outline(tango::Aluminium6));
  g.setBrush(Qt::white);
  // The search field is a white rounded box across the upper half.
  g.drawRoundedRect(QRectF(1.5, 4.5, 21, 9), 2, 2);
  g.setPen(Outline(tango::Sky3, 1.4));
  // The caret is a short upright line just inside the field's left end.
  g.drawLine(QPointF(5, 6.5), QPointF(5, 11.5));
  // The magnifier overlaps the field's lower right corner.
  PaintIcon(g, "system-search", QRectF(9, 9, 15, 15));
}

// A yellow note with lines of writing.
void DrawNotes(QPainter& g) {
  g.setPen(Outline(tango::Butter3));
  g.setBrush(tango::Butter1);
  // The note's lower right corner is cut off; the darker triangle drawn next fills the cut as the
  // folded corner.
  g.drawPolygon(QPolygonF({{3.5, 2.5}, {20.5, 2.5}, {20.5, 16.5}, {14.5, 21.5}, {3.5, 21.5}}));
  g.setBrush(tango::Butter3);
  g.drawPolygon(QPolygonF({{14.5, 21.5}, {14.5, 16.5}, {20.5, 16.5}}));
  g.setPen(Outline(tango::Aluminium6, 1.2));
  // The lines lie at y 7, 10, 13 and 16; the last one stops at 12.5 so that it stays clear of the
  // fold, which begins at 14.5.
  for (qreal y = 7; y <= 16; y += 3) g.drawLine(QPointF(6.5, y), QPointF(y < 15 ? 17.5 : 12.5, y));
}

void DrawEye(QPainter& g) {
  // The eye's outline is two quadratic curves that meet at its corners (1.5, 12) and (22.5, 12);
  // iris, pupil and glint follow, each drawn over the last.
  QPainterPath eye;
  eye.moveTo(1.5, 12);
  eye.quadTo(12, 1, 22.5, 12);
  eye.quadTo(12, 23, 1.5, 12);
  g.setPen(Outline(tango::Aluminium6, 1.3));
  g.setBrush(tango::Aluminium1);
  g.drawPath(eye);
  g.setPen(Outline(tango::Sky3));
  g.setBrush(tango::Sky2);
  g.drawEllipse(QPointF(12, 12), 4.5, 4.5);
  g.setPen(Qt::NoPen);
  g.setBrush(tango::Aluminium6);
  g.drawEllipse(QPointF(12, 12), 2, 2);
  g.setBrush(Qt::white);
  g.drawEllipse(QPointF(10.5, 10.5), 1, 1);
}

void DrawHide(QPainter& g) {
  DrawEye(g);
  // A wider white stroke goes under the red bar, so that the bar stands apart from the eye beneath
  // it.
  g.setPen(Outline(Qt::white, 4));
  g.drawLine(QPointF(4, 20), QPointF(20, 4));
  g.setPen(Outline(tango::Scarlet2, 2.4));
  g.drawLine(QPointF(4, 20), QPointF(20, 4));
}

// A funnel.
void DrawFilter(QPainter& g) {
  g.setPen(Outline(tango::Aluminium6));
  g.setBrush(tango::Sky1);
  // The funnel narrows from 19 units at the top to a stem 4 units wide that reaches down to y 22.
  g.drawPolygon(QPolygonF({{2.5, 3.5}, {21.5, 3.5}, {14, 12.5}, {14, 20.5}, {10, 22}, {10, 12.5}}));
  g.setPen(Outline(tango::Sky3, 1));
  // A line just under the top edge marks the funnel's rim.
  g.drawLine(QPointF(5, 5.5), QPointF(19, 5.5));
}

// The state emblem: a shield in the colours of the flag.
void DrawStateEmblem(QPainter& g) {
  QPainterPath shield;
  shield.moveTo(3, 2.5);
  shield.lineTo(21, 2.5);
  shield.lineTo(21, 12);
  shield.quadTo(21, 19, 12, 22.5);
  shield.quadTo(3, 19, 3, 12);
  shield.closeSubpath();
  // save and restore keep the clip to the three fills, so the outline drawn afterwards is not cut
  // off along the shield's edge.
  g.save();
  g.setPen(Qt::NoPen);
  g.setClipPath(shield);
  // The shield is split at y 12.5 into an upper and a lower band, and a triangle from the left
  // edge reaches its point at the centre; all three are clipped to the shield.
  g.fillRect(QRectF(0, 0, 24, 12.5), Qt::white);
  g.fillRect(QRectF(0, 12.5, 24, 12), QColor(215, 20, 26));
  g.setBrush(QColor(17, 69, 126));
  g.drawPolygon(QPolygonF({{3, 2.5}, {12, 12.5}, {3, 22.5}}));
  g.restore();
  g.setPen(Outline(tango::Aluminium6, 1.2));
  g.setBrush(Qt::NoBrush);
  g.drawPath(shield);
}

// A bank: a pediment on four columns over two steps.
void DrawBank(QPainter& g) {
  g.setPen(Outline(tango::Aluminium6));
  g.setBrush(tango::Butter1);
  g.drawPolygon(QPolygonF({{1.5, 8.5}, {12, 1.5}, {22.5, 8.5}}));
  g.setBrush(tango::Aluminium2);
  g.drawRect(QRectF(2.5, 8.5, 19, 2.5));
  g.setBrush(tango::Aluminium1);
  // The four columns stand 4.5 units apart between the beam, which ends at y 11, and the upper
  // step.
  for (const qreal x : {4.0, 8.5, 13.0, 17.5}) g.drawRect(QRectF(x, 11, 2.5, 7.5));
  g.setBrush(tango::Aluminium2);
  g.drawRect(QRectF(2.5, 18.5, 19, 2));
  g.drawRect(QRectF(1.5, 20.5, 21, 2));
}

// The bank with the magnifier: what stands on its account.
void DrawAccountState(QPainter& g) {
  g.save();
  // The bank is shrunk to 78%, so it fills about the upper left 18.7 units and leaves the lower
  // right free for the magnifier.
  g.scale(0.78, 0.78);
  DrawBank(g);
  g.restore();
  PaintIcon(g, "system-search", QRectF(10, 10, 14, 14));
}

// A sheet of five lines, one of them (`marked`, 0..4) marked in the colour.
void DrawSheet(QPainter& g, int marked, const QColor& mark) {
  g.setPen(Outline(tango::Aluminium6));
  g.setBrush(Qt::white);
  g.drawRect(QRectF(1.5, 1.5, 16, 21));
  for (int i = 0; i < 5; ++i) {
    // The lines lie at y 4.5, 8.5, 12.5, 16.5 and 20.5.
    const qreal y = 4.5 + i * 4;
    if (i == marked) {
      g.setPen(Outline(mark.darker(150)));
      g.setBrush(mark);
      // The marked line becomes a filled bar 3 units tall, centred on the line's height.
      g.drawRect(QRectF(3.5, y - 1.5, 12, 3));
    } else {
      g.setPen(Outline(tango::Aluminium4, 1.6));
      g.drawLine(QPointF(4.5, y), QPointF(14.5, y));
    }
  }
}

// A new line after the last one.
void DrawAppendLine(QPainter& g) {
  // The last line is marked (y 20.5), with the plus sign over the lower right.
  DrawSheet(g, 4, tango::Chameleon1);
  PaintIcon(g, "list-add", QRectF(11, 11, 13, 13));
}

// A new line between two others.
void DrawInsertLine(QPainter& g) {
  // The middle line is marked (y 12.5), and the plus sign sits beside it at the right.
  DrawSheet(g, 2, tango::Chameleon1);
  PaintIcon(g, "list-add", QRectF(11, 5.5, 13, 13));
}

void DrawDeleteLine(QPainter& g) {
  // This is the same sheet as DrawInsertLine, with the middle line marked in red and a minus sign
  // instead of the plus.
  DrawSheet(g, 2, tango::Scarlet1);
  PaintIcon(g, "list-remove", QRectF(11, 5.5, 13, 13));
}

// The tax stamp: a per-cent sign on an orange disc.
void DrawVatStamp(QPainter& g, const QRectF& r) {
  // The stamp is designed on a 14-unit grid that is mapped onto `r`; the restore at the end undoes
  // the translation and scale for the caller.
  g.save();
  g.translate(r.topLeft());
  g.scale(r.width() / 14, r.height() / 14);
  g.setPen(Outline(tango::Orange3.darker(140)));
  g.setBrush(tango::Orange2);
  g.drawEllipse(QRectF(0.5, 0.5, 13, 13));
  g.setPen(Outline(Qt::white, 1.5));
  g.setBrush(Qt::NoBrush);
  // Two small rings and a slash between them make the per-cent sign.
  g.drawEllipse(QPointF(4.6, 4.6), 1.5, 1.5);
  g.drawEllipse(QPointF(9.4, 9.4), 1.5, 1.5);
  g.drawLine(QPointF(10, 3.5), QPointF(4, 10.5));
  g.restore();
}

void DrawVat(QPainter& g) {
  // The stamp covers the document's lower right 15 units.
  PaintIcon(g, "text-x-generic", QRectF(0, 0, 24, 24));
  DrawVatStamp(g, QRectF(9, 9, 15, 15));
}

void DrawVatEdit(QPainter& g) {
  // The stamp is drawn large at the upper left and the editor icon over the lower right;
  // DrawVatDelete uses the same layout with the stop sign.
  DrawVatStamp(g, QRectF(0.5, 0.5, 16, 16));
  PaintIcon(g, "accessories-text-editor", QRectF(10, 10, 14, 14));
}

void DrawVatDelete(QPainter& g) {
  DrawVatStamp(g, QRectF(0.5, 0.5, 16, 16));
  PaintIcon(g, "process-stop", QRectF(11, 11, 13, 13));
}

// The accounts of state orders: a sheet of accounts with the state emblem.
void DrawStateOrders(QPainter& g) {
  PaintIcon(g, "x-office-spreadsheet", QRectF(0, 0, 24, 24));
  // The emblem's 24-unit design is shrunk to 14 units and moved to (10, 10), so it covers the
  // sheet's lower right corner.
  g.save();
  g.translate(10, 10);
  g.scale(14.0 / 24, 14.0 / 24);
  DrawStateEmblem(g);
  g.restore();
}

// A key cap: a grey skirt under a lighter top face, the key's name on it;
// a modifier ("Ctrl F8") stands small above the key. The letters are drawn
// at the device's pixel size, so that they stay sharp when small.
void DrawKeyCap(QPainter& g, std::string_view name) {
  g.setPen(Outline(tango::Aluminium6));
  g.setBrush(tango::Aluminium4);
  g.drawRoundedRect(QRectF(1.5, 1.5, 21, 21), 3, 3);
  QLinearGradient face(0, 2.5, 0, 19);
  face.setColorAt(0, Qt::white);
  face.setColorAt(1, tango::Aluminium2);
  g.setPen(Qt::NoPen);
  g.setBrush(face);
  g.drawRoundedRect(QRectF(3, 2.5, 18, 16.5), 2, 2);
  if (name.empty()) return;

  // The name is split at its last space: "Ctrl F8" gives key "F8" and modifier "Ctrl", "Ctrl Shift
  // F8" gives "F8" and "Ctrl Shift", and a name with no space is all key.
  const std::size_t space = name.rfind(' ');
  const QString key = QString::fromLatin1(name.substr(space == std::string_view::npos ? 0 : space + 1));
  const QString modifier =
      space == std::string_view::npos ? QString() : QString::fromLatin1(name.substr(0, space));
  // The drawing's transform is read before it is reset, so that the text boxes can be mapped into
  // device coordinates and the text set in whole pixel sizes there.
  const QTransform device = g.transform();
  g.save();
  g.resetTransform();
  g.setPen(tango::Aluminium6);
  // The text at `units` high (at most), narrowed until it fits the width.
  const auto text = [&](const QString& t, const QRectF& box, qreal units) {
    const QRectF r = device.mapRect(box);
    QFont font = SystemFont("MS Sans Serif", 8, true);
    // The pixel height is the units times the painter's vertical scale, never below 4; in a
    // 16-pixel picture the scale is 16/24, so 11 units give 7 pixels.
    int pixels = std::max(4, qRound(units * device.m22()));
    font.setPixelSize(pixels);
    while (pixels > 4 && QFontMetricsF(font).horizontalAdvance(t) > r.width()) font.setPixelSize(--pixels);
    g.setFont(font);
    g.drawText(r, Qt::AlignCenter, t);
  };
  if (modifier.isEmpty()) {
    // A lone key fills the whole face, at 11 units for one or two characters ("F8") and at 9 units
    // for longer names ("Esc").
    text(key, QRectF(3, 2.5, 18, 16.5), key.size() > 2 ? 9 : 11);
  } else {
    // The modifier goes in a 7-unit strip at the top and the key in the 10 units below it.
    text(modifier, QRectF(3, 2.5, 18, 7), 7);
    text(key, QRectF(3, 8.5, 18, 10), 10);
  }
  g.restore();
}

// What the keys do: a key cap with a question mark.
void DrawHotKeys(QPainter& g) { DrawKeyCap(g, "?"); }

// The picture of the system-information button, 280 x 130 units.
void DrawAbout(QPainter& g) {
  // This drawing uses its own 280 x 130 box, not the 24-unit one; PaintRow and ShapeOf fit it by
  // the size in kAboutBox.
  QLinearGradient shade(0, 0, 0, 130);
  shade.setColorAt(0, tango::Sky2);
  shade.setColorAt(1, tango::Sky3);
  g.setPen(Qt::NoPen);
  g.setBrush(shade);
  g.drawRoundedRect(QRectF(0, 0, 280, 130), 12, 12);
  g.setBrush(Qt::white);
  g.drawEllipse(QPointF(55, 65), 32, 32);
  g.setPen(tango::Sky2);
  g.setFont(SystemFont("Times New Roman", 48, true));
  // The text box is 64 units square around (55, 65), the disc's centre, so the letter is centred
  // on the disc.
  g.drawText(QRect(23, 33, 64, 64), Qt::AlignCenter, QStringLiteral("i"));
  g.setPen(Qt::white);
  g.setFont(SystemFont("MS Sans Serif", 44, true));
  g.drawText(QRect(100, 20, 170, 60), Qt::AlignCenter, QStringLiteral("QIR"));
  g.setFont(SystemFont("MS Sans Serif", 15, true));
  g.drawText(QRect(100, 80, 170, 30), Qt::AlignCenter, QStringLiteral("Banka QIR"));
}
// This must match the extent of DrawAbout; it is used only for the About role.
constexpr QSizeF kAboutBox(280, 130);

// ---------------------------------------------------------------------------
// The table

constexpr tPictureRow kRows[] = {
    {tPicture::MoveLeft, "MoveLeft", tMake::Icon, "go-previous", nullptr, nullptr},
    {tPicture::MoveUp, "MoveUp", tMake::Icon, "go-up", nullptr, nullptr},
    {tPicture::MoveDown, "MoveDown", tMake::Icon, "go-down", nullptr, nullptr},
    {tPicture::MoveRight, "MoveRight", tMake::Icon, "go-next", nullptr, nullptr},
    {tPicture::LeftEnd, "LeftEnd", tMake::Icon, "go-first", nullptr, nullptr},
    {tPicture::RightEnd, "RightEnd", tMake::Icon, "go-last", nullptr, nullptr},
    {tPicture::PageUp, "PageUp", tMake::Double, "go-up", nullptr, nullptr},
    {tPicture::PageDown, "PageDown", tMake::Double, "go-down", nullptr, nullptr},
    {tPicture::FirstRecord, "FirstRecord", tMake::Icon, "go-top", nullptr, nullptr},
    {tPicture::LastRecord, "LastRecord", tMake::Icon, "go-bottom", nullptr, nullptr},
    {tPicture::SortOrder, "SortOrder", tMake::Drawn, nullptr, nullptr, DrawSortOrder},
    {tPicture::Find, "Find", tMake::Icon, "edit-find", nullptr, nullptr},
    {tPicture::DirectSearch, "DirectSearch", tMake::Drawn, nullptr, nullptr, DrawDirectSearch},
    {tPicture::Print, "Print", tMake::Icon, "document-print", nullptr, nullptr},
    {tPicture::PrintScreen, "PrintScreen", tMake::Corner, "video-display", "printer", nullptr},
    {tPicture::Refresh, "Refresh", tMake::Icon, "view-refresh", nullptr, nullptr},
    {tPicture::WholeText, "WholeText", tMake::Icon, "dialog-information", nullptr, nullptr},
    {tPicture::ToggleMark, "ToggleMark", tMake::Drawn, nullptr, nullptr, DrawToggleMark},
    {tPicture::MarkAll, "MarkAll", tMake::Drawn, nullptr, nullptr, DrawMarkedRows},
    {tPicture::UnmarkAll, "UnmarkAll", tMake::Icon, "edit-clear", nullptr, nullptr},
    {tPicture::InvertMarks, "InvertMarks", tMake::Drawn, nullptr, nullptr, DrawInvertMarks},
    {tPicture::Confirm, "Confirm", tMake::Drawn, nullptr, nullptr, DrawConfirm},
    {tPicture::Back, "Back", tMake::Icon, "edit-undo", nullptr, nullptr},
    {tPicture::Cancel, "Cancel", tMake::Icon, "process-stop", nullptr, nullptr},
    {tPicture::Add, "Add", tMake::Icon, "list-add", nullptr, nullptr},
    {tPicture::Edit, "Edit", tMake::Icon, "accessories-text-editor", nullptr, nullptr},
    {tPicture::Delete, "Delete", tMake::Icon, "edit-delete", nullptr, nullptr},
    {tPicture::Copy, "Copy", tMake::Icon, "edit-copy", nullptr, nullptr},
    {tPicture::View, "View", tMake::Drawn, nullptr, nullptr, DrawEye},
    {tPicture::Hide, "Hide", tMake::Drawn, nullptr, nullptr, DrawHide},
    {tPicture::Storno, "Storno", tMake::Corner, "text-x-generic", "process-stop", nullptr},
    {tPicture::Help, "Help", tMake::Icon, "help-browser", nullptr, nullptr},
    {tPicture::Notes, "Notes", tMake::Drawn, nullptr, nullptr, DrawNotes},
    {tPicture::Lookup, "Lookup", tMake::Icon, "system-search", nullptr, nullptr},
    {tPicture::Calendar, "Calendar", tMake::Icon, "x-office-calendar", nullptr, nullptr},
    {tPicture::Printer, "Printer", tMake::Icon, "printer", nullptr, nullptr},
    {tPicture::Leave, "Leave", tMake::Icon, "system-log-out", nullptr, nullptr},
    {tPicture::AccountingEntries, "AccountingEntries", tMake::Icon, "x-office-spreadsheet", nullptr, nullptr},
    {tPicture::DomesticOrders, "DomesticOrders", tMake::Corner, "text-x-generic", "go-next", nullptr},
    {tPicture::ForeignOrders, "ForeignOrders", tMake::Corner, "text-x-generic", "internet-web-browser", nullptr},
    {tPicture::PostStatement, "PostStatement", tMake::Corner, "text-x-generic", "accessories-calculator", nullptr},
    {tPicture::About, "About", tMake::Drawn, nullptr, nullptr, DrawAbout},
    {tPicture::AccessRights, "AccessRights", tMake::Icon, "system-lock-screen", nullptr, nullptr},
    {tPicture::UnreliablePayers, "UnreliablePayers", tMake::Corner, "x-office-address-book", "dialog-warning",
     nullptr},
    {tPicture::RegisterLookup, "RegisterLookup", tMake::Corner, "internet-web-browser", "go-down", nullptr},
    {tPicture::RatesForPeriod, "RatesForPeriod", tMake::Corner, "internet-web-browser", "x-office-calendar",
     nullptr},
    {tPicture::CompanyRegister, "CompanyRegister", tMake::Corner, "x-office-address-book", "system-search",
     nullptr},
    {tPicture::StateEmblem, "StateEmblem", tMake::Drawn, nullptr, nullptr, DrawStateEmblem},
    {tPicture::PartnerInfo, "PartnerInfo", tMake::Icon, "x-office-address-book", nullptr, nullptr},
    {tPicture::Import, "Import", tMake::Icon, "document-open", nullptr, nullptr},
    {tPicture::Export, "Export", tMake::Icon, "document-save-as", nullptr, nullptr},
    {tPicture::Generate, "Generate", tMake::Corner, "text-x-generic", "list-add", nullptr},
    {tPicture::Filter, "Filter", tMake::Drawn, nullptr, nullptr, DrawFilter},
    {tPicture::Rename, "Rename", tMake::Corner, "text-x-generic", "accessories-text-editor", nullptr},
    {tPicture::RunQuery, "RunQuery", tMake::Corner, "x-office-spreadsheet", "go-next", nullptr},
    {tPicture::HotKeys, "HotKeys", tMake::Drawn, nullptr, nullptr, DrawHotKeys},
    {tPicture::AppendLine, "AppendLine", tMake::Drawn, nullptr, nullptr, DrawAppendLine},
    {tPicture::InsertLine, "InsertLine", tMake::Drawn, nullptr, nullptr, DrawInsertLine},
    {tPicture::DeleteLine, "DeleteLine", tMake::Drawn, nullptr, nullptr, DrawDeleteLine},
    {tPicture::Bank, "Bank", tMake::Drawn, nullptr, nullptr, DrawBank},
    {tPicture::AccountState, "AccountState", tMake::Drawn, nullptr, nullptr, DrawAccountState},
    {tPicture::Vat, "Vat", tMake::Drawn, nullptr, nullptr, DrawVat},
    {tPicture::VatEdit, "VatEdit", tMake::Drawn, nullptr, nullptr, DrawVatEdit},
    {tPicture::VatDelete, "VatDelete", tMake::Drawn, nullptr, nullptr, DrawVatDelete},
    {tPicture::Calculator, "Calculator", tMake::Icon, "accessories-calculator", nullptr, nullptr},
    {tPicture::Attachments, "Attachments", tMake::Icon, "mail-attachment", nullptr, nullptr},
    {tPicture::StateOrders, "StateOrders", tMake::Drawn, nullptr, nullptr, DrawStateOrders},
    {tPicture::KeyCap, "KeyCap", tMake::KeyCap, nullptr, nullptr, nullptr},
};

// The numbered pictures whose use a window gives.
constexpr std::pair<int, tPicture> kNumbered[] = {
    {23, tPicture::AccessRights},
    {102, tPicture::UnreliablePayers},
    {103, tPicture::RegisterLookup},
    {106, tPicture::RatesForPeriod},
};

// PictureOfName compares names exactly, letter case included, so "Hide_bmp" matches only with its
// lower-case "b".
constexpr std::pair<std::string_view, tPicture> kNamed[] = {
    {"PrintBmp", tPicture::Print},         {"Print2Bmp", tPicture::Printer},
    {"OkBmp", tPicture::Confirm},          {"ZpetBmp", tPicture::Back},
    {"F6_Bmp", tPicture::AccountingEntries}, {"F7_Bmp", tPicture::Lookup},
    {"PoznBmp", tPicture::Notes},          {"Show_Bmp", tPicture::View},
    {"Edit_Bmp", tPicture::Edit},          {"Date_Bmp", tPicture::Calendar},
    {"Hide_bmp", tPicture::Hide},          {"ARESbmp", tPicture::CompanyRegister},
    {"ZnakCRbmp", tPicture::StateEmblem},  {"GlyphAboutQIR", tPicture::About},
};

// The standard button kinds 1..10.
constexpr tPicture kKinds[] = {
    tPicture::None,    tPicture::Confirm, tPicture::Cancel, tPicture::Help,    tPicture::Confirm, tPicture::Cancel,
    tPicture::Leave,   tPicture::Cancel,  tPicture::Refresh, tPicture::Back,   tPicture::MarkAll,
};

// This is a linear search that returns the first row with the role; a role with no row, None among
// them, gives null.
const tPictureRow* RowOf(tPicture role) {
  for (const tPictureRow& row : kRows)
    if (row.role == role) return &row;
  return nullptr;
}

// ---------------------------------------------------------------------------
// Painting

// One parsed renderer per icon file, kept for the run.
QSvgRenderer* Renderer(const char* file) {
  // The map holds one renderer per file name for the whole run; operator[] inserts an empty
  // pointer for a new name, which the next line fills.
  static std::map<std::string, std::unique_ptr<QSvgRenderer>> renderers;
  auto& r = renderers[file];
  // A file that fails to load still keeps its renderer, so the load is not retried; PaintIcon
  // checks isValid before it renders.
  if (!r) r = std::make_unique<QSvgRenderer>(QStringLiteral(":/pictures/scalable/%1.svg").arg(QLatin1String(file)));
  return r.get();
}

// The icon drawn by hand at 16 or 22 pixels.
const QImage& HandDrawn(const char* file, int size) {
  // try_emplace loads each (file, size) only once; a missing image stays cached as a null image,
  // and PaintIcon then falls back to the scalable icon without reloading it.
  static std::map<std::pair<std::string, int>, QImage> images;
  auto [it, fresh] = images.try_emplace({file, size});
  if (fresh) it->second.load(QStringLiteral(":/pictures/%1/%2.png").arg(size).arg(QLatin1String(file)));
  return it->second;
}

// Small pictures come from the theme's hand-drawn sizes (drawn as they are,
// centred, up to 2 pixels beyond their size; made smaller below it), larger
// ones from the scalable icon.
void PaintIcon(QPainter& g, const char* file, const QRectF& rect) {
  // This is the number of device pixels per unit across: the device pixel ratio times the
  // painter's horizontal scale.
  const qreal scale = g.device()->devicePixelRatioF() * g.transform().m11();
  const qreal device = rect.width() * scale;
  if (device <= 26) {
    // Up to 18 device pixels the 16-pixel image is used, and from there up to 26 the 22-pixel one.
    const int hand = device <= 18 ? 16 : 22;
    const QImage& image = HandDrawn(file, hand);
    if (!image.isNull()) {
      // When the target is at least the image's own size, the image is drawn at its native pixels
      // and centred; at 24 device pixels the 22-pixel image leaves a 1-pixel margin all round.
      // When it is smaller, for example at 20, the image is scaled down into `rect`.
      if (device >= hand) {
        const qreal side = hand / scale;
        g.drawImage(QRectF(rect.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), image);
      } else {
        g.drawImage(rect, image);
      }
      return;
    }
  }
  // Above 26 device pixels, or when no hand-drawn image exists, the scalable icon is rendered; a
  // file that is not valid draws nothing.
  if (QSvgRenderer* r = Renderer(file); r->isValid()) r->render(&g, rect);
}

// Paints the row's picture into `rect` (square; About keeps its shape); `key`
// names the key of a key cap.
void PaintRow(QPainter& g, const tPictureRow& row, const QRectF& rect, std::string_view key) {
  // save and restore keep the render hints and the transforms below off the caller's painter.
  g.save();
  g.setRenderHint(QPainter::Antialiasing);
  g.setRenderHint(QPainter::SmoothPixmapTransform);
  // The side is taken from the width alone, so Icon, Corner and Double rows assume a square
  // `rect`.
  const qreal s = rect.width();
  switch (row.make) {
    case tMake::Icon:
      PaintIcon(g, row.file, rect);
      break;
    case tMake::Corner:
      PaintIcon(g, row.file, rect);
      // The overlay is 58% of the side, at the lower right; at 24 pixels it is 13.92 square,
      // starting at 10.08.
      PaintIcon(g, row.overlay, QRectF(rect.x() + s * 0.42, rect.y() + s * 0.42, s * 0.58, s * 0.58));
      break;
    case tMake::Double: {
      // At 24 pixels, a is 17.28 and the arrows start at y -1.44 and 8.16, so they overlap by
      // about 8 pixels.
      const qreal a = s * 0.72;
      PaintIcon(g, row.file, QRectF(rect.x() + (s - a) / 2, rect.y() - s * 0.06, a, a));
      PaintIcon(g, row.file, QRectF(rect.x() + (s - a) / 2, rect.y() + s * 0.34, a, a));
      break;
    }
    case tMake::Drawn:
    case tMake::KeyCap: {
      const QSizeF box = row.role == tPicture::About ? kAboutBox : QSizeF(kBox, kBox);
      // The box is scaled uniformly by the smaller ratio and centred; About in 100 x 100 scales by
      // 100/280 to 100 x 46.4 and is moved 26.8 down.
      const qreal scale = std::min(rect.width() / box.width(), rect.height() / box.height());
      g.translate(rect.x() + (rect.width() - box.width() * scale) / 2,
                  rect.y() + (rect.height() - box.height() * scale) / 2);
      g.scale(scale, scale);
      if (row.make == tMake::KeyCap)
        DrawKeyCap(g, key);
      else
        row.draw(g);
      break;
    }
  }
  g.restore();
}

// Other roles keep the size asked for; About gets the largest 280:130 shape that fits, so 56 x 56
// gives 56 x 26.
QSize ShapeOf(tPicture role, const QSize& size) {
  if (role != tPicture::About) return size;
  const qreal scale = std::min(size.width() / kAboutBox.width(), size.height() / kAboutBox.height());
  return QSize(qRound(kAboutBox.width() * scale), qRound(kAboutBox.height() * scale));
}

QPixmap Render(const tPictureRow& row, const QSize& size, qreal ratio, std::string_view key = {}) {
  // The pixmap has size times ratio device pixels, with the ratio set so that painting works in
  // logical units; the transparent fill is needed because a new QPixmap's contents are undefined.
  QPixmap p(size * ratio);
  p.setDevicePixelRatio(ratio);
  p.fill(Qt::transparent);
  QPainter g(&p);
  PaintRow(g, row, QRectF(QPointF(0, 0), QSizeF(size)), key);
  return p;
}

// The icon engine of a role (and of a key cap, with its key): draws at
// whatever size is asked, disabled pictures greyed as the style greys them.
class tPictureEngine final : public QIconEngine {
 public:
  // Every caller passes a row of kRows, which lasts the whole run, so holding it by reference
  // outlives the engine.
  explicit tPictureEngine(const tPictureRow& row, std::string key = {}) : row_(row), key_(std::move(key)) {}
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    // Painting at the device's pixel ratio gives a pixmap that is sharp on that screen; `state`
    // does not change the picture.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(rect, Pixmap(rect.size(), mode, ratio));
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Pixmap(size, mode, 1.0);
  }
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    return Pixmap(size, mode, scale);
  }
  // Reporting About's reduced shape lets layouts reserve the size that is actually painted.
  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return ShapeOf(row_.role, size); }
  QIconEngine* clone() const override { return new tPictureEngine(row_, key_); }
  QString key() const override { return QStringLiteral("qirPicture"); }

 private:
  // The cache key combines role, size, mode, ratio and key name, so disabled pictures and key caps
  // of different keys are cached apart; modes other than Disabled render alike but are cached
  // separately.
  QPixmap Pixmap(const QSize& asked, QIcon::Mode mode, qreal ratio) {
    const QSize size = ShapeOf(row_.role, asked);
    // A zero or negative size gives a null pixmap, as ShapeOf can also produce for a tiny About.
    if (size.isEmpty()) return QPixmap();
    const QString key = QStringLiteral("qirPicture-%1-%2x%3-%4-%5-%6")
                            .arg(static_cast<int>(row_.role))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(static_cast<int>(mode))
                            .arg(ratio)
                            .arg(QString::fromLatin1(key_));
    QPixmap p;
    // QPixmapCache may drop entries at any time; a dropped picture is simply rendered again.
    if (QPixmapCache::find(key, &p)) return p;
    p = Render(row_, size, ratio, key_);
    // The disabled picture is greyed by the application's style; without an application object it
    // is left as rendered.
    if (mode == QIcon::Disabled && qApp) {
      QStyleOption option;
      option.palette = QApplication::palette();
      p = QApplication::style()->generatedIconPixmap(QIcon::Disabled, p, &option);
    }
    QPixmapCache::insert(key, p);
    return p;
  }

  // This points into kRows, which is why clone can share it.
  const tPictureRow& row_;
  // The key cap's name is owned here, so the icon does not depend on the caller's string.
  std::string key_;
};

// Numbered picture n without a role: a tile of its own colour with its number.
void PaintTile(QPainter& g, int n, const QRectF& rect) {
  g.save();
  g.setRenderHint(QPainter::Antialiasing);
  g.translate(rect.topLeft());
  g.scale(rect.width() / kBox, rect.height() / kBox);
  // The hue steps 47 degrees per number, modulo 360, so neighbouring numbers get different
  // colours: 1 gives 47, 2 gives 94 and 8 gives 16.
  const QColor tile = QColor::fromHsv((n * 47) % 360, 150, 190);
  g.setPen(tile.darker(160));
  g.setBrush(tile);
  g.drawRoundedRect(QRectF(1.5, 1.5, kBox - 3, kBox - 3), 4, 4);
  // Numbers of three digits use the smaller font so that they fit the tile.
  g.setFont(SystemFont("MS Sans Serif", n >= 100 ? 9 : 11, true));
  g.setPen(Qt::white);
  g.drawText(QRectF(0, 0, kBox, kBox), Qt::AlignCenter, QString::number(n));
  g.restore();
}

}  // namespace

// A role without a row, None among them, gives a null icon.
QIcon Picture(tPicture role) {
  const tPictureRow* row = RowOf(role);
  return row ? QIcon(new tPictureEngine(*row)) : QIcon();
}

// An unknown role, or an About shape that rounds to nothing (a side of 1 gives 0 x 0), gives a
// transparent square of the side; a side of 0 or less gives a null pixmap.
QPixmap PicturePixmap(tPicture role, int side) {
  const QSize size = ShapeOf(role, QSize(side, side));
  const tPictureRow* row = RowOf(role);
  if (!row || size.isEmpty()) {
    if (side <= 0) return QPixmap();
    QPixmap blank(side, side);
    blank.fill(Qt::transparent);
    return blank;
  }
  return Render(*row, size, 1.0);
}

// Numbers missing from kNumbered give None, which NumberedPicture turns into a tile.
tPicture PictureOfNumber(int n) {
  for (const auto& [number, role] : kNumbered)
    if (number == n) return role;
  return tPicture::None;
}

QPixmap NumberedPicture(int n, int side) {
  // Numbers outside 1..kGlyphCount, or a side of 0 or less, give a null pixmap.
  if (n < 1 || n > kGlyphCount || side <= 0) return QPixmap();
  if (const tPicture role = PictureOfNumber(n); role != tPicture::None) return PicturePixmap(role, side);
  QPixmap p(side, side);
  p.fill(Qt::transparent);
  QPainter g(&p);
  PaintTile(g, n, QRectF(0, 0, side, side));
  return p;
}

// A name not in kNamed gives None.
tPicture PictureOfName(std::string_view name) {
  for (const auto& [n, role] : kNamed)
    if (n == name) return role;
  return tPicture::None;
}

// The kind indexes kKinds directly: 0 and anything from 11 up give None.
tPicture PictureOfKind(std::uint8_t kind) { return kind < std::size(kKinds) ? kKinds[kind] : tPicture::None; }

// "None" also stands for any role that has no row.
std::string_view PictureName(tPicture role) {
  const tPictureRow* row = RowOf(role);
  return row ? row->name : std::string_view("None");
}

void SetPicture(QAbstractButton& button, tPicture role, int side) {
  // None clears the icon instead of setting an empty engine.
  if (role == tPicture::None) {
    button.setIcon(QIcon());
    return;
  }
  button.setIcon(Picture(role));
  // With no side given, a button with text leaves the choice to FitPicture, which shows 16 pixels
  // or nothing.
  if (side <= 0 && !button.text().isEmpty()) {
    FitPicture(button);
    return;
  }
  // With no side given and no text, the icon fills the button's smaller side less 4, capped at 24;
  // a 30 x 20 button gets 16.
  if (side <= 0) side = std::clamp(std::min(button.width(), button.height()) - 4, 0, 24);
  button.setIconSize(QSize(side, side));
}

void FitPicture(QAbstractButton& button) {
  if (button.text().isEmpty()) return;
  constexpr int kSide = 16;
  QStyle* style = button.style();
  // The width needed is the text's width with its '&' characters removed, plus the 16-pixel icon,
  // a 4-pixel gap, the button margin and two frame widths; 60 + 16 + 4 + 6 + 2 x 2 = 90.
  const int needed = button.fontMetrics().horizontalAdvance(QString(button.text()).remove(QLatin1Char('&'))) +
                     kSide + 4 + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, &button) +
                     2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &button);
  // When the text and icon do not fit, the icon size is set to 0 x 0 so that only the text shows.
  button.setIconSize(needed <= button.width() ? QSize(kSide, kSide) : QSize(0, 0));
}

QIcon KeyCapPicture(std::string_view keyName) {
  // The name is copied into the engine, because the view may not outlive the icon.
  return QIcon(new tPictureEngine(*RowOf(tPicture::KeyCap), std::string(keyName)));
}

QPixmap KeyCapPixmap(std::string_view keyName, int side) {
  // A side of 0 or less gives a null pixmap.
  if (side <= 0) return QPixmap();
  return Render(*RowOf(tPicture::KeyCap), QSize(side, side), 1.0, keyName);
}

void SetKeyCapPicture(QAbstractButton& button, std::string_view keyName, int side) {
  button.setIcon(KeyCapPicture(keyName));
  // The same sizing rule as SetPicture applies, but without the check for text.
  if (side <= 0) side = std::clamp(std::min(button.width(), button.height()) - 4, 0, 24);
  button.setIconSize(QSize(side, side));
}

// The key is the text between the last '<' and a '>' that ends the hint once trailing spaces are
// trimmed: "Find  <Ctrl F7> " gives "Ctrl F7"; a hint with no such pair gives an empty view.
std::string_view KeyOfHint(std::string_view hint) {
  while (!hint.empty() && hint.back() == ' ') hint.remove_suffix(1);
  if (hint.empty() || hint.back() != '>') return {};
  const std::size_t open = hint.rfind('<');
  if (open == std::string_view::npos) return {};
  // The length leaves out both brackets: in "a<b>" the '<' is at 1 and the length is 4 - 1 - 2 =
  // 1, giving "b"; the result is a view into `hint`.
  return hint.substr(open + 1, hint.size() - open - 2);
}

}  // namespace qir
