/* Calls every export before Initialise, after it and after Cleanup, and prints what it saw, so
   a test can run it against whichever libsmbus.so the library search path offers. */
#include <dlfcn.h>
#include <fanbridge.h>
#include <stdio.h>

/* Whether a libsmbus.so is still loaded in this process. */
static int SmbusLoaded(void) {
  void* handle = dlopen("libsmbus.so", RTLD_NOW | RTLD_NOLOAD);
  if (handle != NULL) dlclose(handle);
  return handle != NULL;
}

/* How many of the thirteen chip functions give a non-zero result. */
static int NonZero(void) {
  int32_t results[] = {Get_SuperioId(),
                       Get_SuperioSn(),
                       Get_CPUTemp(),
                       Get_SYSTemp(),
                       Get_CPUFan_Speed(),
                       Get_SYSFan_Speed(),
                       Get_PWRFan_Speed(),
                       Set_CPUFan_Speed(50),
                       Set_SYSFan_Speed(50),
                       Set_PWRFan_Speed(50),
                       Set_Low(),
                       Set_High(),
                       Set_Auto()};
  int count = 0;
  for (size_t i = 0; i < sizeof results / sizeof results[0]; ++i) count += results[i] != 0;
  return count;
}

int main(void) {
  int before = NonZero();
  int init = Initialise();
  int bound = NonZero();
  int cleanup = Cleanup();
  int after = NonZero();
  printf("before=%d init=%d bound=%d cleanup=%d after=%d loaded=%d\n", before, init, bound, cleanup,
         after, SmbusLoaded());
  return 0;
}
