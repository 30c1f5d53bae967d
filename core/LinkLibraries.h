// The outside link libraries, bound at run time by name, each function at its first call.
// Every call reports whether it could be made; a call that could not gives the reason.
#pragma once

#include <cstdint>
#include <string>

namespace qmx {

// Results of calls into the SMBus library ("smbus").
bool CallDetectSmbus(int argument, std::string& error);
bool CallReadSmbus(std::uint8_t address, std::uint8_t reg, std::uint8_t& value, std::string& error);
bool CallWriteSmbus(std::uint8_t address, std::uint8_t reg, std::uint8_t value, std::string& error);

// Calls into the USB adapter library ("USBFunctions").
bool CallLoadFirmWare(const std::uint8_t* path, std::int16_t& result, std::string& error);
bool CallVendorIORequest(std::int16_t request, std::int32_t value, std::int32_t index, std::int16_t direction,
                         std::int16_t length, std::uint8_t* buffer, std::int16_t& status, std::string& error);

// Forgets every binding and releases both libraries (tests).
void ReleaseLinkLibraries();
// Number of calls made into the outside libraries so far (benchmarks).
std::uint64_t LinkCallCount();

}  // namespace qmx
