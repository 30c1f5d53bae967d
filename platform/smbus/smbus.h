/* Stand-in SMBus library (libsmbus.so) over the emulated board. */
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

/* Returns 1. */
QMX_SMBUS_API int DetectSmbus(int arg);
/* The register's value; 0xFF, the bus's idle byte, where no chip answers at `address`. */
QMX_SMBUS_API uint8_t ReadSmbus(uint8_t address, uint8_t reg);
/* Returns 0; a write to an address where no chip answers does nothing. */
QMX_SMBUS_API int WriteSmbus(uint8_t address, uint8_t reg, uint8_t value);

/* For callers that bind the functions at run time. */
typedef int (*DetectSmbusFn)(int arg);
typedef uint8_t (*ReadSmbusFn)(uint8_t address, uint8_t reg);
typedef int (*WriteSmbusFn)(uint8_t address, uint8_t reg, uint8_t value);

#ifdef __cplusplus
}
#endif

#endif
