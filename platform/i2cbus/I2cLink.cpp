#include "platform/i2cbus/I2cLink.h"

extern "C" {
#include <i2c/smbus.h>
}
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace qmx::i2c {
namespace {

constexpr unsigned long kNeeded = I2C_FUNC_SMBUS_READ_BYTE_DATA | I2C_FUNC_SMBUS_WRITE_BYTE_DATA;

// Errors after which the adapter is no longer there (unplugged, driver unbound): every further
// transfer would fail the same way. Everything else fails one transfer only: no acknowledge (some
// adapters' drivers report it as ETIMEDOUT, so an empty address times out), a bus error, a passing
// time-out.
bool AdapterGone(int error) { return error == ENODEV || error == ESHUTDOWN || error == EBADF; }

}  // namespace

I2cLink::~I2cLink() { Close(); }

bool I2cLink::Open() {
  std::lock_guard lock(mutex_);
  return OpenLocked();
}

bool I2cLink::OpenLocked() {
  tried_ = true;
  if (fd_ >= 0) return true;
  const std::string node = chooseNode_();
  if (node.empty()) return false;
  const int fd = ::open(node.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return false;
  // An adapter without SMBus byte-data transfers (the kernel emulates them on plain I2C adapters).
  unsigned long functions = 0;
  if (::ioctl(fd, I2C_FUNCS, &functions) < 0 || (functions & kNeeded) != kNeeded) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  selected_ = -1;
  return true;
}

std::uint8_t I2cLink::Read(std::uint8_t address, std::uint8_t reg) {
  std::lock_guard lock(mutex_);
  if (!Select(address)) return 0xFF;
  const __s32 value = i2c_smbus_read_byte_data(fd_, reg);
  if (value < 0) {
    Failed(errno);
    return 0xFF;
  }
  return static_cast<std::uint8_t>(value);
}

bool I2cLink::Write(std::uint8_t address, std::uint8_t reg, std::uint8_t value) {
  std::lock_guard lock(mutex_);
  if (!Select(address)) return false;
  if (i2c_smbus_write_byte_data(fd_, reg, value) < 0) {
    Failed(errno);
    return false;
  }
  return true;
}

void I2cLink::Close() {
  std::lock_guard lock(mutex_);
  CloseLocked();
}

bool I2cLink::Select(std::uint8_t address) {
  if (!Addressable(address)) return false;
  if (!tried_) OpenLocked();
  if (fd_ < 0) return false;
  if (selected_ == address) return true;
  // Never forced: an address that a kernel driver holds (EBUSY) stays with that driver.
  if (::ioctl(fd_, I2C_SLAVE, static_cast<unsigned long>(address)) < 0) {
    selected_ = -1;
    Failed(errno);
    return false;
  }
  selected_ = address;
  return true;
}

void I2cLink::Failed(int error) {
  if (AdapterGone(error)) CloseLocked();
}

void I2cLink::CloseLocked() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  selected_ = -1;
}

}  // namespace qmx::i2c
