#pragma once
// What the window tests against the virtual processor share: the sync, and a transfer run to
// its end on the virtual clock.
#include <gtest/gtest.h>

#include "app/child_frame.h"
#include "link/clock.h"
#include "link/virtual_processor.h"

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

}  // namespace vemora::test
