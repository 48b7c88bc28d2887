/*
 * Shows a page of positioned drawing items on a paint box inside a scroll area and reacts to the
 * mouse over its jump regions. qlxRefresh drives a page build: the inherited layout is cleared,
 * the owner's callback fills it, and Anzeigen sizes the widgets to the result. The paint box hands
 * its events back through three function hooks, so pbPaint draws from the layout's item list and
 * the mouse handlers search its jump list. Both lists use paint box pixels, so mouse positions
 * need no conversion. Clear has to run before the first paint, or nothing is drawn and an error is
 * reported.
 */
#include "controls/textview/qldx10_RichViewFrame.h"

#include "controls/grid/kqv_dlgDSAnzeige.h"

#include "base/core/Exceptions.h"
#include "base/db/kqv_MemData.h"
#include "base/sys/ql7_sys.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace quendrel::controls {

namespace {

// Sky blue of the paint box.
const QColor PaintBoxFarbe(166, 202, 240);
const QColor Blau(0, 0, 255); // colour value $FF0000 in blue-green-red order

// The two brand pictures: drawn here, as the program ships no image files.
QImage LogoBild(const QColor& farbe, const QString& text) {
  QImage bild(96, 32, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds undefined pixels; without this fill they would show outside the rounded
  // corners.
  bild.fill(Qt::transparent);
  QPainter p(&bild);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(farbe);
  p.drawRoundedRect(bild.rect(), 6, 6);
  QFont f;
  f.setBold(true);
  f.setPixelSize(16);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(bild.rect(), Qt::AlignCenter, text);
  return bild;
}

} // namespace

// --- Paint box -----------------------------------------------------------------------------------

void TRichViewPaintBox::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  QPainter painter(this);
  // Auto-fill is switched off for this widget, so the background is painted here, even when no
  // OnPaint hook is set.
  painter.fillRect(rect(), palette().color(QPalette::Window));
  if (OnPaint)
    OnPaint(painter);
}

void TRichViewPaintBox::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown)
    OnMouseDown(event);
}

void TRichViewPaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (OnMouseMove)
    OnMouseMove(event);
}

// --- Frame ---------------------------------------------------------------------------------------

Tam_RichViewFrame::Tam_RichViewFrame(QWidget* aOwner) : TkqvFrame(aOwner) {
  setObjectName(QStringLiteral("am_RichViewFrame"));
  if (aOwner) {
    // An owner that already has a layout keeps it and gets the frame added; otherwise a layout
    // without margins makes the frame fill the client area.
    if (!aOwner->layout()) {
      auto* ownerLayout = new QVBoxLayout(aOwner);
      ownerLayout->setContentsMargins(0, 0, 0, 0);
    }
    aOwner->layout()->addWidget(this);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  sb = new QScrollArea(this);
  sb->setObjectName(QStringLiteral("sb"));
  sb->setFrameShape(QFrame::NoFrame);
  // Anzeigen sets the content size itself; a resizable widget would be stretched to the viewport
  // instead.
  sb->setWidgetResizable(false);
  layout->addWidget(sb);

  // The paint box sits at (5, 5) of the scrolled area.
  m_sbInhalt = new QWidget;
  m_sbInhalt->setObjectName(QStringLiteral("sbInhalt"));
  pb = new TRichViewPaintBox(m_sbInhalt);
  pb->setObjectName(QStringLiteral("pb"));
  pb->move(5, 5);
  pb->setCursor(Qt::CrossCursor);
  // Without tracking, Qt sends move events only while a button is held, and the cursor could not
  // change on hovering.
  pb->setMouseTracking(true);
  pb->setAutoFillBackground(false);
  QPalette farben = pb->palette();
  farben.setColor(QPalette::Window, PaintBoxFarbe);
  pb->setPalette(farben);
  m_sbInhalt->setAutoFillBackground(true);
  m_sbInhalt->setPalette(farben);
  sb->setAutoFillBackground(true);
  sb->setPalette(farben);
  sb->viewport()->setPalette(farben);
  sb->setWidget(m_sbInhalt);
  pb->OnPaint = [this](QPainter& p) { pbPaint(p); };
  pb->OnMouseDown = [this](QMouseEvent* e) { pbMouseDown(e); };
  pb->OnMouseMove = [this](QMouseEvent* e) { pbMouseMove(e); };

  imTarlowLogo = LogoBild(QColor(0, 70, 140), QStringLiteral("Tarlow"));
  imVorxLogo = LogoBild(QColor(140, 40, 30), QStringLiteral("Vorx"));

  ax_Druck = new QAction(QStringLiteral("Drucken"), this);
  ax_Druck->setObjectName(QStringLiteral("ax_Druck"));
  ax_Druck->setProperty("Category", QStringLiteral("Vorlage"));
  ax_Debugmm = new QAction(QStringLiteral("Debug Anzeige"), this);
  ax_Debugmm->setObjectName(QStringLiteral("ax_Debugmm"));
  ax_Debugmm->setProperty("Category", QStringLiteral("Vorlage"));
  connect(ax_Debugmm, &QAction::triggered, this, [this] { ax_DebugmmExecute(); });
  pu = new QMenu(this);
  pu->setObjectName(QStringLiteral("pu"));
  pu->addAction(ax_Druck);
  pu->addSeparator();
  pu->addAction(ax_Debugmm);
  sb->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(sb, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { pu->popup(sb->mapToGlobal(pos)); });

  // The layout base is constructed before m_metrics, so it starts with a null pointer and gets the
  // address here. The member lives as long as the frame, which meets the layout's lifetime rule.
  m_metrics.SetFace(pb->font());
  SetMetrics(&m_metrics);
  SetMaxWidth(600);
  FFontNormal_ID = AddFont(QStringLiteral("Arial"), 10, Qt::black, Qt::white, false, false);
  FFontH1_ID = AddFont(QStringLiteral("Arial"), 10, Blau, Qt::white, true, false);
  FFontH2_ID = AddFont(QStringLiteral("Arial"), 10, Qt::black, Qt::white, true, false);
  FFontH3_ID = AddFont(QStringLiteral("Arial"), 10, Qt::black, Qt::white, false, false);
  FFontURL_ID = AddFont(QStringLiteral("Arial"), 10, Blau, Qt::white, false, true);
  // Needs an identifier that AddFont has returned, since SelectFont throws on an unknown one.
  SelectFont(FFontNormal_ID);
  FTabsWeite = QStringLiteral("120;300;180;");
  FTabsAusrichtung = QStringLiteral("L;L;L;");
  FTabsDefaultTabWeite = 60;
}

// The delegated constructor has already set the default width of 60 used here. Widths 0, 200, 0
// give the columns "60;200;" and a page width of 260.
Tam_RichViewFrame::Tam_RichViewFrame(QWidget* Owner, TOnMinimalAnzeige aOnAnzeige, int aWeite0, int aWeite1,
                                     int aWeite2)
    : Tam_RichViewFrame(Owner) {
  fOnMinimalAnzeige = std::move(aOnAnzeige);
  const int w0 = aWeite0 == 0 ? FTabsDefaultTabWeite : aWeite0;
  const int w1 = aWeite1 == 0 ? FTabsDefaultTabWeite : aWeite1;
  // Unlike the first two widths, a 0 here means that there is no third column, so it also adds
  // nothing to the page width.
  if (aWeite2 == 0) {
    FTabsWeite = QStringLiteral("%1;%2;").arg(w0).arg(w1);
    FTabsAusrichtung = QStringLiteral("L;L;");
  } else {
    FTabsWeite = QStringLiteral("%1;%2;%3;").arg(w0).arg(w1).arg(aWeite2);
    FTabsAusrichtung = QStringLiteral("L;L;L;");
  }
  SetMaxWidth(w0 + w1 + aWeite2);
}

Tam_RichViewFrame::~Tam_RichViewFrame() {
  FireDestroy();
  // The paint box is a Qt child and is deleted only after this body, by the QWidget destructor.
  // Clearing the hooks keeps a late event from calling into a frame whose members are gone.
  pb->OnPaint = nullptr;
  pb->OnMouseDown = nullptr;
  pb->OnMouseMove = nullptr;
}

void Tam_RichViewFrame::DoAnzeige() {
  if (fOnMinimalAnzeige)
    fOnMinimalAnzeige();
}

// The order matters: Clear opens the tables that the callback fills, and Anzeigen measures the
// finished items. Without a callback the page is simply empty.
void Tam_RichViewFrame::qlxRefresh() {
  Clear();
  DoAnzeige();
  Anzeigen();
}

void Tam_RichViewFrame::Anzeigen() {
  const QSize groesse = InhaltGroesse();
  pb->resize(groesse);
  // The paint box starts at (5, 5), so its container must be 5 pixels larger each way to hold it:
  // a 600 x 200 page needs 605 x 205.
  m_sbInhalt->resize(groesse.width() + 5, groesse.height() + 5);
  pb->update();
}

void Tam_RichViewFrame::AddLogo(const QImage& bild, const QString& name, int aPosX, int aPosY) {
  AddImage(aPosX, aPosY, bild, name);
}

void Tam_RichViewFrame::AddLogoTarlow(int aPosX, int aPosY) {
  AddLogo(imTarlowLogo, QStringLiteral("imTarlowLogo"), aPosX, aPosY);
}

void Tam_RichViewFrame::AddLogoVorx(int aPosX, int aPosY) {
  AddLogo(imVorxLogo, QStringLiteral("imVorxLogo"), aPosX, aPosY);
}

// Right-aligned to the page width at the time of the call: 600 - 96 puts the picture at x 504.
void Tam_RichViewFrame::AddLogoTarlowObenRechts() { AddLogoTarlow(MaxWidth() - imTarlowLogo.width(), 0); }

void Tam_RichViewFrame::AddLogoVorxObenRechts() { AddLogoVorx(MaxWidth() - imVorxLogo.width(), 0); }

void Tam_RichViewFrame::pbPaint(QPainter& painter) {
  if (!IsOpen()) {
    // An exception must not leave a paint event, and every repaint would raise again: paint
    // nothing and report once, after the paint has ended.
    if (!m_paintFehlerGemeldet) {
      m_paintFehlerGemeldet = true;
      // The frame is the timer's context, so the report is dropped if the frame is destroyed
      // first.
      QTimer::singleShot(0, this, [] {
        try {
          base::InternerFehler(QString::fromLatin1(ModulName), QStringLiteral("Bitte zuerst Clear aufrufen."));
        } catch (const base::Exception&) {
          // Shown and on the clipboard already; the paint it came from is over.
        }
      });
    }
    return;
  }
  // Items are drawn in table order, so a later one covers an earlier one at the same place.
  for (const TRichViewItem& item : Items()) {
    switch (item.Art) {
    case rvaText: {
      if (item.Font_ID < 0 || item.Font_ID >= Fonts().size())
        break;
      // A copy, because the size is overwritten below and the layout's own font must keep its
      // value.
      TqlxRichViewFont font = Fonts().at(item.Font_ID);
      font.FontSize = 10; // the page is painted in size 10 whatever the font measured with
      const QFont qfont = m_metrics.FontFor(font);
      painter.setFont(qfont);
      painter.setPen(font.VGFarbe);
      // drawText at a point expects the baseline, while PosY is the top of the line; the ascent
      // makes up the difference.
      painter.drawText(QPoint(item.PosX, item.PosY + QFontMetrics(qfont).ascent()), item.Text);
      break;
    }
    case rvaBild:
      if (item.ImageIndex >= 0 && item.ImageIndex < Images().size()) {
        painter.drawImage(QPoint(item.PosX, item.PosY), Images().at(item.ImageIndex).Bild);
      } else {
        // With no picture under the index, the item's text, which is the image name, stands in for
        // it.
        painter.setPen(Qt::black);
        painter.drawText(QPoint(item.PosX, item.PosY + painter.fontMetrics().ascent()), item.Text);
      }
      break;
    case rvaStrich: {
      painter.setPen(QPen(Qt::black, 1));
      // The rule runs through the middle of its row: a height of 12 puts it 6 pixels below PosY.
      const int y = item.PosY + item.Hoehe / 2;
      painter.drawLine(item.PosX, y, item.PosX + item.Breite, y);
      break;
    }
    default:
      break;
    }
  }
}

void Tam_RichViewFrame::pbMouseDown(QMouseEvent* event) {
  // Stored before the hit test, so MousePos() is up to date even when the press hits no region.
  FMousePos = event->position().toPoint();
  const int i = JumpAt(FMousePos);
  if (i < 0)
    return;
  base::InfoMeldung(QStringLiteral("Jump gefunden. X:%1 Y:%2 %3")
                        .arg(FMousePos.x())
                        .arg(FMousePos.y())
                        .arg(Jumps().at(i).Text));
}

void Tam_RichViewFrame::pbMouseMove(QMouseEvent* event) {
  // While the left button is held, the stored position and the cursor stay as they were.
  if (event->buttons() & Qt::LeftButton)
    return;
  FMousePos = event->position().toPoint();
  // Replaces the cross cursor from the constructor as soon as the mouse first moves over the page.
  pb->setCursor(JumpAt(FMousePos) >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void Tam_RichViewFrame::ax_DebugmmExecute() {
  // The items live in a list; the viewer gets a table copy for as long as it is shown (modal).
  std::unique_ptr<base::TkqvMemTable> mm(ItemTable(nullptr));
  // The table was made without a parent, so the unique_ptr is its owner and frees it when the
  // viewer returns.
  TdlgDSAnzeige::ShowDataSet(objectName(), mm.get(), true);
}

} // namespace quendrel::controls
