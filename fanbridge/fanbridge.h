/* fanbridge: the fan-control chip at SMBus address 0x2E, through the system's libsmbus.so.
   Call Initialise first and pair every Initialise with one Cleanup. Several threads may each do so:
   while any pairing is open the library stays bound. While no SMBus library is bound every Get_
   and Set_ function returns 0 without touching the chip. A call that meets the last Cleanup from
   another thread either returns 0 or finishes on the library, which that Cleanup unloads only
   after such calls have returned. A process may fork whatever its other threads are doing: the
   child can pair Initialise with Cleanup of its own at once; the pairings open at the fork stay
   counted in the child, where the forking thread closes its own as usual. */
#ifndef FANBRIDGE_H
#define FANBRIDGE_H

#include <stdint.h>

#if defined(FANBRIDGE_BUILD)
#define FANBRIDGE_API __attribute__((visibility("default")))
#else
#define FANBRIDGE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* 1: bound; 30: libsmbus.so not loadable; 31, 32, 33: "DetectSmbus", "ReadSmbus" or
   "WriteSmbus" missing (the library is released again). */
FANBRIDGE_API int32_t Initialise(void);
/* Releases the library; 1. */
FANBRIDGE_API int32_t Cleanup(void);
/* 3 when the chip identifies itself, else 0. */
FANBRIDGE_API int32_t Get_SuperioId(void);
/* 5183 when the chip's second identification byte matches, else 0. */
FANBRIDGE_API int32_t Get_SuperioSn(void);
/* Temperatures in degrees C, -128 to 127. */
FANBRIDGE_API int32_t Get_CPUTemp(void);
FANBRIDGE_API int32_t Get_SYSTemp(void);
/* Fan speeds in rpm; 0 for a stopped fan. */
FANBRIDGE_API int32_t Get_CPUFan_Speed(void);
FANBRIDGE_API int32_t Get_SYSFan_Speed(void);
FANBRIDGE_API int32_t Get_PWRFan_Speed(void);
/* Duty cycle Percent x 2.55 (truncated, low eight bits; not clamped). 1 when it reads back. */
FANBRIDGE_API int32_t Set_CPUFan_Speed(int32_t Percent);
FANBRIDGE_API int32_t Set_SYSFan_Speed(int32_t Percent);
FANBRIDGE_API int32_t Set_PWRFan_Speed(int32_t Percent);
/* Fan mode; 1 when the chip reads back in that mode. */
FANBRIDGE_API int32_t Set_Low(void);
FANBRIDGE_API int32_t Set_High(void);
FANBRIDGE_API int32_t Set_Auto(void);

#ifdef __cplusplus
}
#endif

#endif
