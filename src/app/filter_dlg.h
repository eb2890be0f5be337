#pragma once
// Filter lists on the EQ pages: "Import filters…" reads a measurement program's list, shows the
// preview `CFilterImportDlg` (the file's filters beside what the processor gets, both curves and
// their largest difference) and applies it on OK; "Export filters…" writes the channel's bands.
// The dialog holds no behaviour: the preview and the import are the pages' filter functions.
#include <QDialog>
#include <QString>
#include <functional>

#include "pages/filter_import.h"

namespace vemora {

class CCheckBox;
class CComparisonTable;
class CCVTraButton;
class CDialogTitleStrip;
class CLumoStatic;
class EditorSession;

// The two curves of a preview over the audible range, on the plots' dark face.
class CFilterCurves : public QWidget {
  Q_OBJECT
 public:
  explicit CFilterCurves(QWidget* parent = nullptr);
  void SetCurves(const Curve& exact, const Curve& fitted);
  // Top and bottom of the dB scale: the curves' range, at least -12..+12 dB, in 6 dB steps.
  double TopDb() const { return m_topDb; }
  double BottomDb() const { return m_bottomDb; }
  // Whether a curve goes below the preview's floor: it is drawn along the floor there, and the
  // floor is drawn as a labelled line so the flat part is not taken for the response.
  bool Floored() const { return m_floored; }
  static QString FloorLabel(bool chinese);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Curve m_exact{};
  Curve m_fitted{};
  double m_topDb = 12.0;
  double m_bottomDb = -12.0;
  bool m_floored = false;
};

class CFilterImportDlg : public QDialog {
  Q_OBJECT
 public:
  // The session must outlive the dialog. `file` is the parsed list of `path`.
  CFilterImportDlg(EditorSession& session, int channel, FilterFile file, QString path,
                   QWidget* parent = nullptr);

  const FilterPreview& Preview() const { return m_preview; }
  // Ticks the preamp box (a file with a preamp only) and shows the preview with it.
  void SetPreampApplied(bool on);
  CComparisonTable* Table() const { return m_table; }
  CFilterCurves* Curves() const { return m_curves; }
  CLumoStatic* Difference() const { return m_difference; }
  CLumoStatic* Notes() const { return m_notes; }
  CCheckBox* PreampBox() const { return m_preamp; }
  CCVTraButton* OkButton() const { return m_ok; }
  CCVTraButton* CancelButton() const { return m_cancel; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Recompute();
  void Relabel();
  void OnOk();

  EditorSession& m_session;
  int m_channel;
  QString m_path;
  FilterPreview m_preview;
  CDialogTitleStrip* m_strip;
  CLumoStatic* m_intro;
  CComparisonTable* m_table;
  CFilterCurves* m_curves;
  CLumoStatic* m_difference;
  CLumoStatic* m_notes;
  CCheckBox* m_preamp;
  CCVTraButton* m_ok;
  CCVTraButton* m_cancel;
};

// The file chooser of both buttons; tests put their own in (an empty name: cancelled).
using FilterFileChooser = std::function<QString(bool save, const QString& suggestedName)>;
void SetFilterFileChooser(FilterFileChooser chooser);

// "Import filters…" on channel `channel` (0..11, or the microphone): the file, the preview, the
// import on OK. Every failure is told in a message; nothing changes then. Returns the note for
// the status bar: what was imported, or that nothing was (empty when no file was chosen).
QString ImportFiltersWithDialog(QWidget* parent, EditorSession& session, int channel);
// "Export filters…": the channel's bands into a file the user names; the note as above.
QString ExportFiltersWithDialog(QWidget* parent, EditorSession& session, int channel);

}  // namespace vemora
