#pragma once
// Logic of the page host `CVemoraFormView`: owns the output EQ pages, knows the pages added
// later through registration, keeps the state several pages share (selected channel, ganging
// table, all in EditorState), and carries ganged changes and crossover commands as edits. The
// pages follow the setup through their bindings, never through the host.
#include <QObject>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/clock.h"
#include "link/command_sink.h"
#include "model/records.h"
#include "pages/gang_dialog.h"
#include "pages/out_eq_page.h"
#include "pages/paced_sequence.h"
#include "pages/page_logic.h"

namespace vemora {

// Sub-pages shown one at a time inside the main page; each has one strip button, and the
// visible one's button is the only one highlighted.
enum class SubPage { OutEq, Mic, Matrix, Echo, Reverb };

struct SubPageRef {
  SubPage kind = SubPage::OutEq;
  int channel = 0;  // output channel for OutEq and Matrix, else 0
  bool operator==(const SubPageRef& o) const { return kind == o.kind && channel == o.channel; }
  bool operator!=(const SubPageRef& o) const { return !(*this == o); }
};

// Every page the host knows; OutEq pages are the host's own, the rest are registered.
enum class PageKind { Main, Matrix, Mic, Echo, Reverb, OutEq };

enum class CrossoverFilter { Hpf, Lpf };

// The other channels of `ref.a`'s gang take their share of its new value `after` (the gang rule
// of the model), stored without a frame: the processor copies the frame itself. Empty with
// ganging off or the channel in no gang.
EditGroup GangShareOf(const SetupEditor& editor, const ParamRef& ref, const ParamValue& after);

class PageHost : public QObject {
  Q_OBJECT

 public:
  static constexpr int kPageSlotCount = 4 + 2 * kOutputCount;

  // The editor (and its state) must outlive the host; every edit of the host and its pages is
  // applied by it. Creates the twelve output EQ pages and shows channel 1's.
  explicit PageHost(SetupEditor& editor);
  PageHost(const PageHost&) = delete;
  PageHost& operator=(const PageHost&) = delete;

  EditorState& State() { return m_state; }
  SetupEditor& Editor() { return m_editor; }
  OutEqPage& OutEq(int channel);  // channel clamped into 0..11

  // Pages built later (main page, matrix pages, microphone, echo, reverb). The host does not
  // own them; nullptr unregisters. False for OutEq or an invalid channel.
  bool RegisterPage(PageKind kind, int channel, PageLogic* page);
  PageLogic* Page(PageKind kind, int channel) const;

  // A strip button: refreshes and shows the page, highlights its button alone. "CH" buttons
  // select the channel, the mic button selects 12; both refill the crossover fields.
  // Invalid channels change nothing.
  void ShowSubPage(SubPage kind, int channel = 0);
  SubPageRef VisibleSubPage() const { return m_visible; }
  int SelectedChannel() const { return m_state.selectedChannel; }
  // The main page's four crossover fields from the selected channel's filters.
  void RefillCrossoverFields();

  // The user changed output channel ref.a's band or filter on its page: the other channels of
  // its gang take their share (stored, nothing sent), and the status bar names the gang.
  void FollowGang(const ParamRef& ref);
  std::optional<int> GangOf(int channel) const { return m_state.ganging.GangOf(channel); }

  // The selected filter types of the main page into the channel (0..11, or 12 for the
  // microphone), then the named filter is sent and its curve recomputed.
  void ApplyCrossover(CrossoverFilter filter, int channel);

  GangDialogModel OpenGangDialog() const { return GangDialogModel(m_state.ganging); }
  void AcceptGangDialog(const GangDialogModel& dialog) { dialog.Accept(m_editor); }
  // Source of the channel copy dialog: the selected output, channel 1 for the microphone.
  int CopySourceChannel() const;
  // The ganging pane's text for the last change a gang followed: the channel changed, then the
  // channels that followed it ("Output ch 2+1+4"); empty before any.
  std::string GangStatusText(bool chinese) const;

 signals:
  void statusText(const std::string& text);  // pane 3 of the child frame's bar
  void messageBox(const std::string& text);
  void subPageChanged();    // visible sub-page and highlight changed
  void crossoverChanged();  // the main page's crossover fields were refilled

 private:
  static int SlotIndex(PageKind kind, int channel);
  void RefreshPage(PageLogic* page);

  SetupEditor& m_editor;
  EditorState& m_state;
  std::vector<int> m_lastGang;  // 1-based, the changed channel first
  std::array<std::unique_ptr<OutEqPage>, kOutputCount> m_outEq;
  std::array<PageLogic*, kPageSlotCount> m_pages{};
  SubPageRef m_visible;
};

}  // namespace vemora
