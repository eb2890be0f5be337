#pragma once
// A processor that takes every report at once and never answers: benchmarks
// measure the editor's side alone.
#include <string>

#include "link/hid_transport.h"

namespace vemora {

class NullTransport : public HidTransport {
 public:
  int Open() override { return kOpenOk; }
  void Close() override {}
  bool IsOpen() const override { return true; }
  std::string DevicePath() const override { return {}; }
  int WriteReport(const uint8_t*, std::size_t) override { return kWriteOk; }
  bool WriteInFlight() const override { return false; }
  void SetBytesHandler(BytesHandler) override {}
  void SetGoneHandler(GoneHandler) override {}
};

}  // namespace vemora
