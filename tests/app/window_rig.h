#pragma once
// What the window tests against the virtual processor share: the sync, and a transfer run to
// its end on the virtual clock.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "app/child_frame.h"
#include "app/main_dlg.h"
#include "app/main_frame.h"
#include "app/message_service.h"
#include "controls/language.h"
#include "link/clock.h"
#include "recording_messages.h"
#include "simulator/virtual_processor.h"

namespace vemora::test {

// Connects the window's link and lets the processor answer the whole sync.
inline void SyncWindow(CVemoraChildFrame& child, VirtualProcessor& processor) {
  ASSERT_EQ(child.Link().Connect(), kOpenOk);
  processor.PumpPending();
  ASSERT_TRUE(child.Link().MainConnected());
}

// Runs a transfer to its end, the queue's last frames included.
inline void RunTransfer(VirtualClock& clock, CVemoraChildFrame& child,
                        VirtualProcessor& processor) {
  while (child.Session().TaskRunning()) {
    clock.Advance(30);
    processor.PumpPending();
  }
  clock.Advance(2000);
  processor.PumpPending();
}

// A configuration folder and a working folder of the test's own. Listed as a base before
// SimulatedWindowTest, they are in place before the window exists and put back after it is gone.
class ScratchFolders {
 protected:
  ScratchFolders() : m_savedDir(QDir::currentPath()), m_savedConfig(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit());
    QDir::setCurrent(m_dir.path());
  }
  ~ScratchFolders() {
    QDir::setCurrent(m_savedDir);
    qputenv("XDG_CONFIG_HOME", m_savedConfig);
  }

  QTemporaryDir m_dir;

 private:
  QString m_savedDir;
  QByteArray m_savedConfig;
};

// The editor as main() builds it with --simulate, shown, on the test clock, the processor
// answering when pumped and messages recorded. English unless a test switches; the language is
// put back afterwards.
class SimulatedWindowTest : public ::testing::Test {
 protected:
  SimulatedWindowTest() : m_savedLanguage(InterfaceLanguage()) {
    SetInterfaceLanguage(kLcidEnglishUs);
    child = new CVemoraChildFrame(ChooseTransport(true, clock), clock);
    frame = std::make_unique<CMainFrame>(child);
    frame->show();
    dlg = MainDlgOf(child->View());
    processor = child->Simulator();
    processor->SetDelivery(VirtualProcessor::Delivery::kManual);
  }
  ~SimulatedWindowTest() override {
    frame.reset();
    SetInterfaceLanguage(m_savedLanguage);
  }

  void Sync() { SyncWindow(*child, *processor); }
  void RunTransfer() { test::RunTransfer(clock, *child, *processor); }

  VirtualClock clock;
  RecordingMessages messages;
  ScopedMessageService scopedMessages{messages};
  CVemoraChildFrame* child = nullptr;  // owned by the frame
  std::unique_ptr<CMainFrame> frame;
  CMainDlg* dlg = nullptr;
  VirtualProcessor* processor = nullptr;

 private:
  int m_savedLanguage;
};

}  // namespace vemora::test
