/*
 * Emulates the kernel's i2c-dev driver inside the test process. The exported open, ioctl and close
 * below catch calls for /dev/i2c-N paths and for descriptors the fake handed out, and pass every
 * other call on. Opening a node a test has added yields a real /dev/null descriptor recorded
 * against its bus. Ioctls on it first check for an unplugged adapter and scripted failures, then
 * report functions, select an address or run a byte-data transfer against the emulated board's
 * registers. State lives in one mutex-guarded singleton, and every call reaching the fake is
 * logged as an Event.
 */
#include "tests/i2cbus/FakeI2c.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/i2c-dev.h>
#include <linux/i2c.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/board/board.h"

namespace qmx::test::fake_i2c {
namespace {

// One adapter node: a non-zero openError makes open fail with it, and functions is what I2C_FUNCS
// reports. Unplugged makes open fail with ENOENT and every ioctl on an open descriptor fail with
// ENODEV.
struct Node {
  int openError = 0;
  unsigned long functions = 0;
  bool unplugged = false;
};

// A descriptor handed out by the fake; address stays -1 until a selection succeeds, and a transfer
// with no address fails like one that no chip answers.
struct Descriptor {
  int bus = -1;
  long address = -1;
};

// Fields are read and written under mutex; Fail and Succeed append to events without locking, so
// they are only called while the lock is held.
struct State {
  std::mutex mutex;
  std::map<int, Node> nodes;
  std::map<int, Descriptor> descriptors;
  std::set<int> heldAddresses;
  int failError = 0;
  int failCount = 0;
  int noAcknowledge = ENXIO;
  std::vector<Event> events;
};

// Never destroyed: other libraries may still close descriptors while the process ends.
State& S() {
  static State* state = new State;
  return *state;
}

constexpr const char* kPrefix = "/dev/i2c-";

// The bus number of a path /dev/i2c-N, or -1.
int BusOf(const char* path) {
  // Only paths that begin with the prefix and continue with digits alone count: /dev/i2c-12 gives
  // 12, while /dev/i2c-, /dev/i2c-3/x and /dev/i2c-0x3 give -1 and go to the real open.
  if (path == nullptr || std::strncmp(path, kPrefix, std::strlen(kPrefix)) != 0) return -1;
  const char* digits = path + std::strlen(kPrefix);
  if (*digits == '\0') return -1;
  int bus = 0;
  for (const char* c = digits; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9' || bus > 100000) return -1;
    bus = bus * 10 + (*c - '0');
  }
  return bus;
}

int Fail(Event event, int error) {
  event.result = -1;
  event.error = error;
  S().events.push_back(event);
  errno = error;
  return -1;
}

int Succeed(Event event, int result = 0) {
  event.result = result;
  S().events.push_back(event);
  return result;
}

int OpenNode(const char* path, int bus, int flags) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  Event event{Event::Open, {}};
  event.path = path;
  event.flags = flags;
  const auto node = s.nodes.find(bus);
  // A missing or unplugged node fails with ENOENT before any scripted open error is considered.
  if (node == s.nodes.end() || node->second.unplugged) return Fail(event, ENOENT);
  if (node->second.openError != 0) return Fail(event, node->second.openError);
  // A real descriptor keeps the number unique in the process.
  const int fd = static_cast<int>(syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDWR | O_CLOEXEC));
  if (fd < 0) return Fail(event, errno);
  s.descriptors[fd] = Descriptor{bus, -1};
  event.fd = fd;
  return Succeed(event, fd);
}

int Smbus(Event& event, const Descriptor& descriptor, i2c_smbus_ioctl_data* request, int noAcknowledge) {
  event.readWrite = request->read_write;
  event.command = request->command;
  event.size = static_cast<int>(request->size);
  // Only byte-data transfers with a data buffer are served; any other size fails with EINVAL.
  if (request->size != I2C_SMBUS_BYTE_DATA || request->data == nullptr) return Fail(event, EINVAL);
  if (request->read_write == I2C_SMBUS_WRITE) event.byte = request->data->byte;
  const int address = static_cast<int>(descriptor.address);
  // A chip counts as present when the board returns a non-negative value for its register 0;
  // otherwise the transfer fails with the configured no-acknowledge errno.
  if (address < 0 || qmx_board_get_register(address, 0) < 0) return Fail(event, noAcknowledge);
  if (request->read_write == I2C_SMBUS_READ) {
    request->data->byte = static_cast<std::uint8_t>(qmx_board_get_register(address, request->command));
    event.byte = request->data->byte;
  } else {
    qmx_board_set_register(address, request->command, request->data->byte);
  }
  return Succeed(event);
}

int Ioctl(int fd, unsigned long request, void* argument) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  Event event{Event::Ioctl, {}};
  event.fd = fd;
  event.request = request;
  Descriptor& descriptor = s.descriptors[fd];
  // The address is logged before any check, so even a failed selection shows which address was
  // asked for.
  if (request == I2C_SLAVE || request == I2C_SLAVE_FORCE) event.address = reinterpret_cast<long>(argument);
  // Unplugging is tested before scripted failures, so a pending failure count is not used up on a
  // gone adapter.
  if (s.nodes[descriptor.bus].unplugged) return Fail(event, ENODEV);
  if (s.failCount > 0) {
    --s.failCount;
    return Fail(event, s.failError);
  }
  switch (request) {
    case I2C_FUNCS:
      *static_cast<unsigned long*>(argument) = s.nodes[descriptor.bus].functions;
      return Succeed(event);
    case I2C_SLAVE:
    case I2C_SLAVE_FORCE:
      if (event.address < 0 || event.address > 0x7F) return Fail(event, EINVAL);
      // Only the plain selection meets EBUSY at a held address; I2C_SLAVE_FORCE takes it anyway.
      if (request == I2C_SLAVE && s.heldAddresses.count(static_cast<int>(event.address)) != 0)
        return Fail(event, EBUSY);
      descriptor.address = event.address;
      return Succeed(event);
    case I2C_SMBUS:
      return Smbus(event, descriptor, static_cast<i2c_smbus_ioctl_data*>(argument), s.noAcknowledge);
    default:
      return Fail(event, ENOTTY);
  }
}

bool IsFake(int fd) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.descriptors.count(fd) != 0;
}

}  // namespace

unsigned long DefaultFunctions() {
  return I2C_FUNC_I2C | I2C_FUNC_SMBUS_QUICK | I2C_FUNC_SMBUS_BYTE | I2C_FUNC_SMBUS_BYTE_DATA |
         I2C_FUNC_SMBUS_WORD_DATA;
}

// Open descriptors are kept: they remain the fake's, so their close is still served here and
// OpenDescriptors keeps counting them.
void Reset() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.nodes.clear();
  s.heldAddresses.clear();
  s.failError = s.failCount = 0;
  s.noAcknowledge = ENXIO;
  s.events.clear();
}

void AddNode(int bus, int openError, unsigned long functions) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  // Replaces any earlier entry, so adding an unplugged bus again plugs it back in.
  s.nodes[bus] = Node{openError, functions, false};
}

void Unplug(int bus) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.nodes[bus].unplugged = true;
}

void FailIoctls(int error, int count) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.failError = error;
  s.failCount = count;
}

void HoldAddress(int address) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.heldAddresses.insert(address);
}

void NoAcknowledgeError(int error) {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.noAcknowledge = error;
}

std::vector<Event> Events() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return s.events;
}

void ClearEvents() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  s.events.clear();
}

int OpenDescriptors() {
  State& s = S();
  std::lock_guard lock(s.mutex);
  return static_cast<int>(s.descriptors.size());
}

}  // namespace qmx::test::fake_i2c

// The process's own system-call entry points. Calls for the fake's paths and descriptors stay
// here; every other call goes on to the next definition (a sanitizer's, then the C library's), or
// straight to the kernel where there is none.
namespace fake = qmx::test::fake_i2c;

namespace {

using OpenFn = int (*)(const char*, int, ...);
using IoctlFn = int (*)(int, unsigned long, ...);
using CloseFn = int (*)(int);

template <typename Fn>
Fn Next(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

int OpenAny(const char* path, int flags, va_list args) {
  mode_t mode = 0;
  // The mode argument is only present with O_CREAT or O_TMPFILE; O_TMPFILE is tested as a whole
  // mask because it includes the directory flag's bits.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = va_arg(args, mode_t);
  const int bus = fake::BusOf(path);
  if (bus >= 0) return fake::OpenNode(path, bus, flags);
  static const auto next = Next<OpenFn>("open");
  if (next != nullptr) return next(path, flags, mode);
  return static_cast<int>(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const int fd = OpenAny(path, flags, args);
  va_end(args);
  return fd;
}

// The same entry under the name that large-file builds call.
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int ioctl(int fd, unsigned long request, ...) noexcept {
  va_list args;
  va_start(args, request);
  // The optional argument is taken as a pointer-sized value; for an address selection, Ioctl casts
  // the address back out of it.
  void* argument = va_arg(args, void*);
  va_end(args);
  if (fake::IsFake(fd)) return fake::Ioctl(fd, request, argument);
  static const auto next = Next<IoctlFn>("ioctl");
  if (next != nullptr) return next(fd, request, argument);
  return static_cast<int>(syscall(SYS_ioctl, fd, request, argument));
}

int close(int fd) {
  {
    fake::State& s = fake::S();
    std::lock_guard lock(s.mutex);
    if (const auto it = s.descriptors.find(fd); it != s.descriptors.end()) {
      s.descriptors.erase(it);
      fake::Event event{fake::Event::Close, {}};
      event.fd = fd;
      s.events.push_back(event);
      return static_cast<int>(syscall(SYS_close, fd));  // opened by the fake itself
    }
  }
  // Reached after the lock's scope ends, so the next close never runs under the fake's mutex.
  static const auto next = Next<CloseFn>("close");
  if (next != nullptr) return next(fd);
  return static_cast<int>(syscall(SYS_close, fd));
}

}  // extern "C"
