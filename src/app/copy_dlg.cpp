/*
 * Builds the modal channel-copy dialog: a source channel list, one destination check box per
 * output channel in rows of four, three item boxes, and CopyTo and Quit. Every click writes into
 * the ChannelCopyModel, and Redraw then sets the destination boxes back from the model, so the
 * model decides which destinations are enabled and ticked. OnCopy requires at least one
 * destination and one item, asks for confirmation through a settable function or a message box,
 * and hands the model to the session. OpenCopyDialog opens it with the page host's copy source
 * chosen.
 */
#include "app/copy_dlg.h"

#include <QMessageBox>
#include <QPainter>
#include <algorithm>

#include "app/message_service.h"
#include "controls/caption_controls.h"
#include "controls/combo_boxes.h"
#include "controls/language.h"
#include "controls/look.h"
#include "controls/title_strip.h"
#include "controls/tool_tips.h"
#include "controls/tra_button.h"
#include "controls/translations.h"
#include "pages/editor_session.h"
#include "texts/ui_text.h"

namespace vemora {

namespace {

constexpr int kMargin = 14;
constexpr int kDialogWidth = 430;
constexpr int kRowHeight = 24;
constexpr int kLabelWidth = 90;
constexpr int kBoxWidth = 76;
constexpr int kBoxColumns = 4;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kSourceTop = kTitleStripHeight + kMargin;
constexpr int kDestTop = kSourceTop + kRowHeight + 14;
// With twelve outputs this is three rows of four boxes, 72 pixels in all.
constexpr int kDestRows = kOutputCount / kBoxColumns;
constexpr int kItemTop = kDestTop + kDestRows * kRowHeight + 14;
constexpr int kButtonTop = kItemTop + kRowHeight + 18;
// With twelve outputs the dialog is the title strip plus 220 pixels tall: 14 + 38 + 86 + 42 above
// the buttons, then 26 for them and the 14 margin.
constexpr int kDialogHeight = kButtonTop + kButtonHeight + kMargin;

}  // namespace

CQN12ChCopyDlg::CQN12ChCopyDlg(EditorSession& session, int source, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_session(session),
      m_model(source),
      m_strip(new CDialogTitleStrip(this)),
      m_source(new CLumoComboBox(this)),
      m_peq(new CCheckBox(QStringLiteral("PEQ"), this)),
      m_delay(new CCheckBox(Tr("copy_dlg", "Delay").Q(IsChineseInterface()), this)),
      m_filters(new CCheckBox(QStringLiteral("HPF/LPF"), this)),
      m_copy(new CCVTraButton(this)),
      m_quit(new CCVTraButton(this)) {
  setModal(true);
  setPalette(look::DarkPalette());
  setFixedSize(kDialogWidth, kDialogHeight);
  m_strip->setGeometry(0, 0, kDialogWidth, kTitleStripHeight);
  m_strip->SetTitle(QStringLiteral("Copy Parm"));
  // Unlike the comparison dialog, this one may be closed from its strip, which rejects.
  connect(m_strip, &CDialogTitleStrip::CloseRequested, this, &QDialog::reject);

  // The row captions are the group box words, in the interface language.
  auto label = [this](const char* text, int top) {
    auto* l =
        new CLumoStatic(TranslateCaption(CaptionTable::GroupBox, QString::fromUtf8(text)), 0, this);
    l->setGeometry(kMargin, top, kLabelWidth, kRowHeight);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  // The captions are translated once here; the dialog does not follow later language changes.
  m_rowCaptions = {label("Source", kSourceTop), label("Destination", kDestTop),
                   label("Item", kItemTop)};

  // Item index c is channel c, so the activated index goes to OnSourceChanged as the channel
  // number.
  for (int c = 0; c < kOutputCount; ++c) m_source->addItem(QStringLiteral("CH%1").arg(c + 1));
  m_source->setGeometry(kMargin + kLabelWidth, kSourceTop, 100, kRowHeight);
  connect(m_source, QOverload<int>::of(&QComboBox::activated), this,
          &CQN12ChCopyDlg::OnSourceChanged);

  const int left = kMargin + kLabelWidth;
  for (int c = 0; c < kOutputCount; ++c) {
    auto* box = new CCheckBox(QStringLiteral("CH%1").arg(c + 1), this);
    // Box c goes to column c % 4 and row c / 4: channel 6 (c = 5) lands at left + 76, kDestTop +
    // 24.
    box->setGeometry(left + (c % kBoxColumns) * kBoxWidth,
                     kDestTop + (c / kBoxColumns) * kRowHeight, kBoxWidth - 4, kRowHeight - 2);
    connect(box, &QAbstractButton::clicked, this, [this, c, box] {
      m_model.SetDestination(c, box->isChecked());
      // Redraw then sets every box from the model, so the box shows what the model accepted rather
      // than the raw click.
      Redraw();
    });
    m_destinations[c] = box;
  }
  // Each item box is paired with its field of ChannelCopyItems by pointer to member; these boxes
  // are never set from the model, clicks only write into it.
  const std::array<std::pair<CCheckBox*, bool ChannelCopyItems::*>, 3> items = {
      {{m_peq, &ChannelCopyItems::peq},
       {m_delay, &ChannelCopyItems::delay},
       {m_filters, &ChannelCopyItems::filters}}};
  for (std::size_t i = 0; i < items.size(); ++i) {
    CCheckBox* box = items[i].first;
    // The item boxes are 92 pixels wide and start 96 pixels apart.
    box->setGeometry(left + static_cast<int>(i) * (kBoxWidth + 20), kItemTop, kBoxWidth + 16,
                     kRowHeight - 2);
    const auto member = items[i].second;
    connect(box, &QAbstractButton::clicked, this,
            [this, box, member] { m_model.Items().*member = box->isChecked(); });
  }
  m_copy->SetCaption(QStringLiteral("CopyTo"));
  m_quit->SetCaption(QStringLiteral("Quit"));
  const int right = kDialogWidth - kMargin;
  m_quit->setGeometry(right - kButtonWidth, kButtonTop, kButtonWidth, kButtonHeight);
  m_copy->setGeometry(right - 2 * kButtonWidth - 10, kButtonTop, kButtonWidth, kButtonHeight);
  connect(m_copy, &QAbstractButton::clicked, this, &CQN12ChCopyDlg::OnCopy);
  connect(m_quit, &QAbstractButton::clicked, this, &QDialog::reject);

  std::vector<ToolTipFor> tips = {{m_source, "copy.source"},
                                  {m_peq, "copy.peq"},
                                  {m_delay, "copy.delay"},
                                  {m_filters, "copy.filters"},
                                  {m_copy, "copy.copy"},
                                  {m_quit, "dialog.cancel"},
                                  {m_strip->CloseButton(), "dialog.close"}};
  for (int c = 0; c < kOutputCount; ++c)
    tips.push_back({m_destinations[c], "copy.destination", c + 1});
  ApplyToolTips(tips);

  // Tab follows the rows: source, destinations, items, then the buttons.
  std::vector<QWidget*> order = {m_source};
  order.insert(order.end(), m_destinations.begin(), m_destinations.end());
  order.insert(order.end(), {m_peq, m_delay, m_filters, m_copy, m_quit});
  // Chaining each widget to the next gives the tab order in the listed sequence.
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

  // Setting the index from code does not emit activated, so the model's source is shown without a
  // call to OnSourceChanged.
  m_source->setCurrentIndex(m_model.Source());
  Redraw();
}

CCheckBox* CQN12ChCopyDlg::Destination(int channel) const {
  return m_destinations[static_cast<std::size_t>(std::clamp(channel, 0, kOutputCount - 1))];
}

void CQN12ChCopyDlg::OnSourceChanged(int source) {
  m_model.SetSource(source);
  Redraw();
}

void CQN12ChCopyDlg::OnCopy() {
  const ChannelCopyItems& items = m_model.Items();
  // Copying needs at least one ticked destination and at least one item; otherwise only a message
  // is shown and nothing is sent.
  if (!m_model.AnyDestination() || !(items.peq || items.delay || items.filters)) {
    Messages().ShowMessage(Tr("copy_dlg",
                              "Nothing to copy: tick at least one channel under Destination and "
                              "one item (PEQ, Delay, HPF/LPF).")
                               .Q(IsChineseInterface()));
    return;
  }
  if (!Confirm()) return;
  // Input of this dialog stays blocked while the frames leave; it stays open afterwards.
  m_session.CopyChannels(m_model);
}

bool CQN12ChCopyDlg::Confirm() {
  const QString text = Tr("copy_dlg", "Copy ?").Q(IsChineseInterface());
  // A set confirm function answers instead of the message box.
  if (m_confirm) return m_confirm(text);
  QMessageBox box(QMessageBox::Question, QStringLiteral("Copy Parm"), text,
                  QMessageBox::Yes | QMessageBox::No, this);
  box.setPalette(look::DarkPalette());
  box.setFont(look::CaptionFont(10));
  return box.exec() == QMessageBox::Yes;
}

void CQN12ChCopyDlg::Redraw() {
  // Only the destination boxes are refreshed; the source list and the item boxes are left as they
  // are.
  for (int c = 0; c < kOutputCount; ++c) {
    m_destinations[c]->setEnabled(m_model.DestinationEnabled(c));
    m_destinations[c]->setChecked(m_model.Destination(c));
  }
}

void CQN12ChCopyDlg::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), look::WindowBackground());
  p.setPen(look::PanelBorder());
  // Frameless, so the dialog draws its own border inside its rect.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void OpenCopyDialog(QWidget* parent, EditorSession& session) {
  // exec blocks until the dialog closes, so the stack-local dialog outlives its whole use.
  CQN12ChCopyDlg dialog(session, session.Host().CopySourceChannel(), parent);
  dialog.exec();
}

}  // namespace vemora
