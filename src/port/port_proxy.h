// Hands every call to a port kept elsewhere: code that owns its port (a
// connection, a dialog) gets a proxy, and the port itself outlives it, so that
// the line can still be looked at after a disconnect.
#pragma once

#include "port/port.h"

namespace kora {

class PortProxy : public Port {
 public:
  explicit PortProxy(Port& port) : port_(&port) {}
  PortError Open(const std::string& device, const LineSettings& settings) override {
    return port_->Open(device, settings);
  }
  bool IsOpen() const override { return port_->IsOpen(); }
  std::string Device() const override { return port_->Device(); }
  void Write(const uint8_t* bytes, size_t count) override { port_->Write(bytes, count); }
  size_t Read(uint8_t* bytes, size_t max) override { return port_->Read(bytes, max); }
  size_t BytesWaiting() override { return port_->BytesWaiting(); }
  bool WaitForBytes(int timeoutMs) override { return port_->WaitForBytes(timeoutMs); }
  bool WaitForCount(size_t count, int timeoutMs) override {
    return port_->WaitForCount(count, timeoutMs);
  }
  bool DiscardInput() override { return port_->DiscardInput(); }
  bool DiscardOutput() override { return port_->DiscardOutput(); }
  void Purge() override { port_->Purge(); }
  void ClearError() override { port_->ClearError(); }
  bool Close() override { return port_->Close(); }
  bool Gone() override { return port_->Gone(); }
  std::string NoAnswerNote() override { return port_->NoAnswerNote(); }

 protected:
  void Rebind(Port& port) { port_ = &port; }

 private:
  Port* port_;
};

}  // namespace kora
