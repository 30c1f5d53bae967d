// The three functions over one I2cLink for the process; the bus is chosen each time it is opened.
#include "platform/smbus/smbus.h"

#include "platform/i2cbus/BusChoice.h"
#include "platform/i2cbus/I2cLink.h"

namespace {

// Closed when the library is unloaded (fanbridge's Cleanup) or the program ends.
qmx::i2c::I2cLink gLink([] { return qmx::i2c::ChooseBus(qmx::i2c::ReadBusSettings(), qmx::i2c::kSysfsAdapters); });

}  // namespace

extern "C" {

int DetectSmbus(int) { return gLink.Open() ? 1 : 0; }

uint8_t ReadSmbus(uint8_t address, uint8_t reg) { return gLink.Read(address, reg); }

int WriteSmbus(uint8_t address, uint8_t reg, uint8_t value) { return gLink.Write(address, reg, value) ? 0 : -1; }

}  // extern "C"
