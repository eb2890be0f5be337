/*
 * Imports and exports the filter lists of one channel. ImportFiltersWithDialog refuses while a
 * transfer runs, asks for a file through ChooseFilterFile, then reads and fits it, and opens
 * CFilterImportDlg only when both steps succeed. The dialog keeps the file inside m_preview;
 * Recompute rebuilds that preview whenever the preamp box changes, passes its exact and fitted
 * curves to CFilterCurves, and redraws every text through Relabel. Import applies the preview's
 * fit to the session. ExportFiltersWithDialog writes the channel's filters as text and reports
 * each filter type that had to be approximated.
 */
#include "app/filter_dlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/compare_dlg.h"
#include "app/dialog_runner.h"
#include "app/message_service.h"
#include "controls/caption_controls.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/title_strip.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "model/scales.h"
#include "pages/editor_session.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

// Pixel layout of the dialog; its height is not a constant but the sum of the rows the constructor
// stacks.
constexpr int kMargin = 14;
constexpr int kDialogWidth = 760;
constexpr int kIntroHeight = 22;
constexpr int kLineHeight = 24;
constexpr int kVisibleRows = 8;
constexpr int kCurvesHeight = 200;
constexpr int kDifferenceHeight = 22;
constexpr int kNotesHeight = 64;
constexpr int kButtonHeight = 26;
constexpr int kButtonWidth = 120;

// Frequency span of the plot: FreqScale points outside it are skipped, and XOfHz maps 20 Hz to x 0
// and 20 kHz to the full width.
constexpr double kLowHz = 20.0;
constexpr double kHighHz = 20000.0;
const QColor kExactColour(0xF6, 0xBE, 0x38);   // the file's design: amber, dashed
const QColor kFittedColour(0x5C, 0xD6, 0x7A);  // what the processor plays: green

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

// Empty until SetFilterFileChooser sets one; once set, ChooseFilterFile calls it for both opening
// and saving instead of showing a dialog.
FilterFileChooser& Chooser() {
  static FilterFileChooser chooser;
  return chooser;
}

// An empty result means cancelled or nothing chosen, and callers then do nothing; saving accepts
// new names and adds .txt when none is typed.
QString ChooseFilterFile(QWidget* parent, bool save, const QString& suggested) {
  if (Chooser()) return Chooser()(save, suggested);
  const bool chinese = IsChineseInterface();
  const QString filter = Tr("filter_dlg", "Filter lists (*.txt);;All files (*)").Q(chinese);
  QFileDialog dialog(parent, QString(), suggested, filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (save) dialog.setDefaultSuffix(QStringLiteral("txt"));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

// Logarithmic axis: x = ln(hz/20) / ln(1000) * width, so each decade takes a third of the width;
// 200 Hz gives width/3, and about 632 Hz gives half.
double XOfHz(double hz, int width) {
  return std::log(hz / kLowHz) / std::log(kHighHz / kLowHz) * width;
}

}  // namespace

void SetFilterFileChooser(FilterFileChooser chooser) {
  Chooser() = std::move(chooser);
}

// ---- curves ----------------------------------------------------------------------------------

CFilterCurves::CFilterCurves(QWidget* parent) : QWidget(parent) {
  // paintEvent fills every pixel with black first, so Qt need not clear the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
  ClearCurve(m_exact);
  ClearCurve(m_fitted);
}

void CFilterCurves::SetCurves(const Curve& exact, const Curve& fitted) {
  m_exact = exact;
  m_fitted = fitted;
  // The range starts at ±12 dB and widens in 6 dB steps to cover both curves between 20 Hz and 20
  // kHz, skipping non-finite levels; a 13.5 dB peak raises top to ceil(2.25)*6 = 18. Levels under
  // the floor set m_floored and count only as the floor when widening bottom.
  double top = 12.0, bottom = -12.0;
  m_floored = false;
  const auto& hz = FreqScale();
  for (int i = 1; i < kFreqCount; ++i) {
    if (hz[i] < kLowHz || hz[i] > kHighHz) continue;
    for (double level : {exact[i], fitted[i]}) {
      if (!std::isfinite(level)) continue;
      if (level < kPreviewFloorDb) m_floored = true;
      top = std::max(top, std::ceil(level / 6.0) * 6.0);
      bottom = std::min(bottom, std::floor(std::max(level, kPreviewFloorDb) / 6.0) * 6.0);
    }
  }
  // Above this a file asks for nothing anyone plays; the curves leave the top of the plot.
  m_topDb = std::min(top, kDesignGainLimitDb);
  // Room below the floor, so its line and label stand clear of the bottom edge.
  m_bottomDb = m_floored ? std::min(bottom, kPreviewFloorDb - 6.0) : bottom;
  update();
}

// The floor's magnitude is printed after a U+2212 minus, as the axis labels are.
QString CFilterCurves::FloorLabel(bool chinese) {
  return Tr("filter_dlg", "Floor %1 dB: lower levels are drawn on this line")
      .Q(chinese)
      .arg(QString(QChar(0x2212)) + QString::number(std::abs(kPreviewFloorDb)));
}

QSize CFilterCurves::sizeHint() const {
  return QSize(kDialogWidth - 2 * kMargin, kCurvesHeight);
}

void CFilterCurves::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::black);
  constexpr int kLeft = 44;  // room for the dB labels
  constexpr int kBottom = 18;
  // Plot area: 44 px left for dB labels, 10 right, 6 top and 18 bottom for the Hz labels.
  const QRect area(kLeft, 6, width() - kLeft - 10, height() - 6 - kBottom);
  const double span = m_topDb - m_bottomDb;
  // Levels are clamped into [low, top], so with a floor anything lower sits on the floor line; a
  // non-finite level is drawn at 0 dB. With top 12, bottom -12 and a 100 px area, 6 dB lands 25 px
  // below the top.
  const auto yOf = [&](double db) {
    const double low = m_floored ? kPreviewFloorDb : m_bottomDb;
    const double clamped = std::isfinite(db) ? std::clamp(db, low, m_topDb) : 0.0;
    return area.top() + (m_topDb - clamped) / span * area.height();
  };
  const QFont font = look::CaptionFont(8);
  p.setFont(font);
  const QColor grid(70, 70, 70);
  // Wider ranges get 12 dB steps so the labels keep apart; the 1e-9 lets the top line still be
  // drawn after floating-point sums.
  const double step = span > 36.0 ? 12.0 : 6.0;
  for (double db = m_bottomDb; db <= m_topDb + 1e-9; db += step) {
    const int y = static_cast<int>(std::lround(yOf(db)));
    // The 0 dB line is drawn brighter than the other grid lines.
    p.setPen(db == 0.0 ? QColor(120, 120, 120) : grid);
    p.drawLine(area.left(), y, area.right(), y);
    p.setPen(look::TextNormal());
    // U+2212: a minus that reads as one at this size.
    const QString label =
        (db < 0 ? QString(QChar(0x2212)) : QString()) + QString::number(std::abs(db)) + "dB";
    p.drawText(QRect(2, y - 8, kLeft - 6, 16), Qt::AlignRight | Qt::AlignVCenter, label);
  }
  // Frequency marks at 1-2-5 steps; values from 1 kHz up are labelled in k, e.g. 5000 as "5k".
  for (double hz : {20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0}) {
    const int x = area.left() + static_cast<int>(std::lround(XOfHz(hz, area.width())));
    p.setPen(grid);
    p.drawLine(x, area.top(), x, area.bottom());
    p.setPen(look::TextNormal());
    const QString label = hz >= 1000.0 ? QString::number(hz / 1000.0) + "k" : QString::number(hz);
    p.drawText(QRect(x - 20, area.bottom() + 2, 40, kBottom - 2), Qt::AlignCenter, label);
  }
  // One polyline through every in-span point: the first point moves the pen, and each later one
  // draws a line to it.
  const auto path = [&](const Curve& curve) {
    QPainterPath line;
    bool started = false;
    const auto& hz = FreqScale();
    for (int i = 1; i < kFreqCount; ++i) {
      if (hz[i] < kLowHz || hz[i] > kHighHz) continue;
      const QPointF point(area.left() + XOfHz(hz[i], area.width()), yOf(curve[i]));
      if (started) {
        line.lineTo(point);
      } else {
        line.moveTo(point);
        started = true;
      }
    }
    return line;
  };
  // The floor line and its label are drawn before the curves, so the curves paint over them.
  if (m_floored) {
    const int y = static_cast<int>(std::lround(yOf(kPreviewFloorDb)));
    p.setPen(QPen(QColor(0xB0, 0x60, 0x60), 1, Qt::DotLine));
    p.drawLine(area.left(), y, area.right(), y);
    p.setPen(look::TextNormal());
    p.drawText(QRect(area.left() + 4, y + 1, area.width() - 8, 14), Qt::AlignLeft | Qt::AlignTop,
               FloorLabel(IsChineseInterface()));
  }
  p.setRenderHint(QPainter::Antialiasing);
  // The clip reaches one pixel past the top, right and bottom of the area, so lines lying on its
  // edges are not cut off.
  p.setClipRect(area.adjusted(0, -1, 1, 1));
  // The solid fitted curve goes down first and the dashed exact curve on top, so the file's design
  // stays visible where the two coincide.
  p.setPen(QPen(kFittedColour, 2.0));
  p.drawPath(path(m_fitted));
  p.setPen(QPen(kExactColour, 1.5, Qt::DashLine));
  p.drawPath(path(m_exact));
}

// ---- dialog ----------------------------------------------------------------------------------

CFilterImportDlg::CFilterImportDlg(EditorSession& session, int channel, FilterFile file,
                                   QString path, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_session(session),
      m_channel(channel),
      m_path(std::move(path)),
      m_strip(new CDialogTitleStrip(this)),
      m_intro(new CLumoStatic(QString(), 0, this)),
      m_table(new CComparisonTable),
      m_curves(new CFilterCurves(this)),
      m_difference(new CLumoStatic(QString(), 0, this)),
      m_notes(new CLumoStatic(QString(), 0)),
      m_preamp(new CCheckBox(this)),
      m_ok(new CCVTraButton(this)),
      m_cancel(new CCVTraButton(this)) {
  setModal(true);
  setPalette(look::DarkPalette());
  // The file lives only in m_preview from here on; Recompute moves it out and receives it back
  // inside the new preview.
  m_preview.file = std::move(file);

  // Widgets are stacked downward with y accumulating; the final y becomes the fixed height.
  int y = kTitleStripHeight + 8;
  const int inner = kDialogWidth - 2 * kMargin;
  m_intro->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_intro->setGeometry(kMargin, y, inner, kIntroHeight);
  y += kIntroHeight + 6;

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::Box);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->setWidget(m_table);
  constexpr int kLineColumn = 86;
  m_table->SetColumnWidths(kLineColumn, (inner - kLineColumn - 20) / 2);
  const int rows = static_cast<int>(m_preview.file.filters.size());
  // The table shows one line more than its rows, with rows held between 1 and 8; 3 filters give
  // 4*24 = 96 px plus the frame, and 20 filters give 9*24 with the rest scrolled.
  const int tableHeight =
      (std::clamp(rows, 1, kVisibleRows) + 1) * kLineHeight + 2 * scroll->frameWidth();
  scroll->setGeometry(kMargin, y, inner, tableHeight);
  y += tableHeight + 8;

  m_curves->setGeometry(kMargin, y, inner, kCurvesHeight);
  y += kCurvesHeight + 4;
  m_difference->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_difference->setGeometry(kMargin, y, inner, kDifferenceHeight);
  y += kDifferenceHeight + 2;
  m_notes->setWordWrap(true);
  m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_notes->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // However many lines were limited or skipped, the buttons stay where they are.
  auto* notes = new QScrollArea(this);
  notes->setFrameShape(QFrame::NoFrame);
  notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  notes->setWidgetResizable(true);
  notes->setWidget(m_notes);
  notes->setGeometry(kMargin, y, inner, kNotesHeight);
  y += kNotesHeight + 8;

  m_preamp->setGeometry(kMargin, y, inner - 2 * kButtonWidth - 24, kButtonHeight);
  // The preamp box can only be ticked when the file states a preamp.
  m_preamp->setEnabled(m_preview.file.preampDb.has_value());
  for (CCVTraButton* b : {m_ok, m_cancel}) {
    b->SetStretch(true);
    b->SetFace(ButtonFace::Plain);
  }
  const int right = kDialogWidth - kMargin;
  m_cancel->setGeometry(right - kButtonWidth, y, kButtonWidth, kButtonHeight);
  m_ok->setGeometry(right - 2 * kButtonWidth - 12, y, kButtonWidth, kButtonHeight);
  y += kButtonHeight + kMargin;
  setFixedSize(kDialogWidth, y);
  m_strip->setGeometry(0, 0, kDialogWidth, kTitleStripHeight);

  connect(m_strip->CloseButton(), &QAbstractButton::clicked, this, &QDialog::reject);
  connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  connect(m_ok, &QAbstractButton::clicked, this, &CFilterImportDlg::OnOk);
  // Each toggle of the box rebuilds the preview, which changes the fit, the curves and every text.
  connect(m_preamp, &QAbstractButton::toggled, this, [this] { Recompute(); });
  m_preamp->setCheckable(true);
  ApplyToolTips({{m_strip->CloseButton(), "dialog.close"}});

  // Texts follow the interface language while the dialog is open.
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CFilterImportDlg::Relabel);
  // The first preview is built here, so the curves and texts are ready before the dialog shows.
  Recompute();
}

void CFilterImportDlg::SetPreampApplied(bool on) {
  // A file without a preamp always leaves the box unticked. When the state changes, the toggled
  // connection recomputes as well; this call covers the case where nothing changed.
  m_preamp->setChecked(on && m_preamp->isEnabled());
  Recompute();
}

void CFilterImportDlg::Recompute() {
  // PreviewFilters takes the file by value, and the returned preview carries it again, which is
  // what Relabel and the next call read.
  FilterFile file = std::move(m_preview.file);
  m_preview = PreviewFilters(std::move(file), m_session.State(), m_channel, m_preamp->isChecked());
  m_curves->SetCurves(m_preview.exact, m_preview.fitted);
  Relabel();
}

// Rebuilds every visible text from m_preview; it runs after each recompute and on every language
// change.
void CFilterImportDlg::Relabel() {
  const bool chinese = IsChineseInterface();
  const FilterFit& fit = m_preview.fit;
  m_strip->SetTitle(Tr("filter_dlg", "Import filters").Q(chinese));
  const QString name = QFileInfo(m_path).fileName();
  const QString channel = Utf8(FilterChannelName(m_channel));
  m_intro->SetText(Tr("filter_dlg", "%1 → %2: %3 filters for %4 bands")
                       .Q(chinese)
                       .arg(name, channel)
                       .arg(fit.fitted.size())
                       .arg(fit.bandCount));
  std::vector<ComparisonLine> lines;
  // Each preview row names the index of its filter, which selects the file line shown in the first
  // column.
  for (const PreviewRow& row : PreviewRows(m_preview, chinese)) {
    const FileFilter& f = m_preview.file.filters[static_cast<std::size_t>(row.filter)];
    lines.push_back(ComparisonLine{false, Utf8(LineText(m_preview.file, f.source, f.line, chinese)),
                                   Utf8(row.fileText), Utf8(row.targetText)});
  }
  m_table->SetLines(Tr("filter_dlg", "File").Q(chinese),
                    Tr("filter_dlg", "Filter in the file").Q(chinese),
                    Tr("filter_dlg", "The processor gets").Q(chinese), std::move(lines));
  // Frequencies from 1 kHz up are shown whole and lower ones with one decimal, e.g. 1234.56 as
  // "1235" and 87.34 as "87.3".
  const QString hz = m_preview.atHz >= 1000.0 ? QString::number(m_preview.atHz, 'f', 0)
                                              : QString::number(m_preview.atHz, 'f', 1);
  m_difference->SetText(
      Tr("filter_dlg",
         "Largest difference: %1 dB at %2 Hz    dashed: the file's design    solid: the processor")
          .Q(chinese)
          .arg(QString::number(m_preview.largestDifferenceDb, 'f', 2), hz));

  QStringList notes;
  // Bands past the fitted filters are switched off: 9 of 10 gives "Band 10", and 7 of 10 gives
  // "Bands 8–10".
  if (fit.bandFilters < fit.bandCount) {
    notes << (fit.bandFilters + 1 == fit.bandCount
                  ? Tr("filter_dlg", "Band %1 is switched off.").Q(chinese).arg(fit.bandCount)
                  : Tr("filter_dlg", "Bands %1–%2 are switched off.")
                        .Q(chinese)
                        .arg(fit.bandFilters + 1)
                        .arg(fit.bandCount));
  }
  for (const IncludedFile& included : m_preview.file.included) {
    notes << Tr("filter_dlg", "Included ").Q(chinese) +
                 Utf8(IncludedText(m_preview.file, included, chinese));
  }
  for (const FitNote& note : fit.notes) notes << Utf8(FitNoteText(note, m_preview.file, chinese));
  for (const SkippedLine& line : m_preview.file.skipped) {
    // Only skipped lines for which WarnsOf holds are listed.
    if (WarnsOf(line)) {
      notes << Tr("filter_dlg", "Skipped ").Q(chinese) +
                   Utf8(SkippedText(line, m_preview.file, chinese));
    }
  }
  m_notes->SetText(notes.join(QLatin1Char('\n')));
  if (m_preview.file.preampDb) {
    const QString db = QString::number(*m_preview.file.preampDb, 'f', 1);
    // The microphone's bands have no channel volume after them: its preamp goes to the mic level.
    const UiText caption = m_channel == kFilterMicChannel
                               ? Tr("filter_dlg", "Add the preamp %1 dB to the MIC level")
                               : Tr("filter_dlg", "Add the preamp %1 dB to the channel volume");
    m_preamp->SetCaption(caption.Q(chinese).arg(db));
  } else {
    m_preamp->SetCaption(Tr("filter_dlg", "The file has no preamp").Q(chinese));
  }
  m_ok->SetCaption(Tr("filter_dlg", "Import").Q(chinese));
  m_cancel->SetCaption(Tr("filter_dlg", "Cancel").Q(chinese));
}

void CFilterImportDlg::OnOk() {
  // When ImportFilters refuses, the dialog stays open, so the user can try again or cancel.
  if (!ImportFilters(m_session, m_preview.fit)) {
    Messages().ShowMessage(
        Tr("filter_dlg", "Another transfer is still running; nothing was imported.")
            .Q(IsChineseInterface()));
    return;
  }
  accept();
}

void CFilterImportDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The window is frameless, so it paints its own background and one-pixel border.
  p.fillRect(rect(), look::WindowBackground());
  p.setPen(look::PanelBorder());
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---- the two buttons -------------------------------------------------------------------------

QString ImportFiltersWithDialog(QWidget* parent, EditorSession& session, int channel) {
  // Returns the status-bar text: empty when no file is chosen, notImported on any refusal, failure
  // or cancel, and the imported text on success.
  const bool chinese = IsChineseInterface();
  const QString channelName = Utf8(FilterChannelName(channel));
  // A refusal replaces an earlier import's word in the status bar.
  const QString notImported =
      Tr("filter_dlg", "Filters not imported into %1").Q(chinese).arg(channelName);
  // Busy is checked before the file is chosen, so no file is picked only to be refused.
  if (session.TaskRunning()) {
    Messages().ShowMessage(
        Tr("filter_dlg", "Another transfer is still running; try again when it ends.").Q(chinese));
    return notImported;
  }
  const QString path = ChooseFilterFile(parent, false, QString());
  if (path.isEmpty()) return {};
  FilterFile file;
  const FileResult read = ReadFilterFile(path.toStdString(), file);
  const QString cannot =
      Tr("filter_dlg", "The filters cannot be imported:\n%1: %2\nNothing changed.").Q(chinese);
  if (!read.Ok()) {
    Messages().ShowMessage(cannot.arg(path, Utf8(read.Reason(chinese))));
    return notImported;
  }
  // The first fit is made without the preamp, only to refuse a file that cannot be fitted before
  // the dialog opens; the dialog refits with its box.
  const FilterFit fit = FitFilters(file, session.State(), channel, false);
  if (!fit.Ok()) {
    QString text = cannot.arg(path, Utf8(FitProblemText(fit, chinese)));
    // A failed fit still lists the included files and warning lines, so the cause can be traced in
    // the file.
    for (const IncludedFile& included : file.included) {
      text += QStringLiteral("\n") + Tr("filter_dlg", "Included ").Q(chinese) +
              Utf8(IncludedText(file, included, chinese));
    }
    for (const SkippedLine& line : file.skipped) {
      if (WarnsOf(line)) text += QStringLiteral("\n") + Utf8(SkippedText(line, file, chinese));
    }
    Messages().ShowMessage(text);
    return notImported;
  }
  CFilterImportDlg dialog(session, channel, std::move(file), path, parent);
  // Any result other than Accepted counts as not imported.
  if (Dialogs().Run(dialog) != QDialog::Accepted) return notImported;
  return Tr("filter_dlg", "Filters imported into %1: %2")
      .Q(chinese)
      .arg(channelName, QFileInfo(path).fileName());
}

QString ExportFiltersWithDialog(QWidget* parent, EditorSession& session, int channel) {
  const bool chinese = IsChineseInterface();
  const QString channelName = Utf8(FilterChannelName(channel));
  // The suggested name is the channel name followed by "-filters.txt".
  const QString path = ChooseFilterFile(parent, true, channelName + QStringLiteral("-filters.txt"));
  if (path.isEmpty()) return {};
  std::vector<int> approximated;
  // The export fills approximated with the codes of the filter types written as approximations;
  // each code later gets its own message.
  const std::string text = ExportFiltersText(session.State(), channel, &approximated);
  const FileResult written = WriteFileBytes(path.toStdString(), text);
  if (!written.Ok()) {
    Messages().ShowMessage((Tr("filter_dlg", "The filters cannot be saved:\n%1: %2").Q(chinese))
                               .arg(path, Utf8(written.Reason(chinese))));
    return {};
  }
  for (int code : approximated) {
    // A code FindPassType does not know is shown as "?".
    const PassTypeInfo* info = FindPassType(code);
    Messages().ShowMessage(Tr("filter_dlg",
                              "%1 is written as the 12 dB/oct filter of its family: its "
                              "first-order section has no line of its own.")
                               .Q(chinese)
                               .arg(QString::fromLatin1(info ? info->label : "?")));
  }
  return Tr("filter_dlg", "Filters saved: ").Q(chinese) + Utf8(written.path);
}

}  // namespace vemora
