// A fake of the kernel's i2c-dev beneath the real Linux libsmbus.so. The test executable defines
// open, ioctl and close itself (and exports them), so that the library's own calls and libi2c's
// reach this fake first: paths /dev/i2c-N and the descriptors handed out for them are served here,
// everything else goes on to the kernel. The chips on the fake bus are the emulated board's chips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qmx::test::fake_i2c {

// One system call that reached the fake.
struct Event {
  enum Kind { Open, Ioctl, Close } kind;
  std::string path;           // Open
  int flags = 0;              // Open
  int fd = -1;                // the descriptor handed out, or used
  unsigned long request = 0;  // Ioctl: I2C_SLAVE, I2C_FUNCS, I2C_SMBUS, ...
  long address = -1;          // I2C_SLAVE and I2C_SLAVE_FORCE: the argument
  int readWrite = -1;         // I2C_SMBUS: I2C_SMBUS_READ or I2C_SMBUS_WRITE
  int command = -1;           // I2C_SMBUS: the register
  int size = -1;              // I2C_SMBUS: the transfer kind (I2C_SMBUS_BYTE_DATA)
  int byte = -1;              // I2C_SMBUS: the data byte written, or read back
  int result = 0;             // what the call returned
  int error = 0;              // errno where it failed
};

// The default adapter: SMBus byte-data transfers and more.
unsigned long DefaultFunctions();

// No device nodes, no scripted failures, an empty log.
void Reset();
// Makes /dev/i2c-`bus` exist; opening it fails with `openError` unless that is 0.
void AddNode(int bus, int openError = 0, unsigned long functions = DefaultFunctions());
// The adapter of `bus` goes away: its node disappears and every ioctl on a descriptor already open
// on it fails with ENODEV, as the kernel does after a USB adapter is pulled.
void Unplug(int bus);
// The next `count` ioctls fail with `error` before they reach the bus.
void FailIoctls(int error, int count);
// A kernel driver holds `address`: selecting it fails with EBUSY.
void HoldAddress(int address);
// How a transfer to an address where no chip answers fails: ENXIO by default, as most adapters
// report a missing acknowledge; some (a USB-to-SMBus bridge) report ETIMEDOUT instead.
void NoAcknowledgeError(int error);

std::vector<Event> Events();
void ClearEvents();
// Descriptors of the fake that are open now.
int OpenDescriptors();

}  // namespace qmx::test::fake_i2c
