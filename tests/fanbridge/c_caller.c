/* A C program using fanbridge through its header, against the stand-in libsmbus.so found on the
   library search path and the emulated board. Exits 0 when every check holds. */
#include <fanbridge.h>
#include <stdio.h>

#include "platform/board/board.h"

static int failures = 0;

#define CHECK(condition)                                                      \
  do {                                                                        \
    if (!(condition)) {                                                       \
      fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
      ++failures;                                                             \
    }                                                                         \
  } while (0)

int main(void) {
  qmx_board_reset();
  qmx_board_remove_chips();
  qmx_board_add_chip(0x2E, QMX_BOARD_BOTH);

  CHECK(Get_SuperioId() == 0); /* nothing bound yet */
  CHECK(qmx_board_log_count() == 0);

  CHECK(Initialise() == 1);
  qmx_board_set_register(0x2E, 0x3D, 0x75);
  qmx_board_set_register(0x2E, 0x7C, 0x01);
  qmx_board_set_register(0x2E, 0x27, 0x2D);
  qmx_board_set_register(0x2E, 0x28, 0x10); /* tach count 0x2710 = 10000 */
  qmx_board_set_register(0x2E, 0x29, 0x27);
  CHECK(Get_SuperioId() == 3);
  CHECK(Get_SuperioSn() == 5183);
  CHECK(Get_SYSTemp() == 45);
  CHECK(Get_CPUFan_Speed() == 540);
  CHECK(Set_PWRFan_Speed(40) == 1);
  CHECK(qmx_board_get_register(0x2E, 0x32) == 102);
  CHECK(Set_High() == 1);
  CHECK((qmx_board_get_register(0x2E, 0x7B) & 0xC0) == 0x80);
  CHECK(Cleanup() == 1);

  qmx_board_log_clear();
  CHECK(Get_SuperioId() == 0);
  CHECK(Set_Auto() == 0);
  CHECK(qmx_board_log_count() == 0);
  return failures == 0 ? 0 : 1;
}
