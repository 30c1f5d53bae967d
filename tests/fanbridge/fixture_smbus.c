/* A libsmbus.so that lacks one function (chosen at build time), or one whose detect and write
   functions first start a helper process and wait for it (FIXTURE_FORKS). Every call of its
   functions is recorded in the file named by FANBRIDGE_FIXTURE_LOG, so tests can see whether it
   was reached. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#define FIXTURE_API __attribute__((visibility("default")))

static void StartHelper(void) {
#ifdef FIXTURE_FORKS
  const pid_t helper = fork();
  if (helper == 0) _exit(0);
  if (helper > 0) waitpid(helper, NULL, 0);
#endif
}

static void Record(const char* name) {
  const char* path = getenv("FANBRIDGE_FIXTURE_LOG");
  FILE* file = path != NULL ? fopen(path, "a") : NULL;
  if (file == NULL) return;
  fprintf(file, "%s\n", name);
  fclose(file);
}

#ifndef FIXTURE_WITHOUT_DETECT
FIXTURE_API int DetectSmbus(int arg) {
  (void)arg;
  StartHelper();
  Record("DetectSmbus");
  return 1;
}
#endif

#ifndef FIXTURE_WITHOUT_READ
FIXTURE_API uint8_t ReadSmbus(uint8_t address, uint8_t reg) {
  (void)address;
  (void)reg;
  Record("ReadSmbus");
  return 0x41;
}
#endif

#ifndef FIXTURE_WITHOUT_WRITE
FIXTURE_API int WriteSmbus(uint8_t address, uint8_t reg, uint8_t value) {
  (void)address;
  (void)reg;
  (void)value;
  StartHelper();
  Record("WriteSmbus");
  return 0;
}
#endif
