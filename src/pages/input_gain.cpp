/*
 * Gives command codes for each source, stores processor replies in the input gain record the page
 * holds by reference, and builds a paced sequence that re-sends the pushed source levels.
 */
#include "pages/input_gain.h"

#include <utility>

#include "model/state_fields.h"

namespace vemora {
namespace {

bool ValidSource(int source) {
  return source >= 0 && source < kSourceCount;
}

}  // namespace

int InputGainPage::LevelCode(int source) {
  return ValidSource(source) ? CommandCode(Param::SourceLevel, source) : 0;
}

int InputGainPage::MuteCode(int source) {
  return ValidSource(source) ? CommandCode(Param::SourceMute, source) : 0;
}

bool InputGainPage::StoreReported(const DeviceMessage& message) {
  return StoreReportedValue(m_record, message.code, message.word1, message.word2);
}

// Reads the record when it is built, so a send carries the levels held at that moment; the two
// trailing pauses make up the quiet after the last level.
PacedSequence InputGainPage::BuildSendSourceLevelsSequence() const {
  PacedSequence seq;
  for (int i = 0; i < kPushedSourceCount; ++i) {
    seq.Param(kPacedStepMs, SendMode::Queue, {Param::SourceLevel, i}, WordValue(m_record.level[i]));
  }
  seq.Pause(kPacedStepMs);
  seq.Pause(kPacedStepMs);
  return seq;
}

bool InputGainPage::SendSourceLevels(PacedExecutor& executor, PacedExecutor::DoneFn onDone) const {
  return executor.Start(BuildSendSourceLevelsSequence(), std::move(onDone));
}

}  // namespace vemora
