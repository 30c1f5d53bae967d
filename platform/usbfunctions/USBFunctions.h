/* Stand-in USB adapter library (libUSBFunctions.so) over the emulated board. */
#ifndef QMX_USBFUNCTIONS_H
#define QMX_USBFUNCTIONS_H

#include <stdint.h>

#if defined(QMX_USBFUNCTIONS_BUILD)
#define QMX_USBFUNCTIONS_API __attribute__((visibility("default")))
#else
#define QMX_USBFUNCTIONS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* `path`: NUL-terminated, at most 511 characters. 1 when the adapter is present, else 0. */
QMX_USBFUNCTIONS_API int16_t LoadFirmWare(const char* path);
/* Requests: 0xDE register read (direction 1, length 1) and write (direction 0, length 0, value
   byte in index bits 15..8, register in bits 7..0); 0xDC block read of `length` registers from
   `index`; 0xDA heater set (value = heater 1..3, index = level, direction 0) and read of the
   three levels (direction 1, length 3); 0xDD connect. `value` is the chip's bus address for 0xDE
   and 0xDC; a register where no chip answers reads 0xFF. Status 0 on success, 1 for an unknown
   request, a negative length or a null buffer with data. Writes at most `length` bytes. */
QMX_USBFUNCTIONS_API int16_t VendorIORequest(int16_t request, int32_t value, int32_t index,
                                             int16_t direction, int16_t length, uint8_t* buffer);

/* For callers that bind the functions at run time. */
typedef int16_t (*LoadFirmWareFn)(const char* path);
typedef int16_t (*VendorIORequestFn)(int16_t request, int32_t value, int32_t index,
                                     int16_t direction, int16_t length, uint8_t* buffer);

#ifdef __cplusplus
}
#endif

#endif
