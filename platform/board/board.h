/* The emulated evaluation board behind the stand-in link libraries: chips as 256-byte register
   files at bus addresses, each visible on the USB link, the SMBus link or both, plus the USB
   adapter with its three heaters. Tests drive it through this C API; the stand-in libraries
   call the qmx_board_link_* entry points. All functions are safe to call from several threads. */
#ifndef QMX_BOARD_H
#define QMX_BOARD_H

#include <stdint.h>

#if defined(QMX_BOARD_BUILD)
#define QMX_BOARD_API __attribute__((visibility("default")))
#else
#define QMX_BOARD_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Link masks of a chip. */
enum { QMX_BOARD_USB = 1, QMX_BOARD_SMBUS = 2, QMX_BOARD_BOTH = 3 };

/* One call of a stand-in function, as the traffic log keeps it. */
typedef struct QmxBoardCall {
  char function[32]; /* "ReadSmbus", "VendorIORequest", ... */
  int argCount;      /* integer arguments held in args, in call order */
  int32_t args[5];
  int32_t result;
  char path[512]; /* LoadFirmWare's path, else empty */
} QmxBoardCall;

/* Back to the configuration of QMX_BOARD_USB_CHIPS, QMX_BOARD_SMBUS_CHIPS and QMX_BOARD_ADAPTER
   (re-read now): chips at power-on values, heaters 0; log and scripted failures cleared. */
QMX_BOARD_API void qmx_board_reset(void);
QMX_BOARD_API void qmx_board_remove_chips(void);
/* Adds (or replaces) a chip at power-on values. Returns 0, or -1 for an address outside 0..255 or
   a mask outside 1..3. */
QMX_BOARD_API int qmx_board_add_chip(int address, int links);
/* Direct register access, bypassing read-only. set returns 0, or -1 where there is no chip (or
   the register is outside 0..255); get returns the value 0..255, or -1. */
QMX_BOARD_API int qmx_board_set_register(int address, int reg, int value);
QMX_BOARD_API int qmx_board_get_register(int address, int reg);
QMX_BOARD_API void qmx_board_set_adapter(int present);
QMX_BOARD_API int qmx_board_adapter(void);
/* Heater level of slot 0..2 (heater numbers 1..3); -1 for another slot. */
QMX_BOARD_API int qmx_board_heater(int slot);
/* The next `count` calls of `function` return `result` and do nothing else. For
   "VendorIORequest" a `request` of 0 or more limits it to that request code; -1 matches any call.
 */
QMX_BOARD_API void qmx_board_fail(const char* function, int request, int result, int count);
/* As qmx_board_fail, but the first `skip` matching calls go through untouched first: with skip
   n - 1 and count 1 exactly the n-th matching call from now fails. */
QMX_BOARD_API void qmx_board_fail_after(const char* function, int request, int result, int skip,
                                        int count);
/* The traffic log holds the last QMX_BOARD_LOG_CAPACITY calls since the last reset or clear; an
   older call makes room for a newer one. */
#define QMX_BOARD_LOG_CAPACITY 16384
QMX_BOARD_API int qmx_board_log_count(void);
/* Copies entry i (0 the oldest held) into *out; returns 0, or -1 when there is no such entry. */
QMX_BOARD_API int qmx_board_log_entry(int i, QmxBoardCall* out);
QMX_BOARD_API void qmx_board_log_clear(void);

/* Entry points of the stand-in libraries (same meaning as their functions). */
QMX_BOARD_API int qmx_board_link_detect_smbus(int arg);
QMX_BOARD_API uint8_t qmx_board_link_read_smbus(uint8_t address, uint8_t reg);
QMX_BOARD_API int qmx_board_link_write_smbus(uint8_t address, uint8_t reg, uint8_t value);
QMX_BOARD_API int16_t qmx_board_link_load_firmware(const char* path);
QMX_BOARD_API int16_t qmx_board_link_vendor_request(int16_t request, int32_t value, int32_t index,
                                                    int16_t direction, int16_t length,
                                                    uint8_t* buffer);

#ifdef __cplusplus
}
#endif

#endif
