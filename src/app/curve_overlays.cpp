/*
 * Attaches a right-click menu to a response plot for loading a measured and a target curve,
 * aligning the measurement, removing either, asking for a fit, and saving the shown curves as PNG,
 * SVG or CSV. CCurveOverlays holds no curves: they live in the ChannelOverlays state bound to a
 * page object, and each change of that state or of the interface language reruns Refresh, which
 * rebuilds the plot's overlays and the matching CSV column names. Files are picked through a
 * replaceable chooser or a QFileDialog, and read or write failures end in a message.
 * FitToTargetWithDialog fits one channel's aligned measurement to the target and offers the result
 * through the filter import dialog.
 */
#include "app/curve_overlays.h"

#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QWidget>
#include <cmath>
#include <utility>

#include "app/dialog_runner.h"
#include "app/filter_dlg.h"
#include "app/message_service.h"
#include "controls/language.h"
#include "controls/plot_win.h"
#include "dsp/eq_fit.h"
#include "model/setup.h"
#include "pages/editor_session.h"
#include "pages/filter_import.h"
#include "presets/filter_fit.h"
#include "presets/safe_file.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

QString Utf8(const std::string& text) {
  return QString::fromStdString(text);
}

CurveFileChooser& Chooser() {
  // A function-local static, made on first use; while it is empty ChooseFile falls back to the
  // file dialog.
  static CurveFileChooser chooser;
  return chooser;
}

QString ChooseFile(QWidget* parent, bool save, const QString& kind, const QString& suggested) {
  // A set chooser gets the save flag, the kind and the suggested name, and its answer is used as
  // it stands.
  if (Chooser()) return Chooser()(save, kind, suggested);
  const bool chinese = IsChineseInterface();
  QString filter;
  if (kind == QLatin1String("png")) {
    filter = Tr("curve_overlays", "PNG images (*.png)").Q(chinese);
  } else if (kind == QLatin1String("svg")) {
    filter = Tr("curve_overlays", "SVG drawings (*.svg)").Q(chinese);
  } else if (kind == QLatin1String("csv")) {
    filter = Tr("curve_overlays", "CSV files (*.csv)").Q(chinese);
  } else {
    // Any kind other than the three image and table kinds, such as "curve" in this file, gets the
    // response filter with an all-files entry.
    filter = Tr("curve_overlays", "Responses (*.txt *.csv *.frd);;All files (*)").Q(chinese);
  }
  QFileDialog dialog(parent, QString(), suggested, filter);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The kind doubles as the default suffix, so "curves" typed into the PNG save becomes
  // "curves.png".
  if (save) dialog.setDefaultSuffix(kind);
  // A cancelled dialog or an empty selection returns an empty path, which each caller takes as
  // nothing to do.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

QString DbText(double db) {
  // Zero and positive values get a plus sign: 2.0 gives "+2.0", -1.5 gives "-1.5".
  return (db >= 0 ? QStringLiteral("+") : QString()) + QString::number(db, 'f', 1);
}

}  // namespace

void SetCurveFileChooser(CurveFileChooser chooser) {
  // The chooser is shared, so replacing it changes every later ChooseFile call in this file.
  Chooser() = std::move(chooser);
}

CCurveOverlays::CCurveOverlays(CResponsePlotWin* plot, QObject& page, QWidget* parent)
    : QObject(parent), m_plot(plot), m_state(ChannelOverlays::Of(page)), m_parent(parent) {
  // With a custom menu policy the plot reports a widget-local point, mapped to screen coordinates
  // before the menu opens.
  m_plot->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(m_plot, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowMenu(m_plot->mapToGlobal(at)); });
  connect(&m_state, &ChannelOverlays::changed, this, &CCurveOverlays::Refresh);
  connect(&LanguageNotifier::Instance(), &LanguageNotifier::LanguageChanged, this,
          &CCurveOverlays::Refresh);
  // Called once here so curves already held by the page's state appear straight away.
  Refresh();
}

void CCurveOverlays::Refresh() {
  // Only the curves change here; the prediction adds the plot's total whenever it draws, so the
  // edits need no refresh of their own.
  const bool chinese = IsChineseInterface();
  const ChannelOverlay& s = m_state.State();
  std::vector<PlotOverlay> overlays;
  // m_columns grows in step with overlays, so entry k names the plot's overlay k in the CSV.
  m_columns.clear();
  if (!s.target.Empty()) {
    m_columns.push_back("target");
    overlays.push_back(
        PlotOverlay{s.target, false, kTargetColour, Qt::DashLine,
                    Tr("curve_overlays", "Target: %1").Q(chinese).arg(Utf8(s.targetName))});
  }
  if (!s.measurement.Empty()) {
    const AlignedMeasurement aligned = AlignMeasurement(s);
    QString label = Tr("curve_overlays", "Measurement: %1").Q(chinese).arg(Utf8(s.measurementName));
    // The measurement's label says when alignment failed, gives the offset when an alignment is
    // chosen, for example " (+2.0 dB)", and adds nothing when unaligned.
    if (aligned.failed) {
      label += Tr("curve_overlays", " (not aligned: no common data there)").Q(chinese);
    } else if (s.alignment.mode != AlignMode::None) {
      label += QStringLiteral(" (%1 dB)").arg(DbText(aligned.offsetDb));
    }
    m_columns.push_back("measurement");
    m_columns.push_back("predicted");
    overlays.push_back(PlotOverlay{aligned.curve, false, kMeasurementColour, Qt::SolidLine, label});
    // The aligned measurement is listed twice; the second entry sets the flag the plot uses to add
    // its EQ total, giving the prediction.
    overlays.push_back(PlotOverlay{aligned.curve, true, kPredictedColour, Qt::SolidLine,
                                   Tr("curve_overlays", "Predicted with this EQ").Q(chinese)});
  }
  m_plot->SetOverlays(std::move(overlays));
}

bool CCurveOverlays::LoadMeasurement(const QString& path) {
  const bool chinese = IsChineseInterface();
  MeasuredCurve curve;
  std::string problem;
  // On a read failure the message names the path and the problem, and the state is left as it was.
  if (!LoadOverlayCurve(path.toStdString(), chinese, curve, &problem)) {
    Messages().ShowMessage(Tr("curve_overlays", "The measurement cannot be read:\n%1: %2")
                               .Q(chinese)
                               .arg(path, Utf8(problem)));
    return false;
  }
  // Only the file name, not its folder, is kept as the curve's name.
  m_state.SetMeasurement(std::move(curve), QFileInfo(path).fileName().toStdString());
  return true;
}

bool CCurveOverlays::LoadTarget(const QString& path) {
  const bool chinese = IsChineseInterface();
  MeasuredCurve curve;
  std::string problem;
  if (!LoadOverlayCurve(path.toStdString(), chinese, curve, &problem)) {
    Messages().ShowMessage(Tr("curve_overlays", "The target cannot be read:\n%1: %2")
                               .Q(chinese)
                               .arg(path, Utf8(problem)));
    return false;
  }
  m_state.SetTarget(std::move(curve), QFileInfo(path).fileName().toStdString());
  return true;
}

bool CCurveOverlays::SaveBytes(const QString& path, const QByteArray& bytes) {
  // All three save formats end here, so a write failure is reported the same way, with its reason
  // in the interface language.
  const FileResult written =
      WriteFileBytes(path.toStdString(),
                     std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!written.Ok()) {
    const bool chinese = IsChineseInterface();
    Messages().ShowMessage(Tr("curve_overlays", "The curves cannot be saved:\n%1: %2")
                               .Q(chinese)
                               .arg(path, Utf8(written.Reason(chinese))));
    return false;
  }
  return true;
}

bool CCurveOverlays::SavePng(const QString& path) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The image is encoded into memory first so the file is written through SaveBytes; an encoding
  // failure gives "PNG" as the reason.
  if (!m_plot->ExportImage().save(&buffer, "PNG")) {
    Messages().ShowMessage(Tr("curve_overlays", "The curves cannot be saved:\n%1: %2")
                               .Q(IsChineseInterface())
                               .arg(path, QStringLiteral("PNG")));
    return false;
  }
  return SaveBytes(path, bytes);
}

bool CCurveOverlays::SaveSvg(const QString& path) {
  return SaveBytes(path, m_plot->ExportSvg());
}

std::string CCurveOverlays::CsvText() const {
  std::vector<NamedCurve> curves;
  const auto& overlays = m_plot->Overlays();
  for (std::size_t k = 0; k < overlays.size(); ++k) {
    NamedCurve c;
    // Columns beyond the known names fall back to one-based "curveN" names.
    c.name = k < m_columns.size() ? m_columns[k] : "curve" + std::to_string(k + 1);
    m_plot->OverlayLevels(static_cast<int>(k), c.curve.db);
    c.curve.first = overlays[k].curve.first;
    c.curve.last = overlays[k].curve.last;
    curves.push_back(std::move(c));
  }
  // Last: it has every point, so every line has all its columns.
  NamedCurve eq{"eq", {}};
  // The EQ column spans the whole frequency range, index 0 to kFreqCount - 1.
  eq.curve.db = m_plot->TotalCurve();
  eq.curve.first = 0;
  eq.curve.last = kFreqCount - 1;
  curves.push_back(eq);
  return CurvesCsv(curves);
}

bool CCurveOverlays::SaveCsv(const QString& path) {
  const std::string text = CsvText();
  return SaveBytes(path, QByteArray(text.data(), static_cast<int>(text.size())));
}

void CCurveOverlays::AskAlignment(AlignMode mode) {
  const bool chinese = IsChineseInterface();
  // Starts from the current alignment, so values the user does not re-enter are kept.
  OverlayAlignment a = m_state.State().alignment;
  a.mode = mode;
  bool ok = true;
  if (mode == AlignMode::AtFrequency) {
    // One frequency between 20 Hz and 20 kHz, whole hertz only.
    a.hz = QInputDialog::getDouble(m_parent, Tr("curve_overlays", "Align at").Q(chinese),
                                   Tr("curve_overlays", "Frequency (Hz):").Q(chinese), a.hz, 20.0,
                                   20000.0, 0, &ok);
  } else if (mode == AlignMode::BestFit) {
    a.lowHz = QInputDialog::getDouble(m_parent, Tr("curve_overlays", "Best fit").Q(chinese),
                                      Tr("curve_overlays", "From (Hz):").Q(chinese), a.lowHz, 20.0,
                                      20000.0, 0, &ok);
    if (ok) {
      // The upper bound may not go below the chosen lower one, and its starting value is raised to
      // it: From 500 with an old To of 200 offers 500.
      a.highHz = QInputDialog::getDouble(m_parent, Tr("curve_overlays", "Best fit").Q(chinese),
                                         Tr("curve_overlays", "To (Hz):").Q(chinese),
                                         std::max(a.highHz, a.lowHz), a.lowHz, 20000.0, 0, &ok);
    }
  }
  // Cancelling any question leaves the alignment unchanged; choosing None asks nothing.
  if (ok) m_state.SetAlignment(a);
}

void CCurveOverlays::FillMenu(QMenu& menu) {
  const bool chinese = IsChineseInterface();
  const ChannelOverlay& s = m_state.State();
  // Each entry is translated, enabled or disabled and connected in one step; the action is
  // returned so the alignment entries can be made checkable.
  const auto add = [&](QMenu& into, const char* text, auto handler, bool enabled = true) {
    QAction* action = into.addAction(Tr("curve_overlays", text).Q(chinese));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, handler);
    return action;
  };
  add(menu, "Load measurement…", [this] {
    const QString path = ChooseFile(m_parent, false, QStringLiteral("curve"), QString());
    if (!path.isEmpty()) LoadMeasurement(path);
  });
  add(menu, "Load target…", [this] {
    const QString path = ChooseFile(m_parent, false, QStringLiteral("curve"), QString());
    if (!path.isEmpty()) LoadTarget(path);
  });
  QMenu* align = menu.addMenu(Tr("curve_overlays", "Align the measurement").Q(chinese));
  // Aligning needs both a measurement and a target.
  align->setEnabled(!s.measurement.Empty() && !s.target.Empty());
  const AlignMode mode = s.alignment.mode;
  add(*align, "Not aligned", [this] {
    OverlayAlignment a = m_state.State().alignment;
    a.mode = AlignMode::None;
    m_state.SetAlignment(a);
  })->setCheckable(true);
  // actions().back() is the entry just added; its check shows whether it is the current mode.
  align->actions().back()->setChecked(mode == AlignMode::None);
  add(*align, "At a frequency…", [this] {
    AskAlignment(AlignMode::AtFrequency);
  })->setCheckable(true);
  align->actions().back()->setChecked(mode == AlignMode::AtFrequency);
  add(*align, "Best fit over a range…", [this] {
    AskAlignment(AlignMode::BestFit);
  })->setCheckable(true);
  align->actions().back()->setChecked(mode == AlignMode::BestFit);
  add(
      menu, "Remove the measurement", [this] { m_state.ClearMeasurement(); },
      !s.measurement.Empty());
  add(
      menu, "Remove the target", [this] { m_state.ClearTarget(); }, !s.target.Empty());
  menu.addSeparator();
  add(
      menu, "Fit to target…", [this] { emit fitAsked(); },
      !s.measurement.Empty() && !s.target.Empty());
  menu.addSeparator();
  add(menu, "Save the curves as PNG…", [this] {
    const QString path = ChooseFile(m_parent, true, QStringLiteral("png"), "curves.png");
    if (!path.isEmpty()) SavePng(path);
  });
  add(menu, "Save the curves as SVG…", [this] {
    const QString path = ChooseFile(m_parent, true, QStringLiteral("svg"), "curves.svg");
    if (!path.isEmpty()) SaveSvg(path);
  });
  add(menu, "Save the curves as CSV…", [this] {
    const QString path = ChooseFile(m_parent, true, QStringLiteral("csv"), "curves.csv");
    if (!path.isEmpty()) SaveCsv(path);
  });
}

void CCurveOverlays::ShowMenu(const QPoint& globalPos) {
  // The menu is built anew on each request, so enabled entries and check marks show the state at
  // that moment; exec blocks until it closes.
  QMenu menu(m_parent);
  FillMenu(menu);
  menu.exec(globalPos);
}

// ---- Fit to target ---------------------------------------------------------------------------

QString FitToTargetWithDialog(QWidget* parent, EditorSession& session, int channel,
                              const ChannelOverlay& overlay) {
  const bool chinese = IsChineseInterface();
  // An empty return means nothing was imported; each refusal or failure below is explained by a
  // message first.
  if (session.TaskRunning()) {
    Messages().ShowMessage(
        Tr("filter_dlg", "Another transfer is still running; try again when it ends.").Q(chinese));
    return {};
  }
  if (overlay.measurement.Empty() || overlay.target.Empty()) {
    Messages().ShowMessage(
        Tr("curve_overlays", "Load a measurement and a target first.").Q(chinese));
    return {};
  }
  // The fit works on the aligned measurement, so any alignment offset is part of its input.
  const AlignedMeasurement aligned = AlignMeasurement(overlay);
  const ChannelFit fit =
      FitChannel(session.State(), channel, aligned.curve, overlay.target, ChannelFitOptions{});
  if (!fit.Ok()) {
    Messages().ShowMessage(
        fit.problem == ChannelFitProblem::NoRange
            ? Tr("curve_overlays",
                 "The measurement and the target share no frequency between 20 Hz and 16 kHz.")
                  .Q(chinese)
            : Tr("curve_overlays", "This channel cannot be fitted.").Q(chinese));
    return {};
  }
  // The fitted bands are offered as a filter file in the import dialog titled "Fit to target",
  // marked for preamp only when the file carries a preamp value.
  const FilterFile file = FitResultAsFilters(session.State(), fit);
  CFilterImportDlg dialog(session, channel, file, Tr("curve_overlays", "Fit to target").Q(chinese),
                          parent);
  dialog.SetPreampApplied(file.preampDb.has_value());
  // Anything but acceptance returns empty; on acceptance the returned text names the channel and
  // the target's file name.
  if (Dialogs().Run(dialog) != QDialog::Accepted) return {};
  return Tr("curve_overlays", "Bands of %1 fitted to the target: %2")
      .Q(chinese)
      .arg(Utf8(FilterChannelName(channel)), Utf8(overlay.targetName));
}

}  // namespace vemora
