#pragma once
// The About box: the program's name, its version and a line saying what it is, in the
// interface language, in a dialog sized to its text.
#include <QDialog>
#include <string>

class QLabel;
class QPushButton;

namespace vemora {

struct AboutTexts {
  std::string title;
  std::string name;
  std::string version;  // "Version 0.9.0" / "版本 0.9.0"
  std::string description;
};
AboutTexts AboutTextsFor(bool chinese);

class CAboutDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAboutDlg(QWidget* parent = nullptr);

  QLabel* NameLabel() const { return m_name; }
  QLabel* VersionLabel() const { return m_version; }
  QLabel* DescriptionLabel() const { return m_description; }
  QPushButton* OkButton() const { return m_ok; }

 private:
  QLabel* m_name;
  QLabel* m_version;
  QLabel* m_description;
  QPushButton* m_ok;
};

// Shows the box modally over `parent` through the dialog runner.
void ShowAboutBox(QWidget* parent);

}  // namespace vemora
