/* The SMBus library (libsmbus.so) for a real evaluation board on Linux, over the kernel's i2c-dev.
   Same functions and C ABI as the stand-in over the emulated board.

   Bus address: the 7-bit address, as i2cdetect shows it; the chip at 2E is address 0x2E. The
   kernel takes 7-bit addresses, the chip's board address 2E is even, so both the device search
   (0x20 to 0x60 in steps of 2) and fanbridge's fixed 0x2E find it there; an 8-bit address byte
   would put fanbridge's 0x2E at the 7-bit address 0x17. Addresses outside 0x08 to 0x77 (the bus's
   reserved addresses) never reach the bus: reads give 0xFF, writes do nothing.

   Bus: QMX_I2C_BUS (a number N or /dev/i2c-N); where it is unset, the settings file
   $XDG_CONFIG_HOME/qmxeval/i2c.conf (else ~/.config/qmxeval/i2c.conf), else /etc/qmxeval/i2c.conf,
   with a line "bus = N" or "adapter = <the start of the adapter's name>"; never a scan of every bus.
   The bus is opened once, by DetectSmbus or by the first transfer, and the address is selected
   again only when it changes. */
#ifndef QMX_I2C_SMBUS_H
#define QMX_I2C_SMBUS_H

#include <stdint.h>

#if defined(QMX_SMBUS_BUILD)
#define QMX_SMBUS_API __attribute__((visibility("default")))
#else
#define QMX_SMBUS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Opens the bus unless it is open already (the argument is not used). Returns 1 when the bus is
   open, 0 when it cannot be opened (missing, no permission, no SMBus byte transfers). */
QMX_SMBUS_API int DetectSmbus(int arg);
/* The register's value; 0xFF, the bus's idle byte, when the read fails (no chip answers, no bus). */
QMX_SMBUS_API uint8_t ReadSmbus(uint8_t address, uint8_t reg);
/* Returns 0 when the chip took the byte, -1 otherwise; a failed write does nothing else. */
QMX_SMBUS_API int WriteSmbus(uint8_t address, uint8_t reg, uint8_t value);

/* For callers that bind the functions at run time. */
typedef int (*DetectSmbusFn)(int arg);
typedef uint8_t (*ReadSmbusFn)(uint8_t address, uint8_t reg);
typedef int (*WriteSmbusFn)(uint8_t address, uint8_t reg, uint8_t value);

#ifdef __cplusplus
}
#endif

#endif
