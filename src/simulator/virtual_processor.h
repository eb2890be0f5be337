#pragma once
// An in-process processor behind the transport interface: it takes command
// frames as the device does, keeps its setups in a ProcessorStore and answers
// with reply frames in input reports. Backs --simulate and the end-to-end tests.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "link/hid_transport.h"
#include "simulator/processor_store.h"

class QObject;

namespace vemora {

class VirtualProcessor : public HidTransport {
 public:
  enum class Delivery {
    kQueued,  // posted to the owner's Qt event loop
    kManual,  // kept until PumpPending
  };
  // Runs a job later, in the order the jobs were handed over (e.g. a virtual clock's CallAfter).
  using Scheduler = std::function<void(std::function<void()>)>;

  VirtualProcessor();
  explicit VirtualProcessor(ProcessorStore store);
  ~VirtualProcessor() override;
  VirtualProcessor(const VirtualProcessor&) = delete;
  VirtualProcessor& operator=(const VirtualProcessor&) = delete;

  // HidTransport
  int Open() override;
  void Close() override;
  bool IsOpen() const override { return m_open; }
  std::string DevicePath() const override;
  int WriteReport(const uint8_t* frame, std::size_t size) override;
  bool WriteInFlight() const override { return false; }
  void SetBytesHandler(BytesHandler handler) override { m_bytesHandler = std::move(handler); }
  void SetGoneHandler(GoneHandler handler) override { m_goneHandler = std::move(handler); }

  // Delivery of input reports and gone notices.
  void SetDelivery(Delivery delivery);
  // Hands every delivery to the scheduler instead (one job per report).
  void SetScheduler(Scheduler scheduler);
  // Manual delivery: hands over everything pending, including replies to
  // commands written meanwhile. Returns the number of reports delivered.
  int PumpPending();
  std::size_t PendingReports() const;

  // Shape of the input reports. Frames per report 1..6; report size 1..256
  // (a batch larger than that is cut, so frames straddle reports); split cuts
  // each report's last frame in two, its second half opening the next report;
  // garbage bytes go before every reply frame.
  void SetFramesPerReport(int frames);
  void SetMaxReportSize(int bytes);
  void SetSplitFrames(bool split) { m_splitFrames = split; }
  void SetGarbage(std::vector<uint8_t> bytes) { m_garbage = std::move(bytes); }
  // Answer every applied command with 8440 (word1 = the command's code).
  void SetAcknowledgeCommands(bool on) { m_acknowledge = on; }

  // Cable: unplugging closes an open device and reports it gone; plugging in
  // powers up with the lock re-armed and calls the arrival handler.
  void SetPresent(bool present);
  bool IsPresent() const { return m_present; }
  void SetArrivalHandler(std::function<void()> handler) { m_arrivalHandler = std::move(handler); }

  void SetLocked(bool locked);
  void SetPassword(LoginRole role, const Password& password);

  const ProcessorStore& Store() const { return m_store; }
  ProcessorStore& MutableStore() { return m_store; }

  // Well-formed frames received, all codes or one code.
  int CommandCount() const { return m_commandCount; }
  int CommandCount(int code) const;
  // Frames that failed the frame checks.
  int RejectedFrameCount() const { return m_rejectedFrames; }
  // Well-formed frames that changed nothing: unknown codes, wrong frame form,
  // refused while locked.
  int IgnoredCommandCount() const { return m_ignoredCommands; }
  // Parameter commands received with a value outside the parameter's range (refused or not),
  // and the parameter of the last one. They are stored all the same: the processor keeps what
  // it gets.
  int OutOfRangeCommands() const { return m_outOfRangeCommands; }
  std::optional<ParamRef> LastOutOfRange() const { return m_lastOutOfRange; }

 private:
  struct Pending {
    uint64_t id = 0;
    bool gone = false;
    std::vector<uint8_t> bytes;
  };

  void NoteRange(const ProcessorCommand& command);
  void Handle(const ProcessorCommand& command);
  void AppendSync(std::vector<ProcessorReply>& out) const;
  void Emit(const std::vector<ProcessorReply>& replies);
  void Enqueue(Pending pending);
  void DeliverOne(uint64_t id);
  void DropPendingReports();

  ProcessorStore m_store;
  bool m_present = true;
  bool m_open = false;
  BytesHandler m_bytesHandler;
  GoneHandler m_goneHandler;
  std::function<void()> m_arrivalHandler;

  Delivery m_delivery = Delivery::kQueued;
  Scheduler m_scheduler;
  std::unique_ptr<QObject> m_context;
  std::shared_ptr<bool> m_alive;
  std::deque<Pending> m_pending;
  uint64_t m_nextId = 1;
  bool m_pumping = false;

  int m_framesPerReport = 1;
  int m_maxReportSize = 64;
  bool m_splitFrames = false;
  std::vector<uint8_t> m_garbage;
  bool m_acknowledge = true;

  int m_commandCount = 0;
  int m_rejectedFrames = 0;
  int m_ignoredCommands = 0;
  int m_outOfRangeCommands = 0;
  std::optional<ParamRef> m_lastOutOfRange;
  std::map<int, int> m_commandsByCode;
};

}  // namespace vemora
