/* The SMBus library's C interface (libsmbus.so), shared by its two builds: the stand-in over the
   emulated board (platform/smbus) and the library for a real board on Linux over the kernel's
   i2c-dev (platform/i2cbus).

   Bus address: the 7-bit address, as i2cdetect shows it: the board's chip at 2E is address 0x2E.
   The kernel takes 7-bit addresses, and the board's address 2E is even, so the device search
   (0x20 to 0x60 in steps of 2) and fanbridge's fixed 0x2E both find the chip there; taken as an
   8-bit address byte, fanbridge's 0x2E would be the 7-bit address 0x17. The Linux library puts no
   reserved address (below 0x08, above 0x77) on the bus: reads there give 0xFF, writes do nothing.

   Which bus the Linux library opens: QMX_I2C_BUS (a number N or /dev/i2c-N); where it is unset,
   the first settings file of $XDG_CONFIG_HOME/qmxeval/i2c.conf (else ~/.config/qmxeval/i2c.conf)
   and /etc/qmxeval/i2c.conf, with a line "bus = N" or "adapter = <the start of the adapter's
   name>"; never a scan of every bus. It opens the bus once, by DetectSmbus or the first transfer,
   and selects an address again only when it changes. */
#ifndef QMX_SMBUS_H
#define QMX_SMBUS_H

#include <stdint.h>

#if defined(QMX_SMBUS_BUILD)
#define QMX_SMBUS_API __attribute__((visibility("default")))
#else
#define QMX_SMBUS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the bus is usable (the emulated board's always is); the Linux library opens the bus here
   unless it is open already and returns 0 when it cannot (missing, no permission, no SMBus byte
   transfers). The argument is not used. */
QMX_SMBUS_API int DetectSmbus(int arg);
/* The register's value; 0xFF, the bus's idle byte, where no chip answers at `address` or the read
   fails. */
QMX_SMBUS_API uint8_t ReadSmbus(uint8_t address, uint8_t reg);
/* 0 when the write was made; a write to an address where no chip answers does nothing (the Linux
   library then returns -1). */
QMX_SMBUS_API int WriteSmbus(uint8_t address, uint8_t reg, uint8_t value);

/* For callers that bind the functions at run time. */
typedef int (*DetectSmbusFn)(int arg);
typedef uint8_t (*ReadSmbusFn)(uint8_t address, uint8_t reg);
typedef int (*WriteSmbusFn)(uint8_t address, uint8_t reg, uint8_t value);

#ifdef __cplusplus
}
#endif

#endif
