// Each function hands its call to the board, which logs it and may fail it on a test's request.
#include "platform/smbus/smbus.h"

#include "platform/board/board.h"

extern "C" {

int DetectSmbus(int arg) { return qmx_board_link_detect_smbus(arg); }

uint8_t ReadSmbus(uint8_t address, uint8_t reg) { return qmx_board_link_read_smbus(address, reg); }

int WriteSmbus(uint8_t address, uint8_t reg, uint8_t value) {
  return qmx_board_link_write_smbus(address, reg, value);
}

}  // extern "C"
