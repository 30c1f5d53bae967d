// One SMBus over the kernel's i2c-dev: the device node opened once, the chip address selected only
// when it changes, byte-data transfers through libi2c. A transfer that fails reads 0xFF and writes
// nothing; an adapter that goes away (unplugged) closes the bus until the next Open.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace qmx::i2c {

class I2cLink {
 public:
  // `chooseNode` gives the device node to open ("" for none); it is asked at each opening.
  explicit I2cLink(std::function<std::string()> chooseNode) : chooseNode_(std::move(chooseNode)) {}
  I2cLink(const I2cLink&) = delete;
  I2cLink& operator=(const I2cLink&) = delete;
  ~I2cLink();

  // Opens the chosen bus unless one is open already; true when a bus is open afterwards.
  bool Open();
  // Until the first Open, the first transfer to an addressable chip opens the bus itself.
  std::uint8_t Read(std::uint8_t address, std::uint8_t reg);
  bool Write(std::uint8_t address, std::uint8_t reg, std::uint8_t value);
  void Close();

  // The 7-bit addresses that may go on the bus; the rest are the bus's reserved addresses.
  static bool Addressable(std::uint8_t address) { return address >= 0x08 && address <= 0x77; }

 private:
  // Selects the chip's address unless it is selected already; false when the bus is not usable.
  bool Select(std::uint8_t address);
  // After a failed system call: closes the bus when its adapter is gone.
  void Failed(int error);
  void CloseLocked();
  bool OpenLocked();

  std::function<std::string()> chooseNode_;
  std::mutex mutex_;  // one transfer at a time: selecting and transferring belong together
  bool tried_ = false;
  int fd_ = -1;
  int selected_ = -1;
};

}  // namespace qmx::i2c
