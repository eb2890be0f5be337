#pragma once
// Logic of the input gain page `CVemoraGainDlg`, which never gets a window: the source
// levels, mutes and input choices as the processor reports them, and the paced re-send of the
// source levels an effect import uses.
#include "link/command_sink.h"
#include "link/device_message.h"
#include "model/records.h"
#include "pages/paced_sequence.h"

namespace vemora {

// The sources the import pushes, in this order: digital, analog, bluetooth, mic. The music
// level is not part of the effect file, so it is not pushed either.
constexpr int kPushedSourceCount = 4;

class InputGainPage {
 public:
  // record must outlive the page.
  explicit InputGainPage(InputGainRecord& record) : m_record(record) {}

  InputGainRecord& Record() { return m_record; }
  const InputGainRecord& Record() const { return m_record; }

  static int LevelCode(int source);  // 4099, 4100, 4098, 4097, 4101; 0 outside 0..4
  static int MuteCode(int source);   // 419, 420, 421, 417, 418; 0 outside 0..4
  static int InputSourceCode() { return CommandCode(Param::InputSource); }
  static int DigitalInputCode() { return CommandCode(Param::DigitalInput); }

  // A reply that belongs to this record (4097..4101, 438, 441) is stored; false otherwise.
  bool StoreReported(const DeviceMessage& message);

  // Each of the four pushed sources 30 ms after the one before, queued, then 60 ms of quiet.
  PacedSequence BuildSendSourceLevelsSequence() const;
  // False when the executor is busy with another sequence.
  bool SendSourceLevels(PacedExecutor& executor, PacedExecutor::DoneFn onDone = {}) const;

 private:
  InputGainRecord& m_record;
};

}  // namespace vemora
