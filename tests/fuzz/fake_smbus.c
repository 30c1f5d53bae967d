/* A libsmbus.so for the fanbridge fuzz target: reads answer from a tape that the target sets,
   and every call is logged with its arguments. The arguments are taken as int, wider than the
   library's bytes, so that a caller passing anything beyond a byte is seen doing so (the callers
   here, built by the same compiler, widen their byte arguments to int). */
#include <stddef.h>
#include <stdint.h>

#define FAKE_API __attribute__((visibility("default")))

typedef struct FakeSmbusCall {
  char kind; /* 'D' detect, 'R' read, 'W' write */
  int address, reg, value;
} FakeSmbusCall;

enum { kLogSize = 4096 };
static FakeSmbusCall gLog[kLogSize];
static size_t gLogCount;
static const uint8_t* gTape;
static size_t gTapeSize, gTapeAt;

static void Log(char kind, int address, int reg, int value) {
  if (gLogCount < kLogSize) {
    FakeSmbusCall call = {kind, address, reg, value};
    gLog[gLogCount] = call;
  }
  ++gLogCount;
}

/* Reads answer the tape's bytes in order, then 0. */
FAKE_API void fake_smbus_set_tape(const uint8_t* tape, size_t size) {
  gTape = tape;
  gTapeSize = size;
  gTapeAt = 0;
}
/* Calls since the last clear (may exceed what the log keeps). */
FAKE_API size_t fake_smbus_log_count(void) { return gLogCount; }
FAKE_API const FakeSmbusCall* fake_smbus_log(void) { return gLog; }
FAKE_API void fake_smbus_log_clear(void) { gLogCount = 0; }

FAKE_API int DetectSmbus(int arg) {
  Log('D', arg, 0, 0);
  return 1;
}

FAKE_API int ReadSmbus(int address, int reg) {
  Log('R', address, reg, 0);
  return gTapeAt < gTapeSize ? gTape[gTapeAt++] : 0;
}

FAKE_API int WriteSmbus(int address, int reg, int value) {
  Log('W', address, reg, value);
  return 0;
}
