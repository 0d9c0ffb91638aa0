// LeakSanitizer looks for leaks at exit. By then the GL driver, which keeps some allocations
// for the life of the process, has been unloaded with the window, so its frames carry no
// module name and tests/lsan_mesa.supp could only match them by matching everything. Under
// the sanitizers a test program therefore never unloads a shared library; the suppressions
// then name the driver's modules, and only those.
#include "support/sanitizers.h"

#if ATELIER_ASAN
extern "C" int dlclose(void*) {
    return 0;
}
#endif
