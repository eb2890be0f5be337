// A Chinese session says nothing in English beyond the processor's own English-only labels:
// every window and dialog's captions, lists and tips, walked widget by widget.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <functional>
#include <memory>

#include "app/about_dlg.h"
#include "app/child_frame.h"
#include "app/compare_dlg.h"
#include "app/copy_dlg.h"
#include "app/filter_dlg.h"
#include "app/form_view.h"
#include "app/gang_dlg.h"
#include "app/login_dlg.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/preset_dlgs.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "pages/recording_sink.h"
#include "presets/filter_file.h"
#include "presets/name_codec.h"
#include "simulator/virtual_processor.h"
#include "window_rig.h"

namespace vemora {
namespace {

// Words the interface shows in English in both languages: units, the processor's filter
// slope labels, channel and slot names, the lock pane; and the words of a file
// the user chose, quoted as they stand.
bool EnglishOnly(const QString& word) {
  static const QRegularExpression allowed(QStringLiteral(
      "^(CH\\d*|MIC|dB|Hz|kHz|ms|mt|Q|DC|LR|BW|BS|"
      "Lock|On|Off|A|B|USB|Vemora|EQ|LPF|HPF|PC|ID|DIR|WET|Ctrl|Shift|Tab|Z|Y|"
      "Space|Enter|Esc|dBs|Ch|L|R|FL|FR|SUB|CEN|RL|RR|SL|SR|C|SW|aux\\d*|bt|EffL|EffR|MicDL|Mic|"
      "vemora|simulate|GBK|UTF|LE|FF|FE|KTV|UTF-16LE|k|x|PEQ|OK|txt|list|Filter|ON|BP|"
      "Fc)$"));
  return allowed.match(word).hasMatch();
}

QStringList EnglishWords(const QString& text) {
  QStringList out;
  static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}[A-Za-z0-9-]*"));
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QString w = it.next().captured();
    if (!EnglishOnly(w)) out << w;
  }
  return out;
}

// What a window shows in English, beyond the allowed words: "class: text" per place.
QStringList EnglishIn(QWidget* window) {
  QStringList found;
  const auto look = [&found](const QString& where, const QString& text) {
    if (!EnglishWords(text).isEmpty()) found << where + QStringLiteral(": ") + text;
  };
  for (QWidget* w : window->findChildren<QWidget*>()) {
    const QString name = QString::fromLatin1(w->metaObject()->className());
    if (auto* label = qobject_cast<QLabel*>(w)) look(name, label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) look(name, button->text());
    if (auto* list = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < list->count(); ++i) {
        // The system list names the other language in its own words.
        if (list->itemText(i) != QStringLiteral("English")) look(name, list->itemText(i));
      }
    }
    look(name + QStringLiteral(" tip"), w->toolTip());
  }
  return found;
}

TEST(ChineseSession, NoEnglishWordOnTheMainWindowItsPagesAndDialogs) {
  SetInterfaceLanguage(kLcidEnglishUs);
  VirtualClock clock;
  auto* child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
  auto frame = std::make_unique<CMainFrame>(child);
  frame->show();
  VirtualProcessor* processor = child->Simulator();
  processor->SetDelivery(VirtualProcessor::Delivery::kManual);
  test::SyncWindow(*child, *processor);
  // The user's way: the system list's first entry names the other language.
  emit MainDlgOf(child->View())->SystemList()->activated(0);
  ASSERT_TRUE(IsChineseInterface());

  QStringList found = EnglishIn(frame.get());

  // Every dialog, opened in the Chinese session.
  test::RecordingSink sink;
  EditorState state;
  static const std::unique_ptr<CodePageNameCodec> gbk = CodePageNameCodec::Open("GBK");
  const std::function<QDialog*()> dialogs[] = {
      [&] { return new CVL12OutGangDlg(child->Session().Editor(), frame.get()); },
      [&] { return new CQN12ChCopyDlg(child->Session(), 0, frame.get()); },
      [&] { return new CLoginDlg(LoginDialogModel(), sink, frame.get()); },
      [&] { return new CAboutDlg(frame.get()); },
      [&] { return new CReCallDlg(RecallDialogModel(state, true, *gbk), sink, frame.get()); },
      [&] { return new CStoreDlg(StoreDialogModel(state, true, *gbk), sink, frame.get()); },
      [&] { return new CReNameDlg(RenameDialogModel(2, "Room", *gbk), frame.get()); },
      [&] {
        return new CFilterImportDlg(
            child->Session(), 0,
            ParseFilterFile("Preamp: -3 dB\nFilter 1: ON PK Fc 63 Hz Gain 15 dB Q 4\n"
                            "Filter 2: ON BP Fc 100 Hz\n"),
            QStringLiteral("list.txt"), frame.get());
      },
  };
  for (const auto& make : dialogs) {
    std::unique_ptr<QDialog> dialog(make());
    found << EnglishIn(dialog.get());
  }
  found.removeDuplicates();
  EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
  emit MainDlgOf(child->View())->SystemList()->activated(0);
  SetInterfaceLanguage(kLcidEnglishUs);
}

}  // namespace
}  // namespace vemora
