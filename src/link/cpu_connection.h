// The one connection to the PLC CPU, kept for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "image/module_image.h"
#include "link/clock.h"
#include "link/trace.h"
#include "port/port.h"

namespace kora {

enum class CpuMode { Single = 0, RedundancyA = 1, RedundancyB = 2 };

constexpr int kComPortCount = 4;
// Communication modules sit in slots 0..7 of the PLC.
constexpr int kSlotCount = 8;
// The module's port code: it is always RS-232C.
constexpr int kRs232PortType = 232;

// COM1..COM4 are four entries, each bound to a device.
std::array<std::string, kComPortCount> DefaultComDevices();
// "COM1".."COM4".
std::string ComPortName(int index);

struct CpuConnection {
  std::unique_ptr<Port> port;  // open while connected; null or closed: -1
  int portIndex = 0;           // 0..3
  CpuMode mode = CpuMode::Single;
  CpuMode connectedMode = CpuMode::Single;  // what the status text shows
  std::array<std::string, kComPortCount> devices = DefaultComDevices();

  // How Connect makes its port; empty: the serial adapter with blocking waits.
  std::function<std::unique_ptr<Port>()> makePort;
  Clock* clock = nullptr;      // null: a steady clock
  LinkTrace* trace = nullptr;  // null: no trace

  bool IsOpen() const { return port && port->IsOpen(); }
  // A port index out of range (a hand-edited settings file) falls back to COM1.
  const std::string& Device() const {
    return devices[portIndex >= 0 && portIndex < kComPortCount ? static_cast<size_t>(portIndex)
                                                               : 0];
  }
};

// The main window's CPU label: empty while not connected.
std::string CpuLabelText(const CpuConnection& cpu);

enum class TransferOption { Basic = 1, Frames = 2, All = 3 };

struct TransferTarget {
  int slot = 0;  // 0..kSlotCount-1
  int portType = kRs232PortType;
  TransferOption option = TransferOption::Basic;
  // A write is followed by a compare of what was written.
  bool verify = false;
  // A compare stops at the first answer of frame data that tells a difference.
  bool quick = false;
  // A compare meets frames by slot alone, not by name.
  bool bySlot = false;
  // The frame area that a Read or a Compare reads.
  FrameArea area = FrameArea::Primary;
  // A Write's: the frames as the last write of them sent them (FramesFingerprint);
  // empty when none is known.
  std::string framesWritten = {};
};

}  // namespace kora
