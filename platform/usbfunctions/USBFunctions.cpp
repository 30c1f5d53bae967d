// Each function hands its call to the board, which logs it and may fail it on a test's request.
#include "platform/usbfunctions/USBFunctions.h"

#include "platform/board/board.h"

extern "C" {

int16_t LoadFirmWare(const char* path) { return qmx_board_link_load_firmware(path); }

int16_t VendorIORequest(int16_t request, int32_t value, int32_t index, int16_t direction,
                        int16_t length, uint8_t* buffer) {
  return qmx_board_link_vendor_request(request, value, index, direction, length, buffer);
}

}  // extern "C"
